#!/usr/bin/env bash
# bench/format_bench_compare.sh — sample-rate conversion 44.1 -> 48 kHz at the best quality,
# keeping the bits (format_bench rate) against "sox -D ... rate -v 48000", and WAV -> MP3 at 128
# kbit/s (format_bench mp3, the encoder library route) against the lame program, and that MP3
# decoded into a WAV (format_bench wav, as opening an MP3 does) against mpg123 -w and ffmpeg, each
# writing a 16-bit WAV file as ours does (the same output: header and samples), over
# DUR seconds (600 by default) of stereo 44.1 kHz audio, on three inputs: pink noise with a tone
# (16-bit), and music with pink noise at 16 and at 24 bits (the rate only: the program's MP3
# encoder takes 16-bit files, and the decode's input is an MP3). Each side is a whole process
# reading the same file and writing its own file; the sides run in turn, a warm-up round and RUNS
# counted rounds, median and spread (see compare_common.sh). Prints CPU time (the main figure),
# wall time, times faster than real time and the peer's CPU time over ours.
# usage: bench/format_bench_compare.sh [path/to/format_bench]
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/format_bench}"

own_input() { sox -D -n -r 44100 -c 2 -b 16 "$1" synth "$dur" pinknoise synth "$dur" sine mix 440 gain -12; }

ours_rate() { timed "$bench" rate "$in" "$work/ours48.wav" 48000; }
sox_rate() { timed sox -D "$in" "$work/sox48.wav" rate -v 48000; }
ours_mp3() { timed "$bench" mp3 "$in" "$work/ours.mp3" 128; }
lame_mp3() { timed lame --quiet -b 128 --cbr "$in" "$work/lame.mp3"; }
ours_decode() { timed "$bench" wav "$work/lame.mp3" "$work/ours-dec.wav"; }
mpg123_decode() { timed mpg123 -q -w "$work/mpg123-dec.wav" "$work/lame.mp3"; }
ffmpeg_decode() { timed ffmpeg -nostdin -v error -y -i "$work/lame.mp3" "$work/ffmpeg-dec.wav"; }

compare() {
    time_sides ours_rate sox_rate
    show ours_rate "ours, 44.1 -> 48 kHz, best quality"
    show sox_rate "sox -D rate -v 48000" ours_rate
    echo "output lengths (s): ours48 $(soxi -D "$work/ours48.wav"), sox48 $(soxi -D "$work/sox48.wav")"
    if ((bits != 16)); then
        # The program's encoder takes 16-bit files only, and the decode's input is an MP3.
        echo "MP3 encoding and decoding: on the 16-bit inputs only"
        return
    fi
    time_sides ours_mp3 lame_mp3
    show ours_mp3 "ours, MP3 128 kbit/s (libmp3lame)"
    show lame_mp3 "lame -b 128 --cbr" ours_mp3
    time_sides ours_decode mpg123_decode ffmpeg_decode
    show ours_decode "ours, MP3 -> WAV"
    show mpg123_decode "mpg123 -w x.wav x.mp3" ours_decode
    show ffmpeg_decode "ffmpeg -i x.mp3 x.wav" ours_decode
    # The three decodes write the same kind of file: a 16-bit WAV of the MP3's rate and channels.
    local side file
    for side in ours mpg123 ffmpeg; do
        file=$work/$side-dec.wav
        echo "decoded by $side: $(soxi -t "$file"), $(soxi -b "$file")-bit, $(soxi -c "$file") ch," \
            "$(soxi -r "$file") Hz, $(soxi -D "$file") s"
    done
}
each_input compare
