#!/usr/bin/env bash
# The demo refuses a plant's users; the backup a plant makes and the restore it tries, as docs/DEPLOY.md tells them: the
# administrator (not a superuser) deploys the demo and runs scripts/db-backup; a fresh cluster gets
# the roles first, then the database from the dump (both as postgres). Every
# table holds the same rows, counted and checksummed, the session rows excepted, and both plans verify.
# Starts clusters of its own in a temporary folder; needs no other.
set -euo pipefail
top=${1:?usage: $0 SOURCE_DIR}
work=$(mktemp -d /tmp/talix-backup-test.XXXXXX)
chmod 755 "$work"
. "$top/tests/support/plant_cluster.sh"
source=$work/source restored=$work/restored
cleanup() { plant_cluster_stop "$source"; plant_cluster_stop "$restored"; rm -rf "$work"; }
trap cleanup EXIT
export PGOPTIONS="-c client_min_messages=warning"
fail() { echo "FAIL: $*" >&2; exit 1; }
checksums() { as_admin "$1" psql -X -At -v ON_ERROR_STOP=1 -f "$work/checks.sql"; }

# The demo refuses a cluster where one of its users' names is a plant's own user, and leaves that
# user and the database as they were.
plant_cluster_start "$source" db
as_postgres "$source" psql -X -q -v ON_ERROR_STOP=1 -d postgres <<<"create role \"LUCIA\" login password 'her own'"
if as_admin "$source" "$top/scripts/db-setup" --demo >/dev/null 2>"$work/demo.err"; then
    fail "the demo was loaded into a cluster with a user LUCIA of its own"
fi
grep -q 'already has the users "LUCIA"' "$work/demo.err" || fail "the demo's refusal: $(cat "$work/demo.err")"
as_admin "$source" env PGUSER=LUCIA PGPASSWORD='her own' psql -X -At -c 'select 1' >/dev/null ||
    fail "the plant's LUCIA lost her password"
[ "$(as_admin "$source" psql -X -At -c "select count(*) from talix_pec.ordem_compra_gado")" = 0 ] ||
    fail "the refused demo left orders"
as_postgres "$source" psql -X -q -v ON_ERROR_STOP=1 -d postgres <<<'drop role "LUCIA"'

# The plant: demo data deployed by its administrator, and a desk that wrote its session rows.
as_admin "$source" "$top/scripts/db-setup" --demo >/dev/null
as_admin "$source" psql -X -q -v ON_ERROR_STOP=1 \
    -c "insert into talix.talix_session (name, c_value) values ('LANGUAGE', '1')" >/dev/null

mkdir "$work/backup"
as_admin "$source" "$top/scripts/db-backup" "$work/backup" >/dev/null
dump=$(ls "$work"/backup/talix-*.dump) roles=$(ls "$work"/backup/roles-*.sql)
as_admin "$source" psql -X -At -v ON_ERROR_STOP=1 -v skip=talix.talix_session,talix_fis.inconsistencia_contabilizacao \
    -f "$top/tests/support/table_checksums.sql" >"$work/checks.sql"
checksums "$source" >"$work/before"
grep -q '^talix_pec.recebimento_gado|26|' "$work/before" || fail "the demo did not load: $(cat "$work/before")"

# A broken dump is never kept: a pg_dump that fails leaves no file behind.
if as_admin "$source" env PGDATABASE=no_such_db "$top/scripts/db-backup" "$work/backup" 2>/dev/null; then
    fail "a backup of a missing database succeeded"
fi
[ "$(ls "$work/backup" | wc -l)" = 2 ] || fail "a failed backup left files: $(ls "$work/backup")"

# The restore, as postgres: roles first (the superuser role exists already), the administrator's
# password set again, the database created for the administrator, and the dump into it (the
# routines are handed to talix_rotinas, which may create nothing in their schemas).
plant_cluster_start "$restored" bare
as_postgres "$restored" psql -X -q -d postgres -f "$roles" >/dev/null 2>"$work/roles.err" || true
unexpected=$(grep -v 'role "postgres" already exists' "$work/roles.err" || true)
[ -z "$unexpected" ] || fail "restoring the roles: $unexpected"
as_postgres "$restored" psql -X -q -v ON_ERROR_STOP=1 -d postgres -v "pw=$plant_admin_password" \
    <<<"alter role talix_admin password :'pw'" >/dev/null
as_postgres "$restored" createdb -O talix_admin talix
as_postgres "$restored" pg_restore --exit-on-error -d talix "$dump" || fail "pg_restore"

checksums "$restored" >"$work/after"
diff "$work/before" "$work/after" || fail "the restored database differs from the backed-up one"
for plan in host plugin; do
    as_admin "$restored" sqitch -C "$top/db/$plan" verify >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; fail "sqitch verify of $plan on the restored database"; }
done
[ "$(as_admin "$restored" psql -X -At -c 'select count(*) from talix.talix_session')" = 0 ] ||
    fail "session rows were restored"
echo "backup by the administrator restored into a fresh cluster: $(wc -l <"$work/after") tables equal, plans verified"
