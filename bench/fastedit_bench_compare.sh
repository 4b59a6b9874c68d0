#!/usr/bin/env bash
# bench/fastedit_bench_compare.sh — rendering a fast-edit session of 50 queued edits (cuts and
# pastes spread over the recording) into a new WAV against cp of the recording followed by sync
# of the copy (the render puts its new file on the disk before it renames it in), over DUR
# seconds (3600 by default) of stereo 44.1 kHz audio, on three inputs: pink noise with a tone
# (16-bit), and music with pink noise at 16 and at 24 bits; then the time of one queued cut
# beside the same cut made in place. The edits are queued first, in a process of their own (a
# user queues them over time, then saves): the timed process opens the saved session and renders
# it. Each side is a whole process; the sides run in turn, a warm-up round and RUNS counted
# rounds, median and spread (see compare_common.sh). Prints CPU time (the main figure), wall
# time, and the peer's time over ours; beside them the start-up of our process alone (the
# libraries it loads, timed the same way) and the render's own time inside the process.
# usage: bench/fastedit_bench_compare.sh [path/to/fastedit_bench]
set -euo pipefail
DUR=${DUR:-3600}
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/fastedit_bench}"

own_input() { sox -D -n -r 44100 -c 2 -b 16 "$1" synth "$dur" pinknoise synth "$dur" sine mix 440 gain -12; }

ours_render() { timed "$bench" render "$in" "$work/ours.wav"; }
cp_sync() { timed cp "$in" "$work/copy.wav" && timed sync "$work/copy.wav"; }
ours_start() { timed "$bench" start; }

compare() {
    "$bench" peaks "$in"     # the display builds it when the file opens: not part of a render
    "$bench" queue "$in" 50  # the edits, queued before the Save: not part of a render
    time_sides ours_render cp_sync ours_start
    show ours_render "ours, render of 50 queued edits"
    show cp_sync "cp of the recording, then sync of the copy" ours_render
    show ours_start "ours, process start-up alone"
    awk -v o="${wall[ours_render]}" -v c="${wall[cp_sync]}" \
        'BEGIN { printf "wall time ours / cp + sync: %.2f (goal: within 1.3)\n", o / c }'
    "$bench" render "$in" "$work/ours.wav"
    "$bench" drop "$in"
    "$bench" cut "$in"
    rm -f "$work/ours.wav" "$work/copy.wav"
}
each_input compare
