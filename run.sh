#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: ./run.sh [file]
# A file is named from the caller's folder, so its path is made absolute before this script
# moves to its own folder; switches ("-..." before a "--") pass unchanged.
set -euo pipefail
args=()
switches=1
for word in "$@"; do
    if ((switches)) && [[ $word == -* ]]; then
        [[ $word == -- ]] && switches=0
        args+=("$word")
    else
        args+=("$(realpath -m -- "$word")")
    fi
done
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/configure.sh release
cmake --build build/release --target Wavor32
exec build/release/shell/Wavor32 "${args[@]}"
