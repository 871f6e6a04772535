#!/usr/bin/env bash
# A plant's upgrade: the first release with the demo data, then every later change of both plans.
# Every row of the first release is still there, verification passes, and the upgraded schema is
# the one a fresh deployment makes. On an empty database, going back to the first release and
# forward again gives the same schema, and reverting everything leaves nothing of ours behind.
# Runs against the cluster that the libpq environment names (scripts/test starts one).
set -euo pipefail
top=${1:?usage: $0 SOURCE_DIR}
first=@v1.0
upgraded=t_upgrade_$$ fresh=t_fresh_$$
work=$(mktemp -d)
export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning"
admin() { psql -X -q -v ON_ERROR_STOP=1 -d postgres "$@" >/dev/null; }
cleanup() { admin -c "drop database if exists $upgraded with (force)" -c "drop database if exists $fresh with (force)"; rm -rf "$work"; }
trap cleanup EXIT
admin -c "create database $upgraded" -c "create database $fresh"

sq() { PGDATABASE=$1 sqitch -C "$top/db/$2" "${@:3}" >"$work/sqitch.log" 2>&1 || { cat "$work/sqitch.log" >&2; return 1; }; }
each_plan() { local db=$1 plan; shift; for plan in host plugin; do sq "$db" "$plan" "$@"; done; }
schema() { pg_dump -s -N sqitch "$1" | grep -v -e '^\\restrict' -e '^\\unrestrict'; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first release and its demo rows: each table's row count and checksum, over the columns it had then.
each_plan "$upgraded" deploy --no-verify --to "$first"
for f in "$top"/db/demo/*.sql; do PGDATABASE=$upgraded psql -X -q -v ON_ERROR_STOP=1 -f "$f" >/dev/null; done
PGDATABASE=$upgraded psql -X -At -v ON_ERROR_STOP=1 >"$work/checksums.sql" <<'SQL'
select format('select %L, count(*), md5(coalesce(string_agg(row(%s)::text, chr(10) order by row(%s)::text), %L)) from %s t;',
              c.oid::regclass, cols, cols, '', c.oid::regclass)
  from pg_class c
  join pg_namespace n on n.oid = c.relnamespace
  cross join lateral (select string_agg(format('t.%I', a.attname), ', ' order by a.attnum) as cols
                        from pg_attribute a where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped) a
 where c.relkind = 'r' and n.nspname like 'talix%'
   -- the plug-in's own sentences, which a later change may reword, are no plant's data
   and c.oid <> 'talix.mensagem_restricao'::regclass
 order by 1;
SQL
rows() { PGDATABASE=$upgraded psql -X -At -v ON_ERROR_STOP=1 -f "$work/checksums.sql"; }
rows >"$work/before"
grep -q '^talix_pec.recebimento_gado|26|' "$work/before" || fail "the demo did not load: $(cat "$work/before")"

each_plan "$upgraded" deploy --no-verify
each_plan "$upgraded" verify
rows >"$work/after"
diff "$work/before" "$work/after" || fail "rows of the first release changed in the upgrade"

# A fresh deployment of the head makes the same schema as the upgrade.
each_plan "$fresh" deploy --no-verify
schema "$fresh" >"$work/head.sql"
schema "$upgraded" >"$work/upgraded.sql"
diff "$work/head.sql" "$work/upgraded.sql" || fail "the upgraded schema differs from a fresh deployment"

# Back to the first release and forward again, on an empty database.
for plan in plugin host; do sq "$fresh" "$plan" revert -y --to "$first"; done
each_plan "$fresh" deploy --verify
schema "$fresh" >"$work/again.sql"
diff "$work/head.sql" "$work/again.sql" || fail "reverting to $first and deploying again changed the schema"

# Every revert script undoes its change: nothing but the registry remains.
for plan in plugin host; do sq "$fresh" "$plan" revert -y; done
left=$(PGDATABASE=$fresh psql -X -At -c "select string_agg(nspname, ' ') from pg_namespace
                                          where nspname like 'talix%' or nspname like 'pkg\\_%'")
[ -z "$left" ] || fail "schemas left after reverting everything: $left"
echo "upgrade from $first: rows kept, verified, schema as fresh; revert and redeploy clean"
