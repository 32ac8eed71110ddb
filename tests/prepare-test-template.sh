#!/usr/bin/env bash
# Creates the database every test executable clones its own database from:
# telvarino_template, an empty database with the station's base schema.
set -euo pipefail
: "${TELVARINO_TEST_PGHOST:?}" "${TELVARINO_TEST_PGUSER:?}"
source_dir=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
psql_() { psql -X -q -v ON_ERROR_STOP=1 -h "$TELVARINO_TEST_PGHOST" -U "$TELVARINO_TEST_PGUSER" "$@"; }
psql_ -d postgres -c "DROP DATABASE IF EXISTS telvarino_template WITH (FORCE)" \
                  -c "CREATE DATABASE telvarino_template IS_TEMPLATE true"
shopt -s nullglob
for script in "$source_dir"/shell/migration/base/*.sql; do
  psql_ -d telvarino_template -f "$script" >/dev/null
done
