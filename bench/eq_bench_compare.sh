#!/usr/bin/env bash
# bench/eq_bench_compare.sh — the 10-band graphic equaliser (filter_bench, type 20) and the
# 30-band one (type 51) against "ffmpeg -af superequalizer" and ten chained "sox ... equalizer"
# effects, over DUR seconds (600 by default) of generated stereo 44.1 kHz 16-bit audio. Reports
# each tool's time (best of RUNS runs of the whole command, 2 by default), how many times faster
# than real time it ran and our speed-up over it.
# usage: bench/eq_bench_compare.sh [path/to/filter_bench]
set -euo pipefail
# Sets bench, dur, runs and work (removed on exit); defines now and best_time.
source "$(dirname "$0")/compare_common.sh"
report() {  # tool seconds
    awk -v t="$1" -v e="$2" -v d="$dur" \
        'BEGIN { printf "%-44s %8.2f s %8.1f x real time\n", t, e, d / e }'
}

sox -n -r 44100 -c 2 -b 16 "$work/in.wav" synth "$dur" pinknoise synth "$dur" sine mix 440 gain -12

# Ten octave bands from 31.25 Hz: slider positions (50 flat) and about the same lifts in dB.
ours10=$(best_time "$bench" 20 - "$work/in.wav" "$work/ours10.wav" \
    --params 30,40,50,60,70,50,40,30,60,45,50)
report "ours, 10-band graphic EQ" "$ours10"

mkdir -p "$work/preset"
{
    echo "[GraphicEQ30]"
    printf "Amp="; for i in $(seq 1 31); do printf "%s," "$(echo "e(l(10)*($((i % 7 - 3)))/20)" | bc -l)"; done; echo
} > "$work/preset/eq30.pst"
ours30=$(best_time "$bench" 51 "$work/preset/eq30.pst" "$work/in.wav" "$work/ours30.wav")
report "ours, 30-band graphic EQ" "$ours30"

ff=$(best_time ffmpeg -v error -y -i "$work/in.wav" -af \
    "superequalizer=1b=2.5:2b=1.6:3b=1.6:4b=1:5b=1:6b=0.6:7b=0.6:8b=1:9b=1.6:10b=1.6:11b=2.5:12b=1:13b=0.6:14b=0.6:15b=0.8:16b=0.8:17b=1:18b=1" \
    -c:a pcm_s16le "$work/ff.wav")
report "ffmpeg superequalizer (18 bands)" "$ff"

sx=$(best_time sox "$work/in.wav" "$work/sox.wav" equalizer 31.25 1o 6.8 equalizer 62.5 1o 3.5 \
    equalizer 250 1o -3.5 equalizer 500 1o -6.2 equalizer 2000 1o 3.5 equalizer 4000 1o 6.8 \
    equalizer 8000 1o -3.5 equalizer 16000 1o 1.7 equalizer 1000 1o 0 equalizer 125 1o 0)
report "sox, ten chained equalizer effects" "$sx"

awk -v o="$ours10" -v o3="$ours30" -v f="$ff" -v s="$sx" 'BEGIN {
    printf "10-band: %.1fx faster than ffmpeg superequalizer, %.1fx faster than sox\n", f / o, s / o
    printf "30-band: %.1fx faster than ffmpeg superequalizer, %.1fx faster than sox\n", f / o3, s / o3
}'
