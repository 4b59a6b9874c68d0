#!/usr/bin/env bash
# Configures build/<kind>: "release" (the program and benchmarks, for measuring), "asan" (tests
# and benchmarks with AddressSanitizer and UndefinedBehaviorSanitizer), "tsan" (the threaded
# suites with ThreadSanitizer) or "fuzz" (libFuzzer targets, built with clang). The sanitized
# trees keep line tables only (-g1): enough for every sanitizer report and stack trace, and much
# less to compile and link than full debug information. A tree is configured again until a
# configure has written its build.ninja, so a configure that failed once (a package still
# missing) does not leave a tree that no later build can use; a failed configure prints CMake's
# output.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=$1
dir=build/$kind
[[ -f $dir/build.ninja ]] && exit 0
args=(-G Ninja -S . -B "$dir")
# ccache takes a unit compiled against a precompiled header only with this sloppiness; without
# it every unit of the tree is compiled again on each build.
launcher="env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
command -v ccache >/dev/null &&
    args+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" "-DCMAKE_C_COMPILER_LAUNCHER=$launcher")
lines=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
case $kind in
    release) args+=(-DCMAKE_BUILD_TYPE=Release -DWAVOR_TESTS=OFF -DWAVOR_BENCH=ON) ;;
    asan)    args+=(-DCMAKE_BUILD_TYPE=Debug -DWAVOR_TESTS=ON -DWAVOR_BENCH=ON -DWAVOR_SANITIZE=ON -DWAVOR_WERROR=ON "${lines[@]}") ;;
    tsan)    args+=(-DCMAKE_BUILD_TYPE=Debug -DWAVOR_TESTS=ON -DWAVOR_BENCH=OFF -DWAVOR_SANITIZE_THREAD=ON -DWAVOR_WERROR=ON "${lines[@]}") ;;
    fuzz)    args+=(-DCMAKE_BUILD_TYPE=Debug -DWAVOR_TESTS=OFF -DWAVOR_BENCH=OFF -DWAVOR_FUZZ=ON -DWAVOR_WERROR=ON
                    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
mkdir -p "$dir"
log=$dir/configure.log
if ! cmake "${args[@]}" >"$log" 2>&1 || [[ ! -f $dir/build.ninja ]]; then
    cat "$log" >&2
    echo "configure.sh: configuring $dir failed (output above, also in $log)" >&2
    exit 1
fi
