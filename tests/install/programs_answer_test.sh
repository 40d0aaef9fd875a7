#!/bin/bash
# Each program answers --help and --version on standard output with success, the editor without
# a display (so without a window), and each manual page formats without a warning.
# Usage: programs_answer_test.sh SOURCE_DIR PROGRAM...
set -euo pipefail
source="$1"
shift
fail=0
for program in "$@"; do
  name="$(basename "$program")"
  version="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" --version)" ||
    { echo "$name --version failed"; fail=1; }
  [[ "$version" =~ ^$name\ \(Kelvane\)\ [0-9] ]] || { echo "$name --version said: $version"; fail=1; }
  help="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" --help)" ||
    { echo "$name --help failed"; fail=1; }
  [[ "$help" == *--version* ]] || { echo "$name --help said: $help"; fail=1; }
  # The manual page describes every option the help lists.
  page="$(ls "$source"/packaging/man/"$name".[16])"
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "${option//-/\\\\-}" "$page" || { echo "$page lacks $option"; fail=1; }
  done
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "man -l $page: $warnings"; fail=1; }
  LC_ALL=C.UTF-8 man -l "$page" | grep -q "^NAME" || { echo "man -l $page shows no NAME"; fail=1; }
done
[ "$fail" -eq 0 ] && echo "every program answers --help and --version; every manual page formats"
exit "$fail"
