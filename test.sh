#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the whole suite with AddressSanitizer
# and UndefinedBehaviorSanitizer, the engine and device tests again with ThreadSanitizer, and each
# fuzz target over a fixed, repeatable series of inputs (its corpus and FUZZ_RUNS new inputs,
# default 1000, no total-time cap). First it checks every source file is laid out as .clang-format
# says. The benchmarks are built in the sanitized tree, so that they keep compiling; they are not
# run (build/release is the tree for measuring them). A failing suite does not stop the others:
# each runs, and the run ends by naming every suite that failed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/format-check.sh
jobs=$(nproc)
scripts/configure.sh asan
cmake --build build/asan -j "$jobs"
scripts/configure.sh tsan
cmake --build build/tsan -j "$jobs" --target test_programs
export QT_QPA_PLATFORM=offscreen

failed=()
# Runs one suite, noting its name when it fails.
suite() {
    local name=$1
    shift
    "$@" || failed+=("$name")
}

# Threads: the engine and device tests, whose device threads meet the GUI thread.
suite "ThreadSanitizer suite" bash -c '
    cd build/tsan
    export TSAN_OPTIONS="suppressions=$PWD/../../tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"
    ctest --output-on-failure --timeout 300 -j "$1"' _ "$jobs"

# File readers against fuzzed input.
suite "fuzz gate" env FUZZ_RUNS="${FUZZ_RUNS:-1000}" scripts/fuzz.sh

# Everything, last, so that its summary closes the run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
suite "AddressSanitizer suite" bash -c 'cd build/asan && ctest --output-on-failure --timeout 300 -j "$1"' _ "$jobs"
if ((${#failed[@]})); then
    printf 'test.sh: failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
