#!/usr/bin/env bash
# Runs every benchmark and prints one table of their figures: builds the
# bench_* programs, starts a throw-away database server as test.sh does, runs
# each program and reads the lines it prints in the form bench/README.md
# describes. Exits non-zero only when a benchmark could not run; a figure
# outside its target is shown in the table, not in the exit code.
#
#   bench/run.sh [NAME...]     # only the benchmarks named (bench_upgrade, ...)
#
# JOBS (compiler runs, default every core) and BUILD_DIR (default ./build) as
# for test.sh; the builds share that folder.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./tools/install-deps.sh --tests || exit 1

build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
names=()
if [ $# -gt 0 ]; then
  names=("$@")
else
  for source in bench/bench_*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Test >/dev/null || exit 1
# The benchmarks and the program folder (SqlSetup lies there).
cmake --build "$build" -j "$jobs" --target program_folder "${names[@]}" || exit 1

# A server of its own, gone when the run ends (test.sh's stays for reruns).
# It also serves TCP on a free port of this machine with a password login,
# as a school's server serves its stations, for the figures over the network.
data=$build/benchdb
rm -rf "$data"
port=$(( 20000 + RANDOM % 20000 ))
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$(( 20000 + RANDOM % 20000 )); done
"$build/bin/SqlSetup" start --data "$data" --fast --tcp "$port" --listen 127.0.0.1 >/dev/null || exit 1
stop_server() { "$build/bin/SqlSetup" stop --data "$data" >/dev/null 2>&1; rm -rf "$data"; }
trap stop_server EXIT
export TELVARINO_BENCH_TCP_PORT=$port TELVARINO_BENCH_TCP_USER=bench_station
export TELVARINO_BENCH_TCP_PASSWORD="bench-$RANDOM-$RANDOM"
printf '%s\n' "$TELVARINO_BENCH_TCP_PASSWORD" \
  | "$build/bin/SqlSetup" add-login "$TELVARINO_BENCH_TCP_USER" --data "$data" >/dev/null || exit 1
export TELVARINO_TEST_PGHOST=$(cat "$data/socket_dir")
export TELVARINO_TEST_PGUSER=$(id -un)
export PGPORT=$port   # the socket is named after the port
export TELVARINO_BENCH_PGHOST=$TELVARINO_TEST_PGHOST TELVARINO_BENCH_PGUSER=$TELVARINO_TEST_PGUSER
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
./tests/prepare-test-template.sh || exit 1

logs=$build/bench/logs
mkdir -p "$logs"
rows=$(mktemp)
failed=0
for name in "${names[@]}"; do
  program=$build/bench/bin/$name
  log=$logs/$name.log
  printf '%s ... ' "$name" >&2
  start=$(date +%s)
  if [ -x "$program" ] && timeout 3600 "$program" > "$log" 2>&1; then
    printf 'done in %s s\n' "$(( $(date +%s) - start ))" >&2
    # Figure lines: "<name>: <number> [<unit>][, details] (target <op> <limit> [<unit>])",
    # or "(no target...)" in place of the target.
    awk -v bench="$name" '
      match($0, /\((target (<=|<|>=|>|at most|at least) [0-9.]+[^)]*|no target[^)]*)\)[ \t]*$/) {
        colon = index($0, ": ")
        if (colon == 0 || colon > RSTART) next
        label = substr($0, 1, colon - 1)
        rest = substr($0, colon + 2, RSTART - colon - 2)
        if (!match(rest, /[0-9]+(\.[0-9]+)?/)) next
        shown = substr(rest, RSTART, RLENGTH); value = shown + 0
        after = substr(rest, RSTART + RLENGTH)
        unit = ""
        if (match(after, /^ ?[A-Za-z%]+/)) { unit = substr(after, 1, RLENGTH); sub(/^ /, "", unit) }
        match($0, /\((target (<=|<|>=|>|at most|at least) [0-9.]+[^)]*|no target[^)]*)\)[ \t]*$/)
        target = substr($0, RSTART + 1, RLENGTH - 2)
        sub(/[ \t]*\)$/, "", target)
        within = "-"
        if (target ~ /^target /) {
          t = target; sub(/^target /, "", t)
          op = t; sub(/ [0-9.].*$/, "", op)
          limit = t; sub(/^[^0-9]*/, "", limit); limit += 0
          if (op == "<") within = (value < limit)
          else if (op == "<=" || op == "at most") within = (value <= limit)
          else if (op == ">") within = (value > limit)
          else within = (value >= limit)
          within = within ? "yes" : "NO"
          sub(/^target /, "", target)
        } else target = "none"
        printf "%s\t%s\t%s%s\t%s\t%s\n", bench, label, shown, (unit == "" ? "" : " " unit), target, within
      }' "$log" >> "$rows"
    grep -q "^$name	" "$rows" || { printf '%s\t%s\t%s\t%s\t%s\n' "$name" "(no figure line; see $log)" "-" "-" "NO" >> "$rows"; }
  else
    code=$?
    [ -x "$program" ] || code="missing"
    printf 'could not run (exit %s)\n' "$code" >&2
    printf '%s\t%s\t%s\t%s\t%s\n' "$name" "could not run (exit $code; see $log)" "-" "-" "-" >> "$rows"
    failed=1
  fi
done

echo
{
  printf 'benchmark\tfigure\tmeasured\ttarget\twithin target\n'
  cat "$rows"
} | awk -F'\t' '   # columns as wide as their widest cell
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } n = NR }
  END { for (r = 1; r <= n; r++) {
          line = ""
          for (i = 1; i <= 5; i++) line = line sprintf(i < 5 ? "%-" width[i] + 2 "s" : "%s", cell[r, i])
          print line } }'
rm -f "$rows"
echo
echo "Each program's whole output: $logs/"
exit $failed
