#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: ./run.sh [file]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/configure.sh release
cmake --build build/release --target Wavor32
exec build/release/shell/Wavor32 "$@"
