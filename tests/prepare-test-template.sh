#!/usr/bin/env bash
# Creates the database every test executable clones its own database from:
# telvarino_template, an empty database with the station's base schema and
# its definitions (each file applied in one transaction, as the station does),
# stamped with the definitions' digest.
set -euo pipefail
: "${TELVARINO_TEST_PGHOST:?}" "${TELVARINO_TEST_PGUSER:?}"
source_dir=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
# Notices (a view dropped "IF EXISTS" that is not there yet) are no news.
psql_() { PGOPTIONS="-c client_min_messages=warning" psql -X -q -v ON_ERROR_STOP=1 -h "$TELVARINO_TEST_PGHOST" -U "$TELVARINO_TEST_PGUSER" "$@"; }
# A template database cannot be dropped: clear the mark first.
psql_ -d postgres -c "DO \$\$ BEGIN IF EXISTS (SELECT 1 FROM pg_database WHERE datname = 'telvarino_template') THEN
                        ALTER DATABASE telvarino_template IS_TEMPLATE false; END IF; END \$\$" \
                  -c "DROP DATABASE IF EXISTS telvarino_template WITH (FORCE)" \
                  -c "CREATE DATABASE telvarino_template IS_TEMPLATE true"
shopt -s nullglob
export LC_ALL=C   # file-name order, as the station sorts them
definitions=("$source_dir"/shell/migration/definitions/*.sql)
for script in "$source_dir"/shell/migration/base/*.sql "${definitions[@]}"; do
  psql_ -d telvarino_template -1 -f "$script" >/dev/null
done
# Stamped current as the station stamps a new database: the digest of the
# definition files, one after the other.
digest=$(cat "${definitions[@]}" /dev/null | md5sum | cut -d' ' -f1)
psql_ -d telvarino_template -c "UPDATE Str_DbVersion SET Definitions = '$digest'" >/dev/null
