#!/usr/bin/env bash
# Drives kelvane-arc through add, list and cat, and checks that every failure ends with exit
# status 1 and a message that says what went wrong.
# Usage: tool_test.sh PATH-TO-KELVANE-ARC
set -u

tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# expect_error DESCRIPTION PATTERN COMMAND...: exit status 1 and PATTERN in stderr.
expect_error() {
    local description=$1 pattern=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local status=$?
    if [ "$status" -ne 1 ]; then
        fail "$description: exit status $status, expected 1"
    elif ! grep -qi -- "$pattern" "$work/err"; then
        fail "$description: stderr lacks \"$pattern\": $(cat "$work/err")"
    fi
}

mkdir -p "$work/sav/tmp"
printf '[main]\r\nLevel=2\r\nPlayerName=Dave\r\n' >"$work/sav/tmp/main"
printf '##\r\n' >"$work/sav/tmp/lvl"
archive="$work/sav/savefile.csf"

"$tool" add "$archive" "$work/sav/tmp/main" "$work/sav/tmp/lvl" || fail "add exited with $?"
printf '[main]\r\nLevel=3\r\nPlayerName=Dave\r\n' >"$work/sav/tmp/main"
"$tool" add "$archive" "$work/sav/tmp/main" || fail "second add exited with $?"

listing=$("$tool" list "$archive") || fail "list exited with $?"
[ "$listing" = $'lvl\nmain' ] || [ "$listing" = $'main\nlvl' ] || fail "list printed: $listing"

text=$("$tool" cat "$archive" main) || fail "cat exited with $?"
[ "$text" = $'[main]\nLevel=3\nPlayerName=Dave' ] || fail "cat printed: $text"
text=$("$tool" cat "$archive" MAIN) || fail "cat ignoring case exited with $?"
[ "$text" = $'[main]\nLevel=3\nPlayerName=Dave' ] || fail "cat MAIN printed: $text"

# The entries are encrypted: unzip needs the password and finds the same bytes.
if unzip -p -P wrongpassword "$archive" main >/dev/null 2>&1; then
    fail "unzip read the entry with a wrong password"
fi
bytes=$(unzip -p -P 7B3D19C5E2A84F60 "$archive" main | od -An -c | tr -s ' ')
expected=$(printf '[main]\r\nLevel=3\r\nPlayerName=Dave\r\n' | od -An -c | tr -s ' ')
[ "$bytes" = "$expected" ] || fail "unzip -P found other bytes: $bytes"

(cd "$work/sav/tmp" && zip -q -P other-password "$work/other.zip" main) || fail "zip -P failed"
printf 'PK\003\004 this is not an archive' >"$work/damaged.csf"

# A large entry is streamed: what cat prints is the entry, its CR LF line ends as LF, whichever
# piece of the stream a line or a CR LF pair falls into.
mkdir -p "$work/big"
awk 'BEGIN { for (i = 0; i < 120000; i++) printf "line %d of the large entry, with some text to fill it\r\n", i }' \
    >"$work/big/big.rec"
printf 'no final line end\r' >>"$work/big/big.rec"
"$tool" add "$work/big.arc" "$work/big/big.rec" || fail "add of the large entry exited with $?"
"$tool" cat "$work/big.arc" big.rec >"$work/big.out" || fail "cat of the large entry exited with $?"
tr -d '\r' <"$work/big/big.rec" >"$work/big.expected"
printf '\n' >>"$work/big.expected"
cmp -s "$work/big.out" "$work/big.expected" || fail "cat of the large entry differs from the entry: $(cmp "$work/big.out" "$work/big.expected")"
[ "$(wc -c <"$work/big.out")" -gt 5000000 ] || fail "the large entry is only $(wc -c <"$work/big.out") bytes"

expect_error "missing archive" "does not exist" "$tool" list "$work/nothing.csf"
expect_error "missing archive (cat)" "does not exist" "$tool" cat "$work/nothing.csf" main
expect_error "missing entry" "no entry" "$tool" cat "$archive" q
expect_error "damaged archive" "damaged" "$tool" cat "$work/damaged.csf" main
expect_error "damaged archive (list)" "damaged" "$tool" list "$work/damaged.csf"
expect_error "wrong password" "wrong password" "$tool" cat "$work/other.zip" main
expect_error "missing file to add" "cannot read the file" "$tool" add "$archive" "$work/absent"

"$tool" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && grep -q "Usage" "$work/err" || fail "no arguments: status $status, $(cat "$work/err")"
"$tool" cat "$archive" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && grep -q "Usage" "$work/err" || fail "cat without entry: status $status"

# A failed add leaves the archive as it was.
text=$("$tool" cat "$archive" main) || fail "cat after failed add exited with $?"
[ "$text" = $'[main]\nLevel=3\nPlayerName=Dave' ] || fail "archive changed by a failed add: $text"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "kelvane-arc: all checks passed"
