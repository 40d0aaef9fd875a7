#!/bin/bash
# Packs the built tree into the three Debian packages in a scratch folder, as
# scripts/package.sh does, and checks them as a Debian maintainer would: lintian without an
# error or a warning, the desktop entries, the AppStream metadata (pedantic) and the manual
# pages; the game pulls in no Qt and only recommends its data.
# Usage: package_test.sh BUILD_DIR. Exit status 77: skipped (a tool is missing).
set -euo pipefail
build="$(cd "$1" && pwd)"
for tool in dpkg-deb lintian desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log"; exit 1
fi
fail=0
problem() { echo "$*"; fail=1; }

for package in kelvane_0.1_amd64 kelvane-data_0.1_all quillery_0.1_amd64; do
  [ -f "$work/$package.deb" ] || problem "not made: $package.deb"
done
[ "$fail" -eq 0 ] || exit 1

# Errors and warnings fail; informational tags (hardening flags a test build lacks) do not.
if ! lintian --fail-on error,warning --no-tag-display-limit "$work"/*.deb >"$work/lintian.log" 2>&1; then
  grep -v '^running with root' "$work/lintian.log"; problem "lintian found errors or warnings"
fi

field() { dpkg-deb --field "$work/$1.deb" "$2"; }
[ "$(field kelvane-data_0.1_all Architecture)" = all ] || problem "kelvane-data is not Architecture: all"
field kelvane_0.1_amd64 Depends | grep -qi qt && problem "kelvane depends on Qt: $(field kelvane_0.1_amd64 Depends)"
field kelvane_0.1_amd64 Recommends | grep -q kelvane-data || problem "kelvane does not recommend kelvane-data"
field quillery_0.1_amd64 Depends | grep -q libqt6widgets6 || problem "quillery does not depend on Qt"

root="$work/root"
for package in "$work"/*.deb; do dpkg-deb --extract "$package" "$root"; done
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate --no-hints "$entry" || problem "desktop-file-validate: $entry"
done
for metadata in "$root"/usr/share/metainfo/*.xml; do
  appstreamcli validate --pedantic --no-net --no-color "$metadata" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; problem "appstreamcli: $metadata"; }
done
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || problem "man: $page: $warnings"
done
[ "$fail" -eq 0 ] && echo "three packages, lintian and the validators clean"
exit "$fail"
