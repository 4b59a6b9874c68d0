#!/usr/bin/env bash
# bench/mpeg_bench_compare.sh — decoding DUR seconds (600 by default) of a stereo 128 kbit/s MP3
# (made by lame) to 16-bit PCM, on two inputs: pink noise with a sweep, and music with pink noise.
# Our decoder as the sample buffer reads a file ("mpeg_bench decode", Mp3Reader) against
# "mpg123 -s" and "ffmpeg -f s16le", every side a whole process writing its PCM to /dev/null; the
# sides run in turn, a warm-up round and RUNS counted rounds, median and spread (see
# compare_common.sh). Prints CPU time (the main figure), wall time, times faster than real time
# and the peer's CPU time over ours.
# usage: bench/mpeg_bench_compare.sh [path/to/mpeg_bench]
set -euo pipefail
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/mpeg_bench}"

own_input() { sox -D -n -r 44100 -c 2 -b 16 "$1" synth "$dur" pinknoise synth "$dur" sine mix 100-10000 gain -4; }

mp3=$work/in.mp3
ours() { timed "$bench" decode "$mp3" >/dev/null; }
mpg123_side() { timed mpg123 -q -s "$mp3" >/dev/null; }
ffmpeg_side() { timed ffmpeg -v error -i "$mp3" -f s16le - >/dev/null; }

compare() {
    lame --quiet -b 128 "$in" "$mp3"
    time_sides ours mpg123_side ffmpeg_side
    show ours "ours, mpeg_bench decode (Mp3Reader)"
    show mpg123_side "mpg123 -s" ours
    show ffmpeg_side "ffmpeg -f s16le" ours
}
each_input compare
