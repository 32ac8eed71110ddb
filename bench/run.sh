#!/usr/bin/env bash
# Runs every benchmark and prints one table of their figures: builds the
# bench_* programs, starts a throw-away database server as test.sh does, runs
# each program and reads the lines it prints in the form bench/README.md
# describes. Exits non-zero only when a benchmark could not run; a figure
# outside its target is shown in the table, not in the exit code.
#
#   bench/run.sh [NAME...]     # only the benchmarks named (bench_upgrade, ...)
#   bench/run.sh --against main [NAME...]
#                              # also builds the named revision's benchmarks
#                              # (from a copy of it beside the build) and runs
#                              # each right before this tree's, on the same
#                              # server: its figures stand in a column beside
#                              # this tree's
#
# JOBS (compiler runs, default every core) and BUILD_DIR (default ./build) as
# for test.sh; the builds share that folder.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
./tools/install-deps.sh --tests || exit 1

build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
against=
if [ "${1:-}" = --against ]; then
  [ $# -ge 2 ] || { echo "bench/run.sh: --against needs a revision" >&2; exit 1; }
  against=$(git rev-parse --verify --quiet "$2^{commit}") || { echo "bench/run.sh: no revision $2" >&2; exit 1; }
  against_name=$2
  shift 2
fi
names=()
if [ $# -gt 0 ]; then
  names=("$@")
else
  for source in bench/bench_*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Test >/dev/null || exit 1
# The benchmarks and the program folder (SqlSetup lies there).
cmake --build "$build" -j "$jobs" --target program_folder "${names[@]}" || exit 1
if [ -n "$against" ]; then
  # The revision as committed, in a folder of its own named after it.
  against_dir=$build/against/${against:0:12}
  if [ ! -f "$against_dir/src/CMakeLists.txt" ]; then
    rm -rf "$against_dir/src" && mkdir -p "$against_dir/src" || exit 1
    git archive "$against" | tar -x -C "$against_dir/src" || exit 1
  fi
  against_names=()
  for name in "${names[@]}"; do
    [ -f "$against_dir/src/bench/$name.cpp" ] && against_names+=("$name")
  done
  cmake -S "$against_dir/src" -B "$against_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Test >/dev/null || exit 1
  [ ${#against_names[@]} -eq 0 ] \
    || cmake --build "$against_dir/build" -j "$jobs" --target "${against_names[@]}" || exit 1
fi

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
# A login reaches only the school databases it is given: the benchmark that
# measures over TCP makes its database under the name given here.
export TELVARINO_BENCH_TCP_PORT=$port TELVARINO_BENCH_TCP_USER=bench_station
export TELVARINO_BENCH_TCP_DATABASE=bench_over_tcp
export TELVARINO_BENCH_TCP_PASSWORD="bench-$RANDOM-$RANDOM"
printf '%s\n' "$TELVARINO_BENCH_TCP_PASSWORD" \
  | "$build/bin/SqlSetup" add-login "$TELVARINO_BENCH_TCP_USER" --database "$TELVARINO_BENCH_TCP_DATABASE" \
      --data "$data" >/dev/null || exit 1
export TELVARINO_TEST_PGHOST=$(cat "$data/socket_dir")
export TELVARINO_TEST_PGUSER=$(id -un)
export PGPORT=$port   # the socket is named after the port
export TELVARINO_BENCH_PGHOST=$TELVARINO_TEST_PGHOST TELVARINO_BENCH_PGUSER=$TELVARINO_TEST_PGUSER
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
./tests/prepare-test-template.sh || exit 1

# Figure lines: "<name>: <number> [<unit>][, details] (target <op> <limit> [<unit>])",
# or "(no target...)" in place of the target; one table row each.
figures() {
  awk -v bench="$1" '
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
      }' "$2"
}

logs=$build/bench/logs
mkdir -p "$logs"
rows=$(mktemp)
against_rows=$(mktemp)
failed=0
for name in "${names[@]}"; do
  program=$build/bench/bin/$name
  log=$logs/$name.log
  if [ -n "$against" ]; then
    # The revision's run first, so both meet the machine as it is now.
    against_program=$against_dir/build/bench/bin/$name
    if [ -x "$against_program" ]; then
      printf '%s of %s ... ' "$name" "$against_name" >&2
      if timeout 3600 "$against_program" > "$logs/$name.against.log" 2>&1; then
        echo done >&2
        figures "$name" "$logs/$name.against.log" >> "$against_rows"
      else
        printf 'could not run (exit %s)\n' "$?" >&2
      fi
    fi
  fi
  printf '%s ... ' "$name" >&2
  start=$(date +%s)
  if [ -x "$program" ] && timeout 3600 "$program" > "$log" 2>&1; then
    printf 'done in %s s\n' "$(( $(date +%s) - start ))" >&2
    figures "$name" "$log" >> "$rows"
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
  if [ -n "$against" ]; then
    # The revision's figure of the same benchmark and name beside each.
    printf 'benchmark\tfigure\tmeasured\t%s measured\ttarget\twithin target\n' "$against_name"
    awk -F'\t' -v OFS='\t' 'NR == FNR { seen[$1 FS $2] = $3; next }
                              { $3 = $3 OFS (($1 FS $2) in seen ? seen[$1 FS $2] : "-"); print }' "$against_rows" "$rows"
  else
    printf 'benchmark\tfigure\tmeasured\ttarget\twithin target\n'
    cat "$rows"
  fi
} | awk -F'\t' '   # columns as wide as their widest cell
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) }
    if (NF > cols) cols = NF; n = NR }
  END { for (r = 1; r <= n; r++) {
          line = ""
          for (i = 1; i <= cols; i++) line = line sprintf(i < cols ? "%-" width[i] + 2 "s" : "%s", cell[r, i])
          print line } }'
rm -f "$rows" "$against_rows"
echo
echo "Each program's whole output: $logs/"
exit $failed
