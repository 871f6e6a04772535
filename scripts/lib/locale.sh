# The Brazilian locale the desks run (decimal comma), made available for the tests.
# Sourced by the scripts; defines talix_pt_br_locpath DIR.

# Prints the LOCPATH under which pt_BR.UTF-8 exists: empty when the system has it, otherwise DIR,
# where it is compiled once from the system's locale sources (Debian package locales).
talix_pt_br_locpath() {
    local dir=$1
    if locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
        return 0
    fi
    if [ ! -f "$dir/pt_BR.UTF-8/LC_NUMERIC" ]; then
        mkdir -p "$dir"
        localedef -i pt_BR -f UTF-8 "$dir/pt_BR.UTF-8" >/dev/null 2>&1 || {
            echo "Cannot compile the pt_BR.UTF-8 locale (Debian package locales)" >&2
            return 1
        }
    fi
    echo "$dir"
}
