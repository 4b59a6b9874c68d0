#!/bin/bash
# scripts/format-check.sh — fails when a C or C++ file tracked by git is not laid out as
# .clang-format says, naming each such file. With --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
if ! command -v "$formatter" > /dev/null; then
    echo "format-check: $formatter is missing; run scripts/install-deps.sh" >&2
    exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$formatter" -i
    exit 0
fi
# Each batch names its differing files in one short write, so parallel batches never interleave.
differing=$(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -n 40 sh -c "$formatter"' --dry-run "$@" 2>&1 |
        sed -n "s/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p" |
        sort -u' sh |
    sort -u)
if [ -n "$differing" ]; then
    echo "These files are not laid out as .clang-format says (fix: scripts/format-check.sh --fix):"
    echo "$differing" | sed 's/^/  /'
    exit 1
fi
echo "format-check: ${#files[@]} files laid out as .clang-format says"
