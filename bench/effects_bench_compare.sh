#!/usr/bin/env bash
# bench/effects_bench_compare.sh — the dynamics processor, reverb and echo (filter_bench, types
# 25, 23 and 53) against "ffmpeg -af acompressor", "sox -D reverb" and "sox -D echo" on DUR
# seconds of stereo 44.1 kHz audio, on three inputs: music-like tones (16-bit), and music with
# pink noise at 16 and at 24 bits. Each side is a whole process reading the same WAV and writing a
# WAV of the input's bits; the sides run in turn, a warm-up round and RUNS counted rounds, median
# and spread (see compare_common.sh). Prints CPU time (the main figure), wall time, times faster
# than real time and the peer's CPU time over ours.
# usage: bench/effects_bench_compare.sh [path/to/filter_bench]   (DUR=600, RUNS=5 by default)
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh"

own_input() {
    sox -n -r 44100 -c 2 -b 16 "$1" synth "$dur" sine 220 sine 330 synth "$dur" sine amod 3 50 \
        synth "$dur" sine mix 440 gain -6
}

ours_dynamics() { timed "$bench" 25 - "$in" "$work/o.wav" --params -200,20,40,50,0,0,0,-700,10,0,4000; }
ffmpeg_acompressor() {
    timed ffmpeg -v error -y -i "$in" -af acompressor=threshold=0.1:ratio=4:attack=5:release=200 \
        -c:a "$pcm" "$work/p.wav"
}
ours_reverb() { timed "$bench" 23 - "$in" "$work/o.wav" --params 50,55,1,1,50,0,0,0,0,0,0; }
sox_reverb() { timed sox -D "$in" "$work/p.wav" reverb 50; }
ours_echo() { timed "$bench" 53 - "$in" "$work/o.wav" --params 3000,50,6000,30,50,20,0,0,0,0,0; }
sox_echo() { timed sox -D "$in" "$work/p.wav" echo 0.8 0.9 300 0.5 600 0.3; }

compare() {
    time_sides ours_dynamics ffmpeg_acompressor
    show ours_dynamics "dynamics: ours (-20 dB, 4:1, 5 ms, 0.2 s)"
    show ffmpeg_acompressor "dynamics: ffmpeg acompressor (the same)" ours_dynamics
    time_sides ours_reverb sox_reverb
    show ours_reverb "reverb: ours (medium room, warm, 50 % wet)"
    show sox_reverb "reverb: sox -D reverb 50" ours_reverb
    time_sides ours_echo sox_echo
    show ours_echo "echo: ours (300 ms 0.5, 600 ms 0.3, 20 % fb)"
    show sox_echo "echo: sox -D echo 0.8 0.9 300 0.5 600 0.3" ours_echo
}
each_input compare
