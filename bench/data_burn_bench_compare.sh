#!/usr/bin/env bash
# bench/data_burn_bench_compare.sh — the data disc burner against xorriso's mkisofs emulation on
# the same tree of FILES (20,000) small files in folders of 100: "data_burn_bench burn" (Add
# Folder into the libisofs layout, then the burning thread writing to a stdio: drive) against
# "xorriso -as mkisofs -J" writing an image of the tree. Each side is a whole process; the sides
# run in turn, a warm-up round and RUNS counted rounds, median and spread (see compare_common.sh;
# no audio input, so INPUTS does not apply). Prints CPU time (the main figure),
# wall time and the peer's CPU time over ours.
# usage: bench/data_burn_bench_compare.sh [path/to/data_burn_bench]
set -euo pipefail
# Sets bench, dur, runs and work (removed on exit); defines time_sides and show.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/data_burn_bench}"

tree=$work/tree
"$bench" tree "$tree" "${FILES:-20000}"
echo "tree: $(find "$tree" -type f | wc -l) files, $(du -sm "$tree" | cut -f1) MB"

ours() { rm -f "$work/ours.iso"; timed "$bench" burn "$tree" "$work/ours.iso"; }
xorriso_side() { rm -f "$work/peer.iso"; timed xorriso -as mkisofs -J -quiet -o "$work/peer.iso" "$tree"; }

time_sides ours xorriso_side
# Times faster than real time mean nothing here: "dur" only fills the column.
show ours "ours, Add Folder + burn to stdio:"
show xorriso_side "xorriso -as mkisofs -J" ours
echo "images: ours $(stat -c %s "$work/ours.iso") bytes, xorriso $(stat -c %s "$work/peer.iso") bytes"
