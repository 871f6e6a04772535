# A cluster laid out as a plant's (docs/DEPLOY.md): the superuser postgres, reached by peer
# authentication only, and the administrator talix_admin, not a superuser, with CREATEROLE and a
# password, who owns the database talix. Sourced by the tests that act as a plant's administrator;
# defines plant_cluster_start DIR, plant_cluster_stop DIR, as_postgres DIR CMD..., as_admin DIR CMD...
top=${top:?set top to the source folder before sourcing}
TALIX_PG_ADMIN=postgres
. "$top/scripts/lib/pgcluster.sh"
plant_admin_password=talix-admin-test-$$

as_postgres() { local dir=$1; shift; PGHOST=$dir PGPORT=5432 PGUSER=postgres PGPASSWORD= "$@"; }
as_admin() {
    local dir=$1; shift
    PGHOST=$dir PGPORT=5432 PGUSER=talix_admin PGDATABASE=talix PGPASSWORD=$plant_admin_password "$@"
}

# Starts a fresh cluster in DIR: "bare" has the superuser alone; "admin" adds the administrator's
# role; "db" also the empty database talix that the administrator owns.
plant_cluster_start() {
    local dir=$1 with=$2
    ( talix_pg_start "$dir" )
    [ "$with" != bare ] || return 0
    as_postgres "$dir" psql -X -q -v ON_ERROR_STOP=1 -d postgres -v "pw=$plant_admin_password" >/dev/null <<'SQL'
create role talix_admin login createrole password :'pw';
SQL
    [ "$with" != db ] || as_postgres "$dir" createdb -O talix_admin talix
}

plant_cluster_stop() { talix_pg_stop "$1"; rm -rf "$1"; }
