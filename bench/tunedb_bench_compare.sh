#!/usr/bin/env bash
# bench/tunedb_bench_compare.sh — the tune database file of 100,000 generated tunes (about 47 MB
# of XML, written once by "tunedb_bench make"): loading it ("tunedb_bench load", CTuneDb::Load)
# against "xmllint --noout", and loading and saving it ("tunedb_bench copy", CTuneDb::Load then
# CTuneDb::Save) against "xmllint --output", which parses and writes it. Every side is a whole
# process on the same file; the sides run in turn, a warm-up round and RUNS counted rounds, median
# and spread (see compare_common.sh; no audio input, so INPUTS does not apply).
# Prints CPU time (the main figure), wall time and the peer's CPU time over ours.
# usage: bench/tunedb_bench_compare.sh [path/to/tunedb_bench]
set -euo pipefail
# Sets bench, dur, runs and work (removed on exit); defines time_sides and show.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/tunedb_bench}"
export QT_QPA_PLATFORM=offscreen

db=$work/OvTuneDb.xml
"$bench" make "$db"
echo "database: $(stat -c %s "$db") bytes"

ours_load() { timed "$bench" load "$db"; }
xmllint_load() { timed xmllint --noout "$db"; }
ours_copy() { timed "$bench" copy "$db" "$work/ours.xml"; }
xmllint_copy() { timed xmllint --output "$work/xmllint.xml" "$db"; }

time_sides ours_load xmllint_load ours_copy xmllint_copy
# Times faster than real time mean nothing here: "dur" only fills the column.
show ours_load "ours, load"
show xmllint_load "xmllint --noout" ours_load
show ours_copy "ours, load and save"
show xmllint_copy "xmllint --output (parse and write)" ours_copy
