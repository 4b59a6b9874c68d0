#!/usr/bin/env bash
# bench/pass_hum_bench_compare.sh — the low-pass (type 19) and high-pass (type 12) filters and the
# harmonic reject filter (type 22) against "sox -D lowpass", "sox -D highpass" and three chained
# "ffmpeg -af bandreject" notches at 50/100/150 Hz, over DUR seconds (600 by default) of stereo
# 44.1 kHz audio, on three inputs: music-like tones with hiss and mains hum (16-bit), and music
# with pink noise at 16 and at 24 bits. The settings are those that spectral_bench finds best on
# the first (which also gives the SNRs); here only speed is compared. Each side is a whole process
# reading the same WAV and writing a WAV of the input's bits; the sides run in turn, a warm-up
# round and RUNS counted rounds, median and spread (see compare_common.sh). Prints CPU time (the
# main figure), wall time, times faster than real time and the peer's CPU time over ours.
# usage: bench/pass_hum_bench_compare.sh [path/to/filter_bench]
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh"

own_input() {
    sox -n -r 44100 -c 2 -b 16 "$work/music.wav" synth "$dur" sine 220 sine 330 synth "$dur" sine amod 3 50 \
        synth "$dur" sine mix 440 gain -10
    sox -n -r 44100 -c 2 -b 16 "$work/damage.wav" synth "$dur" whitenoise gain -36 \
        synth "$dur" sine mix 50 gain -6 synth "$dur" sine mix 100 synth "$dur" sine mix 150 gain -12
    sox -m -v 1 "$work/music.wav" -v 1 "$work/damage.wav" "$1"
    rm -f "$work/music.wav" "$work/damage.wav"
}

ours_lowpass() { timed "$bench" 19 - "$in" "$work/o.wav" --params 1,5000; }
sox_lowpass() { timed sox -D "$in" "$work/p.wav" lowpass 5000; }
ours_highpass() { timed "$bench" 12 - "$in" "$work/o.wav" --params 1,120; }
sox_highpass() { timed sox -D "$in" "$work/p.wav" highpass 120; }
ours_harmonic() { timed "$bench" 22 - "$in" "$work/o.wav" --params 500,40,3,1,1; }
ffmpeg_bandreject() {
    timed ffmpeg -v error -y -i "$in" -af "bandreject=f=50:width_type=h:w=1,bandreject=f=100:width_type=h:w=0.5,bandreject=f=150:width_type=h:w=0.2" \
        -c:a "$pcm" "$work/p.wav"
}

compare() {
    time_sides ours_lowpass sox_lowpass
    show ours_lowpass "low-pass: ours, 5 kHz, second order"
    show sox_lowpass "low-pass: sox -D lowpass 5000" ours_lowpass
    time_sides ours_highpass sox_highpass
    show ours_highpass "high-pass: ours, 120 Hz, second order"
    show sox_highpass "high-pass: sox -D highpass 120" ours_highpass
    time_sides ours_harmonic ffmpeg_bandreject
    show ours_harmonic "harmonic reject: ours, 50 Hz, 40 dB, to the 3rd"
    show ffmpeg_bandreject "harmonic reject: ffmpeg bandreject x3" ours_harmonic
}
each_input compare
