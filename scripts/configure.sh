#!/usr/bin/env bash
# Configures build/<kind>: "release" (the program and benchmarks), "asan" (tests with
# AddressSanitizer and UndefinedBehaviorSanitizer), "tsan" (tests with ThreadSanitizer) or
# "fuzz" (libFuzzer targets, built with clang). A tree is configured again until a configure
# has written its build.ninja, so a configure that failed once (a package still missing) does
# not leave a tree that no later build can use; a failed configure prints CMake's output.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=$1
dir=build/$kind
[[ -f $dir/build.ninja ]] && exit 0
args=(-G Ninja -S . -B "$dir")
command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
case $kind in
    release) args+=(-DCMAKE_BUILD_TYPE=Release -DWAVOR_TESTS=OFF -DWAVOR_BENCH=ON) ;;
    asan)    args+=(-DCMAKE_BUILD_TYPE=Debug -DWAVOR_TESTS=ON -DWAVOR_BENCH=OFF -DWAVOR_SANITIZE=ON) ;;
    tsan)    args+=(-DCMAKE_BUILD_TYPE=Debug -DWAVOR_TESTS=ON -DWAVOR_BENCH=OFF -DWAVOR_SANITIZE_THREAD=ON) ;;
    fuzz)    args+=(-DCMAKE_BUILD_TYPE=Debug -DWAVOR_TESTS=OFF -DWAVOR_BENCH=OFF -DWAVOR_FUZZ=ON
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
