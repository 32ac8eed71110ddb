#!/usr/bin/env bash
# Sets up and starts the station on the local database server: installs what
# is missing, builds (Release), creates and starts the private database
# cluster beside the program, then starts the program.
set -uo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh || exit 1

build=${BUILD_DIR:-$PWD/build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target telvarino program_folder || exit 1

program_dir="$build/bin"
"$program_dir/SqlSetup" start || exit 1
if [ ! -f "$program_dir/InitPrg.ini" ]; then
  printf '[DataBase]\r\nType=WIN\r\nServer=.\r\nDataBaseName=telvarino\r\n' > "$program_dir/InitPrg.ini"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show the station on. Run it under a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1600x1000x24' ./run.sh" >&2
  exit 2
fi
exec "$program_dir/telvarino" "$@"
