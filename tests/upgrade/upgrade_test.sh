#!/usr/bin/env bash
# A plant's upgrade from the first release, as docs/DEPLOY.md tells it: a cluster of its own whose
# administrator is no superuser deploys the first release from that release's own files (taken
# from git history), fills every table, and upgrades with scripts/db-setup. A desk's open
# transaction stops the upgrade with its name; once it is closed, the upgrade keeps every value of
# the first release (compared as values where a type changes), verifies, makes the schema a fresh
# deployment makes, and rebuilds the receipt summary as a recount gives it. Reverting to the first
# release with the data in place and deploying again keeps them too; reverting everything leaves
# nothing behind; the host plan's verify notices a dropped or narrowed column. db-setup says what is
# missing for a database holding unrecorded host tables and for an administrator without CREATEROLE.
# Starts a cluster of its own in a temporary folder; needs no other.
set -euo pipefail
top=${1:?usage: $0 SOURCE_DIR}
# The commit that made the first release, @v1.0 of both plans.
first_release_commit=3c8d4303f20e6dbd00016206a3bd08c924a58f2c
work=$(mktemp -d /tmp/talix-upgrade-test.XXXXXX)
chmod 755 "$work"
. "$top/tests/support/plant_cluster.sh"
cluster=$work/cluster
cleanup() { exec 7>&- 2>/dev/null || true; plant_cluster_stop "$cluster"; rm -rf "$work"; }
trap cleanup EXIT
export PGOPTIONS="-c client_min_messages=warning"
fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { local db=$1; shift; as_admin "$cluster" psql -X -At -v ON_ERROR_STOP=1 -d "$db" "$@"; }
sq() {
    local db=$1 dir=$2; shift 2
    as_admin "$cluster" env PGDATABASE="$db" sqitch -C "$dir" "$@" >"$work/sqitch.log" 2>&1 ||
        { cat "$work/sqitch.log" >&2; fail "sqitch $* in $dir on $db"; }
}
setup() { as_admin "$cluster" env PGDATABASE="$1" "$top/scripts/db-setup" >"$work/setup.log" 2>&1 || { cat "$work/setup.log" >&2; fail "db-setup on $1"; }; }
schema() { as_admin "$cluster" pg_dump -s -N sqitch -N antes -d "$1" | grep -v -e '^\\restrict' -e '^\\unrestrict'; }

# The first release's own files, as the commit that made it left them.
git -c safe.directory='*' -C "$top" cat-file -e "$first_release_commit^{commit}" 2>/dev/null ||
    fail "the first release's commit $first_release_commit is not in $top's history (a shallow clone?): the test deploys the first release from it"
mkdir "$work/first"
git -c safe.directory='*' -C "$top" archive "$first_release_commit" db | tar -x -C "$work/first"

# A plant in Brazil: the installation's time zone is not UTC, so a conversion of a stored local
# time that ignored it would change the value.
plant_cluster_start "$cluster" db
as_postgres "$cluster" psql -X -q -v ON_ERROR_STOP=1 -d postgres \
    -c "alter database talix set timezone = 'America/Campo_Grande'" -c "create database fresh owner talix_admin" \
    -c "create database hostonly owner talix_admin" >/dev/null

# What db-setup says before running anything: a database that already holds the host's tables the
# host plan did not record, and an administrator without CREATEROLE.
as_postgres "$cluster" psql -X -q -v ON_ERROR_STOP=1 -d postgres -v "pw=$plant_admin_password" >/dev/null <<'SQL'
create database legacy owner talix_admin;
create role sem_createrole login password :'pw';
create database sem_createrole owner sem_createrole;
SQL
sql legacy -q -c "create schema talix_pec" -c "create table talix_pec.recebimento_gado (id_recebimento_gado integer)"
said() {
    local expected=$1; shift
    if as_admin "$cluster" env "$@" "$top/scripts/db-setup" >/dev/null 2>"$work/said.err"; then fail "db-setup ran ($*)"; fi
    grep -qF "$expected" "$work/said.err" || fail "db-setup ($*) said: $(cat "$work/said.err")"
}
said "(docs/DEPLOY.md, section 6)" PGDATABASE=legacy
said "As a superuser: alter role sem_createrole createrole;" PGDATABASE=sem_createrole PGUSER=sem_createrole

for plan in host plugin; do sq talix "$work/first/db/$plan" deploy --verify --to @v1.0; done
for f in "$work"/first/db/demo/*.sql; do sql talix -q -f "$f" >/dev/null; done
# Tables the demo of the first release leaves empty, among them the one whose columns change type.
sql talix -q >/dev/null <<'SQL'
insert into talix_pec.autorizacao_desfazer_frete
       (id_ordem_compra_gado, sessao, usuario_solicitante, usuario_autorizador, data_autorizacao, valida_ate, data_uso)
values (1004, 'sessao-1', 'ANA', 'CARLOS', '2026-12-10 08:15:30', '2026-12-10 08:25:30', '2026-12-10 08:20:00'),
       (1006, 'sessao-2', 'ANA', 'CARLOS', '2026-02-14 23:59:59', '2026-02-15 00:09:59', null),
       (1012, 'sessao-3', 'CARLOS', 'CARLOS', '2026-10-31 12:00:00', '2026-10-31 12:10:00', '2026-10-31 12:01:00');
SQL
# The first release's rows, kept aside in a schema no plan touches; the session rows are each
# session's own and readable by it alone, and the plug-in's own sentences a later change may reword.
sql talix -q >/dev/null <<'SQL'
create schema antes;
do $$
declare v_tabela regclass;
begin
    for v_tabela in select c.oid from pg_class c join pg_namespace n on n.oid = c.relnamespace
                     where c.relkind = 'r' and n.nspname like 'talix%'
                       and c.oid not in ('talix.talix_session'::regclass, 'talix_fis.inconsistencia_contabilizacao'::regclass,
                                         'talix.mensagem_restricao'::regclass) loop
        execute format('create table antes.%I as select * from %s', v_tabela::text, v_tabela);
    end loop;
end $$;
SQL
empty=$(sql talix -c "select string_agg(c.relname, ' ') from pg_class c join pg_namespace n on n.oid = c.relnamespace
                       where n.nspname = 'antes' and c.relkind = 'r' and (xpath('/row/n/text()',
                             query_to_xml(format('select count(*) as n from antes.%I', c.relname), false, true, '')))[1]::text = '0'")
[ -z "$empty" ] || fail "tables of the first release left empty: $empty"

# Every value of the first release still there: the rows that differ either way, compared as
# values of the head's types (a local time and the same moment with its zone are equal).
sql talix -c "select format('select %L, (select count(*) from ((select %s from %s except all select %s from antes.%I)
                                   union all (select %s from antes.%I except all select %s from %s)) d), count(*) from antes.%I;',
                             t.relname, cols, t.relname, cols, t.relname, cols, t.relname, cols, t.relname, t.relname)
                from pg_class t join pg_namespace n on n.oid = t.relnamespace
                cross join lateral (select string_agg(format('%I', a.attname), ', ' order by a.attnum) as cols
                                      from pg_attribute a where a.attrelid = t.oid and a.attnum > 0 and not a.attisdropped) a
               where n.nspname = 'antes' and t.relkind = 'r' order by 1" >"$work/compare.sql"
values_kept() {
    sql talix -F ' ' -f "$work/compare.sql" >"$work/compare.out"
    ! awk '$2 != 0 { print "  " $1 ": " $2 " rows differ of " $3; bad = 1 } END { exit !bad }' "$work/compare.out" ||
        fail "values of the first release changed $1"
}
values_kept "by deploying it"

# A desk left a transaction open on the receipts: the upgrade stops, and says whose it is.
mkfifo "$work/desk"
as_admin "$cluster" env PGUSER=ANA PGPASSWORD=ana psql -X -q -d talix -f "$work/desk" >/dev/null 2>&1 &
exec 7>"$work/desk"
echo "begin; select count(*) from talix_pec.recebimento_gado;" >&7
for _ in $(seq 50); do
    [ -n "$(sql talix -c "select 1 from pg_stat_activity where usename = 'ANA' and state = 'idle in transaction'")" ] && break
    sleep 0.2
done
if as_admin "$cluster" env TALIX_LOCK_TIMEOUT=1s TALIX_DEPLOY_TRIES=2 "$top/scripts/db-setup" >/dev/null 2>"$work/blocked.err"; then
    fail "the upgrade ran past a desk's open transaction"
fi
grep -q 'These sessions hold them: ANA (pid' "$work/blocked.err" || fail "the blocked upgrade said: $(cat "$work/blocked.err")"
exec 7>&-
wait

setup talix
values_kept "in the upgrade"
# The registry names the release: a release that only adds a tag gets it recorded too.
release=$(sed -n '1s/^talix-fechamento-frete (\([^)]*\)).*/\1/p' "$top/packaging/changelog")
# (only while the tag ends both plans: a change planned after it records the tag on its way)
if tail -n 1 "$top/db/host/sqitch.plan" | grep -q "^@v$release " &&
   tail -n 1 "$top/db/plugin/sqitch.plan" | grep -q "^@v$release "; then
    sql talix -q -c "delete from sqitch.tags where tag = '@v$release'"
    setup talix
fi
[ "$(sql talix -c "select count(*) from sqitch.tags where tag = '@v$release'")" = 2 ] ||
    fail "the release's tag @v$release is not recorded for both plans"
sq talix "$top/db/host" verify
sq talix "$top/db/plugin" verify

# The receipt summary the upgrade built is the recount of the receipts.
differ=$(sql talix <<'SQL'
with recontagem as (
    select id_ordem_compra_gado, count(*) as entregas, count(valor_frete) as com_valor, coalesce(sum(valor_frete), 0) as valor_frete
      from talix_pec.recebimento_gado where id_ordem_compra_gado is not null group by id_ordem_compra_gado),
     resumo as (select id_ordem_compra_gado, entregas, com_valor, valor_frete from talix_pec.resumo_recebimento_ordem)
select count(*) from ((select * from resumo except select * from recontagem) union all
                      (select * from recontagem except select * from resumo)) d
SQL
)
[ "$differ" = 0 ] || fail "$differ orders' receipt summary differs from a recount"

# A fresh deployment of the head makes the same schema as the upgrade.
setup fresh
schema fresh >"$work/head.sql"
schema talix >"$work/upgraded.sql"
diff "$work/head.sql" "$work/upgraded.sql" || fail "the upgraded schema differs from a fresh deployment"

# Back to the first release with the data in place, and forward again.
sq talix "$top/db/plugin" revert -y --to @v1.0
values_kept "by reverting to the first release"
setup talix
values_kept "by deploying again after a revert"
schema talix >"$work/again.sql"
diff "$work/head.sql" "$work/again.sql" || fail "reverting to @v1.0 and deploying again changed the schema"

# Every revert script undoes its change: nothing but the registry remains.
for plan in plugin host; do sq fresh "$top/db/$plan" revert -y; done
left=$(sql fresh -c "select string_agg(nspname, ' ') from pg_namespace where nspname like 'talix%' or nspname like 'pkg\\_%'")
[ -z "$left" ] || fail "schemas left after reverting everything: $left"

# The host plan's verify notices a receipt column dropped and a carrier column narrowed.
sq hostonly "$top/db/host" deploy
sql hostonly -q -c "alter table talix_pec.recebimento_gado drop column km_negociado_terra" \
                -c "alter table talix_ven.transportadora alter column razao_social type varchar(30)"
if as_admin "$cluster" env PGDATABASE=hostonly sqitch -C "$top/db/host" verify >"$work/verify.log" 2>&1; then
    fail "the host plan verified tables without a receipt column"
fi
grep -q 'recebimento_gado.km_negociado_terra (numeric: missing); talix_ven.transportadora.razao_social (character varying(100): character varying(30))' \
    "$work/verify.log" || fail "the host plan's verify said: $(cat "$work/verify.log")"
echo "upgrade from @v1.0 by a plant's administrator: values kept, blocked by a desk with its name, verified, schema as fresh, summary as recounted; revert and redeploy with data"
