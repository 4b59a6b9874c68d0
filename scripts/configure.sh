#!/usr/bin/env bash
# Configures build/<kind> once: "release" (the program and benchmarks), "asan" (tests with
# AddressSanitizer and UndefinedBehaviorSanitizer), "tsan" (tests with ThreadSanitizer) or
# "fuzz" (libFuzzer targets, built with clang).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=$1
dir=build/$kind
[[ -f $dir/CMakeCache.txt ]] && exit 0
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
cmake "${args[@]}" >/dev/null
