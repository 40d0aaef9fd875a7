#!/bin/sh
# The demo game must check clean: no error and no warning, so the check prints nothing.
# Usage: demo_checks_clean.sh TESSARY GAME_DIR
findings=$("$1" --check --game-dir "$2")
status=$?
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    echo "tessary --check exited with status $status" >&2
    exit 1
fi
