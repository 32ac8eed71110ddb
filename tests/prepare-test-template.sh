#!/usr/bin/env bash
# Creates the database every test executable clones its own database from:
# telvarino_template, an empty database with the station's base schema and
# its definitions (each file applied in one transaction, as the station does).
set -euo pipefail
: "${TELVARINO_TEST_PGHOST:?}" "${TELVARINO_TEST_PGUSER:?}"
source_dir=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
psql_() { psql -X -q -v ON_ERROR_STOP=1 -h "$TELVARINO_TEST_PGHOST" -U "$TELVARINO_TEST_PGUSER" "$@"; }
# A template database cannot be dropped: clear the mark first.
psql_ -d postgres -c "DO \$\$ BEGIN IF EXISTS (SELECT 1 FROM pg_database WHERE datname = 'telvarino_template') THEN
                        ALTER DATABASE telvarino_template IS_TEMPLATE false; END IF; END \$\$" \
                  -c "DROP DATABASE IF EXISTS telvarino_template WITH (FORCE)" \
                  -c "CREATE DATABASE telvarino_template IS_TEMPLATE true"
shopt -s nullglob
for script in "$source_dir"/shell/migration/base/*.sql "$source_dir"/shell/migration/definitions/*.sql; do
  psql_ -d telvarino_template -1 -f "$script" >/dev/null
done
