#!/usr/bin/env bash
# bench/tempo_clean_bench_compare.sh — two timings over DUR seconds (600) of stereo 44.1 kHz
# audio, on three inputs (music-like tones, 16-bit, and music with pink noise at 16 and at 24
# bits), every side a whole process on the same input file writing its own output of the
# input's bits; the sides run in turn, a warm-up round and RUNS counted rounds, median and spread
# (see compare_common.sh), CPU time (user + sys) the main figure, wall time beside it:
#  - stretch x1.25 (the length; pitch kept): ours (filter_bench, type 35, SoundTouch engine)
#    against "soundstretch -tempo=-20" and "sox -D tempo 0.8";
#  - EZ Clean (filter_bench, type 49) against "ffmpeg -af adeclick,afftdn,bandreject" on the music
#    with clicks, noise (white hiss on the tones, the pink noise on the music) and 60 Hz hum, with
#    the SNR of each output against the clean music.
# usage: bench/tempo_clean_bench_compare.sh [path/to/filter_bench]
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh"

rms() { sox "$1" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
# SNR of $2 against clean $1 in dB over the middle of the file (1 s off each end); $3: delay
# of $2 in samples.
snr() {
    sox "$1" "$work/c.wav" trim 1 "$((dur - 2))"
    sox "$2" "$work/t.wav" trim "$((44100 + ${3:-0}))s" "$((dur - 2))"
    sox -m -v 1 "$work/c.wav" -v -1 "$work/t.wav" "$work/d.wav"
    awk -v s="$(rms "$work/c.wav")" -v n="$(rms "$work/d.wav")" \
        'BEGIN { printf "%.2f", 20 * log(s / (n + 1e-12)) / log(10) }'
}

own_input() {
    sox -n -r 44100 -c 2 -b 16 "$1" synth "$dur" sine 220 sine 330 synth "$dur" \
        sine amod 3 50 synth "$dur" sine mix 440 gain -10
}

ours_stretch() { timed "$bench" 35 - "$in" "$work/o.wav" --params 1250,0,500,0; }
soundstretch_side() { timed soundstretch "$in" "$work/ss.wav" -tempo=-20; }
sox_tempo() { timed sox -D "$in" "$work/st.wav" tempo 0.8; }

# The clean music and the noise on it: the tones and white hiss, or the music and its pink noise
# (at the input's bits).
clean_and_noise() {
    if [[ $input != own ]]; then
        music_clean "$work/music.wav" "$dur" "$bits"
        pink_noise "$work/hiss.wav" "$dur" "$bits"
    else
        own_input "$work/music.wav"
        sox -n -r 44100 -c 2 -b 16 "$work/hiss.wav" synth "$dur" whitenoise gain -40
    fi
}

chain="adeclick,afftdn=nr=12,bandreject=f=60:width_type=h:w=4"
ours_ezclean() { timed "$bench" 49 - "$work/damaged.wav" "$work/ours.wav" --params 500,600,20,1; }
ffmpeg_chain() { timed ffmpeg -nostdin -v error -y -i "$work/damaged.wav" -af "$chain" -c:a "$pcm" "$work/ff.wav"; }

compare() {
    time_sides ours_stretch soundstretch_side sox_tempo
    echo "== stretch x1.25 ($dur s stereo 44.1 kHz)"
    show ours_stretch "ours (stretch, SoundTouch)"
    show soundstretch_side "soundstretch -tempo=-20" ours_stretch
    show sox_tempo "sox -D tempo 0.8" ours_stretch

    # One second of clicks (a handful of short bursts in each channel), repeated.
    python3 "$(dirname "$0")/make_clicks.py" "$work/click1.raw"
    sox -r 44100 -c 2 -b 16 -e signed "$work/click1.raw" "$work/clicks.wav" repeat "$((dur - 1))"
    clean_and_noise
    sox -n -r 44100 -c 2 -b 16 "$work/hum.wav" synth "$dur" sine 60 gain -32
    sox -m -v 1 "$work/music.wav" -v 1 "$work/clicks.wav" -v 1 "$work/hiss.wav" -v 1 "$work/hum.wav" \
        -b "$bits" "$work/damaged.wav"
    time_sides ours_ezclean ffmpeg_chain
    echo "== EZ Clean against an ffmpeg chain ($dur s stereo 44.1 kHz)"
    echo "input SNR $(snr "$work/music.wav" "$work/damaged.wav") dB"
    echo "$(show ours_ezclean "ours (EZ Clean 50/60/20, 60 Hz)")   SNR $(snr "$work/music.wav" "$work/ours.wav") dB"
    echo "$(show ffmpeg_chain "ffmpeg $chain" ours_ezclean)   SNR $(snr "$work/music.wav" "$work/ff.wav") dB"
}
each_input compare
