#!/usr/bin/env bash
# scripts/scratch-dir: a new empty folder on the tmpfs when it has room, else the emptied fallback.
# Usage: scratch_dir_test.sh ROOT (the checkout)
set -uo pipefail
script="$1/scripts/scratch-dir"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# A writable tmpfs with room: a new folder inside it, empty, and a different one each call.
mkdir "$work/shm"
first="$(ZQ_TMPFS="$work/shm" "$script" "$work/fallback" 1)" || fail "writable tmpfs: exit status"
second="$(ZQ_TMPFS="$work/shm" "$script" "$work/fallback" 1)" || fail "writable tmpfs: exit status"
case "$first" in "$work/shm/"*) ;; *) fail "writable tmpfs: got '$first'" ;; esac
if ! [ -d "$first" ] || [ -n "$(ls -A "$first")" ]; then
    fail "writable tmpfs: '$first' is not an empty folder"
fi
[ "$first" != "$second" ] || fail "two calls share the folder '$first'"
[ ! -e "$work/fallback" ] || fail "writable tmpfs: the fallback was made"

# No tmpfs, or one without the room asked for: the fallback, emptied of an earlier run's files.
for case in "missing:$work/none:1" "too small:$work/shm:999999999"; do
    name="${case%%:*}"
    rest="${case#*:}"
    mkdir -p "$work/fallback"
    touch "$work/fallback/left-over"
    got="$(ZQ_TMPFS="${rest%:*}" "$script" "$work/fallback" "${rest##*:}")" || fail "$name: exit status"
    [ "$got" = "$work/fallback" ] || fail "$name: got '$got'"
    if ! [ -d "$got" ] || [ -e "$got/left-over" ]; then
        fail "$name: the fallback was not emptied"
    fi
done

# A tmpfs where no folder can be made (read-only for an ordinary user; root writes anyway).
if [ "$(id -u)" != 0 ]; then
    mkdir "$work/locked"
    chmod a-w "$work/locked"
    got="$(ZQ_TMPFS="$work/locked" "$script" "$work/fallback" 1)" || fail "read-only: exit status"
    [ "$got" = "$work/fallback" ] || fail "read-only: got '$got'"
fi

[ "$failures" -eq 0 ] && echo "scratch-dir: all cases passed"
exit $((failures > 0))
