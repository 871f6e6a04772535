# A primary and its synchronous standby as docs/DEPLOY.md lays them out (section 9), two private
# clusters in DIR/primary and DIR/standby holding a copy of the test run's demo database and its
# logins. Sourced by the failover test after scripts/lib/pgcluster.sh; defines pair_start DIR,
# pair_hold_commits DIR, pair_crash_primary DIR, pair_promote DIR and pair_stop DIR.
# The source cluster is the one PGHOST names when pair_start runs.

pair_replication_password=replica-test-$$

pair_start() {
    local dir=$1 source=$PGHOST demo=${TALIX_TEST_DEMO_TEMPLATE:-talix_demo}
    mkdir -p -m 700 "$dir"
    # the servers reach each other's sockets through it
    [ "$(id -u)" -ne 0 ] || chown talixpg "$dir"
    (
        talix_pg_start "$dir/primary" || exit 1
        cd /
        # the logins (an existing one's error is no failure) and the demo database
        "$TALIX_PG_BIN/pg_dumpall" -h "$source" --roles-only | psql -X -q -d postgres >/dev/null 2>&1
        "$TALIX_PG_BIN/pg_dump" -h "$source" -Fc "$demo" | "$TALIX_PG_BIN/pg_restore" -d postgres --create || exit 1
        psql -X -q -v ON_ERROR_STOP=1 -d postgres -v "pw=$pair_replication_password" <<'SQL' || exit 1
create role replicador replication login password :'pw';
SQL
        talix_pg_as_owner sh -c "echo 'local replication replicador scram-sha-256' >> '$dir/primary/data/pg_hba.conf'"
        psql -X -q -d postgres -c "select pg_reload_conf()" >/dev/null
        # the standby: a base backup that streams from the primary (-R writes the connection)
        mkdir -p -m 700 "$dir/standby"
        [ "$(id -u)" -ne 0 ] || chown talixpg "$dir/standby"
        talix_pg_as_owner "$TALIX_PG_BIN/pg_basebackup" -D "$dir/standby/data" -R -X stream -c fast \
            -d "host=$dir/primary port=$TALIX_PG_PORT user=replicador password=$pair_replication_password application_name=standby" || exit 1
        talix_pg_start "$dir/standby" || exit 1
        # synchronous from now on; the standby's own copy of the settings names no standby of its own
        PGHOST=$dir/primary psql -X -q -v ON_ERROR_STOP=1 -d postgres \
             -c "alter system set synchronous_standby_names = 'standby'" -c "select pg_reload_conf()" >/dev/null
        pair_wait "$dir/primary" "select sync_state = 'sync' from pg_stat_replication"
    )
}

# Waits up to 30 s until the query gives t on the cluster in DIR.
pair_wait() {
    local dir=$1 query=$2 i
    for ((i = 0; i < 300; i++)); do
        [ "$(PGHOST=$dir psql -X -At -d postgres -c "$query" 2>/dev/null)" = t ] && return 0
        sleep 0.1
    done
    echo "timed out waiting for: $query" >&2
    return 1
}

# The standby goes on receiving the WAL, but no longer as the synchronous one: every commit waits.
pair_hold_commits() {
    PGHOST=$1/primary psql -X -q -v ON_ERROR_STOP=1 -d postgres \
         -c "alter system set synchronous_standby_names = 'nenhum'" -c "select pg_reload_conf()" >/dev/null &&
        pair_wait "$1/primary" "select sync_state = 'async' from pg_stat_replication"
}

# The primary dies as in a power cut: no shutdown checkpoint, its sessions cut off.
pair_crash_primary() {
    talix_pg_as_owner "$TALIX_PG_BIN/pg_ctl" -D "$1/primary/data" -m immediate -w stop >/dev/null
}

pair_promote() {
    talix_pg_as_owner "$TALIX_PG_BIN/pg_ctl" -D "$1/standby/data" -w promote >/dev/null
}

pair_stop() {
    talix_pg_stop "$1/standby"
    talix_pg_stop "$1/primary"
    rm -rf "$1"
}
