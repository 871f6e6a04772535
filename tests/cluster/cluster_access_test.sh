#!/usr/bin/env bash
# The private cluster the scripts start is reachable by the user who runs them alone: its socket
# folder and socket are the owner's only, and the administrator's login trusts nobody by name.
# Runs against the cluster that the libpq environment names (scripts/test starts one).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
socket=$PGHOST/.s.PGSQL.${PGPORT:-5432}
owner=$(stat -c %U "$socket")

for path in "$PGHOST" "$socket"; do
    [ "$(stat -c %a "$path")" = 700 ] || fail "$path has mode $(stat -c %a "$path"), not 700"
    [ "$(stat -c %U "$path")" = "$owner" ] || fail "$path belongs to $(stat -c %U "$path"), not to the server's $owner"
done
trusted=$(psql -X -At -d postgres -c "select string_agg(type || ' ' || array_to_string(user_name, ','), '; ')
                                        from pg_hba_file_rules where auth_method = 'trust' or error is not null")
[ -z "$trusted" ] || fail "pg_hba.conf trusts or fails: $trusted"

# Another local user: only root can act as one. Messages in English, whatever the locale.
if [ "$(id -u)" -eq 0 ]; then
    for login in "$PGUSER" ANA; do
        if out=$(LC_ALL=C LANGUAGE=C runuser -u nobody -- psql -X -h "$PGHOST" -p "${PGPORT:-5432}" -U "$login" -d postgres -w -c 'select 1' 2>&1); then
            fail "the local user nobody logged in as $login"
        fi
        [[ $out == *"Permission denied"* ]] || fail "nobody was not stopped at the socket as $login: $out"
    done
    echo "socket folder and socket 700, no trust; the local user nobody cannot reach the socket"
else
    echo "socket folder and socket 700, no trust (another local user is tried only as root)"
fi
