#!/usr/bin/env bash
# The Debian package as a plant installs it: made by cpack from this build, installed with dpkg -i,
# the installed program answers --help and opens the plug-in it finds, and the installed plans
# deploy into a fresh database; lintian finds no error, and the version is the release's. Needs root for dpkg (CI runs as root); skipped otherwise.
# Runs against the cluster that the libpq environment names (scripts/test starts one).
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR SOURCE_DIR}
source=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
package=talix-fechamento-frete share=/usr/share/talix-fechamento-frete
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# One package test at a time on a machine: they install the same package.
exec 9>/tmp/talix-package-test.lock
flock 9
work=$(mktemp -d) db=t_package_$$
installed_before=$(dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -c "install ok installed" || true)
cleanup() {
    [ "$installed_before" = 1 ] || dpkg -P $package >/dev/null 2>&1 || true
    psql -X -q -d postgres -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work" -maxdepth 1 -name "${package}_*_amd64.deb")
# The version is the release's: the top entry of the changelog, tagged @v<version> in both plans.
version=$(sed -n '1s/^talix-fechamento-frete (\([^)]*\)).*/\1/p' "$source/packaging/changelog")
[ "$(basename "$deb")" = "${package}_${version}_amd64.deb" ] || fail "package file: '$deb', release $version"
for plan in host plugin; do
    grep -q "^@v$version " "$source/db/$plan/sqitch.plan" || fail "db/$plan has no tag @v$version"
done
dpkg --compare-versions "$version" gt 1.0.0 || fail "version $version does not sort above the first release's"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libpq5 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
    [[ $depends == *"$dependency"* ]] || fail "no $dependency among the dependencies: $depends"
done
# Debian's own checks: no error (warnings and notes are reported, not failed).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
! grep -q '^E: ' "$work/lintian.log" || { cat "$work/lintian.log"; fail "lintian reports errors"; }
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

/usr/bin/talix-host --help | grep -q -- '--library' || fail "the installed talix-host --help"
[ "$(/usr/bin/talix-host --version)" = "talix-host $version (Sqitch @v$version)" ] ||
    fail "the installed talix-host --version: $(/usr/bin/talix-host --version)"
[ -f /usr/lib/talix/libtalix_fechamento_frete.so ] || fail "the plug-in is not in its private folder"
zcat /usr/share/man/man1/talix-host.1.gz | grep -q '^\.TH TALIX-HOST 1' || fail "manual page"
desktop=/usr/share/applications/$package.desktop
grep -q '^Exec=talix-host' "$desktop" || fail "desktop entry: $(cat "$desktop")"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon"

# The installed plans and setup script, into a fresh database; then a clerk opens the list (modeless:
# without a display a modal window nobody can close is refused).
psql -X -q -v ON_ERROR_STOP=1 -d postgres -c "create database $db" >/dev/null
PGDATABASE=$db "$share/scripts/db-setup" --demo >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "db-setup"; }
# (db-setup verifies each change as it deploys it.)
[ "$(PGDATABASE=$db psql -X -At -c 'select count(*) from talix_pec.recebimento_gado')" = 26 ] || fail "the demo did not load"
out=$(QT_QPA_PLATFORM=offscreen PGDATABASE=$db PGUSER=ANA PGPASSWORD=ana /usr/bin/talix-host --modeless --close-when-drawn 2>&1) ||
    fail "the installed talix-host: $out"
[[ $out == *"drawn and closed: F_FechamentoFrete"* ]] || fail "the list was not shown: $out"
echo "$(basename "$deb") installed; talix-host opens the installed plug-in; the installed plans deploy"
