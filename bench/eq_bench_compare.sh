#!/usr/bin/env bash
# bench/eq_bench_compare.sh — the 10-band graphic equaliser (filter_bench, type 20) and the
# 30-band one (type 51) against "ffmpeg -af superequalizer" and ten chained "sox -D ... equalizer"
# effects, over DUR seconds (600 by default) of stereo 44.1 kHz audio, on three inputs: pink noise
# with a tone (16-bit), and music with pink noise at 16 and at 24 bits. Each side is a whole
# process reading the same WAV and writing a WAV of the input's bits; the sides run in turn, a
# warm-up round and RUNS counted rounds, median and spread (see compare_common.sh). Prints CPU
# time (the main figure), wall time, times faster than real time and each peer's CPU time over
# our 10-band equaliser's and our 30-band one's.
# usage: bench/eq_bench_compare.sh [path/to/filter_bench]
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh"

own_input() { sox -n -r 44100 -c 2 -b 16 "$1" synth "$dur" pinknoise synth "$dur" sine mix 440 gain -12; }

mkdir -p "$work/preset"
{
    echo "[GraphicEQ30]"
    printf "Amp="; for i in $(seq 1 31); do printf "%s," "$(echo "e(l(10)*($((i % 7 - 3)))/20)" | bc -l)"; done; echo
} > "$work/preset/eq30.pst"

# Ten octave bands from 31.25 Hz: slider positions (50 flat) and about the same lifts in dB.
ours10() { timed "$bench" 20 - "$in" "$work/o10.wav" --params 30,40,50,60,70,50,40,30,60,45,50; }
ours30() { timed "$bench" 51 "$work/preset/eq30.pst" "$in" "$work/o30.wav"; }
ffmpeg_superequalizer() {
    timed ffmpeg -v error -y -i "$in" -af \
        "superequalizer=1b=2.5:2b=1.6:3b=1.6:4b=1:5b=1:6b=0.6:7b=0.6:8b=1:9b=1.6:10b=1.6:11b=2.5:12b=1:13b=0.6:14b=0.6:15b=0.8:16b=0.8:17b=1:18b=1" \
        -c:a "$pcm" "$work/ff.wav"
}
sox_equalizers() {
    timed sox -D "$in" "$work/sox.wav" equalizer 31.25 1o 6.8 equalizer 62.5 1o 3.5 \
        equalizer 250 1o -3.5 equalizer 500 1o -6.2 equalizer 2000 1o 3.5 equalizer 4000 1o 6.8 \
        equalizer 8000 1o -3.5 equalizer 16000 1o 1.7 equalizer 1000 1o 0 equalizer 125 1o 0
}

compare() {
    time_sides ours10 ours30 ffmpeg_superequalizer sox_equalizers
    show ours10 "ours, 10-band graphic EQ"
    show ours30 "ours, 30-band graphic EQ"
    show ffmpeg_superequalizer "ffmpeg superequalizer (18 bands)" ours10
    show sox_equalizers "sox -D, ten chained equalizer effects" ours10
    awk -v o="${cpu[ours30]}" -v f="${cpu[ffmpeg_superequalizer]}" -v s="${cpu[sox_equalizers]}" \
        'BEGIN { printf "30-band: peer/ours %.2f (superequalizer), %.2f (sox)\n", f / o, s / o }'
}
each_input compare
