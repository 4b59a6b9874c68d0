#!/usr/bin/env bash
# bench/effects_bench_compare.sh — the dynamics processor, reverb and echo (filter_bench, types
# 25, 23 and 53) against "ffmpeg -af acompressor", "sox reverb" and "sox echo" on DUR seconds of
# stereo 44.1 kHz 16-bit music-like material. Each tool reads and writes 16-bit WAV files; the
# wall time of the whole command is taken, best of RUNS runs. Prints time, times faster than
# real time and the peer's time over ours.
# usage: bench/effects_bench_compare.sh [path/to/filter_bench]   (DUR=600, RUNS=2 by default)
set -euo pipefail
# Sets bench, dur, runs and work (removed on exit); defines now and best_time.
source "$(dirname "$0")/compare_common.sh"
report() {  # effect tool seconds [ours-seconds]
    awk -v e="$1" -v t="$2" -v s="$3" -v o="${4:-}" -v d="$dur" 'BEGIN {
        printf "%-10s %-44s %8.2f s %7.0f x real time", e, t, s, d / s
        if (o != "") printf "   ours is %.2f x as fast", s / o
        printf "\n" }'
}

in=$work/music.wav
sox -n -r 44100 -c 2 -b 16 "$in" synth "$dur" sine 220 sine 330 synth "$dur" sine amod 3 50 \
    synth "$dur" sine mix 440 gain -6

ours=$(best_time "$bench" 25 - "$in" "$work/o.wav" --params -200,20,40,50,0,0,0,-700,10,0,4000)
report dynamics "ours (threshold -20 dB, 4:1, 5 ms, 0.2 s)" "$ours"
peer=$(best_time ffmpeg -v error -y -i "$in" \
    -af acompressor=threshold=0.1:ratio=4:attack=5:release=200 -c:a pcm_s16le "$work/p.wav")
report dynamics "ffmpeg acompressor (the same settings)" "$peer" "$ours"

ours=$(best_time "$bench" 23 - "$in" "$work/o.wav" --params 50,55,1,1,50,0,0,0,0,0,0)
report reverb "ours (medium room, warm, 50 % wet)" "$ours"
peer=$(best_time sox "$in" "$work/p.wav" reverb 50)
report reverb "sox reverb 50" "$peer" "$ours"

ours=$(best_time "$bench" 53 - "$in" "$work/o.wav" --params 3000,50,6000,30,50,20,0,0,0,0,0)
report echo "ours (300 ms 0.5, 600 ms 0.3, 20 % feedback)" "$ours"
peer=$(best_time sox "$in" "$work/p.wav" echo 0.8 0.9 300 0.5 600 0.3)
report echo "sox echo 0.8 0.9 300 0.5 600 0.3" "$peer" "$ours"
