#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds, starts a
# private database server for the tests and runs CTest. The exit code is the
# tests'.
set -uo pipefail
cd "$(dirname "$0")"
root=$PWD
./tools/install-deps.sh --tests || exit 1

build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Test >/dev/null || exit 1
cmake --build "$build" -j "$jobs" || exit 1

# The tests' own server: a throw-away cluster beside the build, never the station's.
"$build/bin/SqlSetup" start --data "$build/testdb" --fast || exit 1
export TELVARINO_TEST_PGHOST=$(cat "$build/testdb/socket_dir")
export TELVARINO_TEST_PGUSER=$(id -un)
./tests/prepare-test-template.sh || exit 1

cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 900 "$@"
