# Installs the Debian packages the project builds and tests with, or names them.
# Sourced by the scripts; defines talix_ensure_packages.

TALIX_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev
    libpq-dev postgresql-15 sqitch libdbd-pg-perl
    libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils locales qt6-translations-l10n qt6-qpa-plugins
    dpkg-dev file lintian
    clang-format clang-tidy
)

talix_ensure_packages() {
    local missing=() pkg
    for pkg in "${TALIX_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
