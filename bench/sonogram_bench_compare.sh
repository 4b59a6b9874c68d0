#!/usr/bin/env bash
# bench/sonogram_bench_compare.sh — the spectrogram of DUR seconds (600 by default) of stereo
# 44.1 kHz audio drawn into a 1600 x 400 PNG, on three inputs: pink noise with a tone (16-bit),
# and music with pink noise at 16 and at 24 bits. spectrogram_bench (a waveform pane's
# spectrogram, channels averaged, one Hann-windowed FFT of 4096 or 65536 points per column)
# against "sox ... -n remix - spectrogram -x 1600 -y 400 -r" (channels mixed to one, Hann window,
# 798-point DFTs stepped over every sample and averaged per column: sox ties its DFT size to the
# image height, and a height whose DFT size is not a power of two takes its slow path, so sox at
# -y 513 (1024-point DFTs, a 1600 x 513 image) is timed as well). Each side is a whole process
# reading the same WAV and writing its own PNG, both deflated at zlib's default level; the sides
# run in turn, a warm-up round and RUNS counted rounds, median and spread (see
# compare_common.sh). The wave's peak file, which the program makes when it opens a file, is made
# once before the timing. Prints CPU time (the main figure), wall time, times faster than real
# time and sox's CPU time over ours.
# usage: bench/sonogram_bench_compare.sh [path/to/spectrogram_bench]
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/spectrogram_bench}"
export QT_QPA_PLATFORM=offscreen

width=1600 height=400
own_input() { sox -D -n -r 44100 -c 2 -b 16 "$1" synth "$dur" pinknoise synth "$dur" sine mix 440 gain -12; }

ours_4096() { timed "$bench" "$in" "$work/ours4096.png" "$width" "$height" 4096; }
ours_65536() { timed "$bench" "$in" "$work/ours65536.png" "$width" "$height" 65536; }
sox_side() { timed sox "$in" -n remix - spectrogram -x "$width" -y "$height" -r -o "$work/sox.png"; }
sox_513() { timed sox "$in" -n remix - spectrogram -x "$width" -y 513 -r -o "$work/sox513.png"; }

compare() {
    "$bench" "$in" "$work/warm.png" "$width" "$height" 4096 >/dev/null
    time_sides ours_4096 ours_65536 sox_side sox_513
    show ours_4096 "ours, FFT 4096"
    show ours_65536 "ours, FFT 65536"
    show sox_side "sox spectrogram (vs FFT 4096)" ours_4096
    show sox_side "sox spectrogram (vs FFT 65536)" ours_65536
    show sox_513 "sox spectrogram -y 513 (vs FFT 4096)" ours_4096
    show sox_513 "sox spectrogram -y 513 (vs FFT 65536)" ours_65536
    echo "images: ours$(file -b "$work/ours4096.png" | cut -d, -f2) $(stat -c %s "$work/ours4096.png") bytes," \
        "sox$(file -b "$work/sox.png" | cut -d, -f2) $(stat -c %s "$work/sox.png") bytes"
}
each_input compare
