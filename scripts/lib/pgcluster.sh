# A private PostgreSQL 15 cluster: socket-only, in a directory of its own, never the system one.
# Sourced by the scripts; defines talix_pg_start DIR and talix_pg_stop DIR.
# PostgreSQL refuses to run as root, so under root the server runs as the system user talixpg.

TALIX_PG_BIN=${TALIX_PG_BIN:-/usr/lib/postgresql/15/bin}
TALIX_PG_ADMIN=${TALIX_PG_ADMIN:-talix_admin}   # the bootstrap superuser; a plant's cluster calls it postgres
TALIX_PG_PORT=5432   # only names the socket file: the server listens on no TCP address
# Throw-away clusters skip fsync; TALIX_PG_FSYNC=on writes as a plant's server does (the load benchmark).

talix_pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u talixpg -- "$@"
    else
        "$@"
    fi
}

# Creates the cluster in DIR unless it exists, starts it, and exports the libpq environment.
# Only whoever runs the scripts reaches it: the folder holding the socket is its owner's alone,
# the socket too, and the administrator's login is matched to that system user (root, the
# owner of every process, reaches any socket anyway). Application users prove their password.
talix_pg_start() {
    local dir=$1 me
    if [ "$(id -u)" -eq 0 ] && ! id talixpg >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin talixpg
    fi
    # A folder planted by another local user (a symbolic link, or one they own) would redirect the
    # chown and chmod below, run as root: only a folder of our own is taken.
    if [ -L "$dir" ]; then
        echo "Refusing the cluster folder $dir: it is a symbolic link." >&2
        return 1
    fi
    mkdir -p -m 700 "$dir"
    local owner
    owner=$(stat -c %u "$dir")
    if [ "$owner" != "$(id -u)" ] && ! { [ "$(id -u)" -eq 0 ] && [ "$owner" = "$(id -u talixpg)" ]; }; then
        echo "Refusing the cluster folder $dir: it belongs to another user (uid $owner)." >&2
        return 1
    fi
    [ "$(id -u)" -eq 0 ] && chown -h talixpg "$dir"
    chmod 700 "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        talix_pg_as_owner "$TALIX_PG_BIN/initdb" -D "$dir/data" -U "$TALIX_PG_ADMIN" -E UTF8 --locale=C.UTF-8 \
            --auth-local=reject --auth-host=reject >"$dir/initdb.log" 2>&1 ||
            { cat "$dir/initdb.log" >&2; return 1; }
    fi
    # Written at every start, so that a cluster made before these rules gets them too.
    me=$(id -un)
    talix_pg_as_owner sh -c "cat > '$dir/data/pg_hba.conf'" <<HBA
local all $TALIX_PG_ADMIN peer map=admin
local all all scram-sha-256
HBA
    talix_pg_as_owner sh -c "cat > '$dir/data/pg_ident.conf'" <<IDENT
admin $me $TALIX_PG_ADMIN
IDENT
    if talix_pg_as_owner "$TALIX_PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        talix_pg_as_owner "$TALIX_PG_BIN/pg_ctl" -D "$dir/data" reload >/dev/null
    else
        talix_pg_as_owner "$TALIX_PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-k '$dir' -c listen_addresses='' -p $TALIX_PG_PORT -c unix_socket_permissions=0700 -c fsync=${TALIX_PG_FSYNC:-off} -c max_connections=200" \
            start >/dev/null ||
            { cat "$dir/server.log" >&2; return 1; }
    fi
    export PGHOST=$dir PGPORT=$TALIX_PG_PORT PGUSER=$TALIX_PG_ADMIN PGDATABASE=postgres
}

talix_pg_stop() {
    local dir=$1
    [ -f "$dir/data/postmaster.pid" ] &&
        talix_pg_as_owner "$TALIX_PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1
    return 0
}
