#!/usr/bin/env bash
# bench/mpeg_bench_compare.sh — decoding DUR seconds (600 by default) of a stereo 128 kbit/s MP3
# (made by sox and lame) to 16-bit PCM: our decoder as the sample buffer reads a file
# ("mpeg_bench decode", Mp3Reader) against "mpg123 -s" and "ffmpeg -f s16le", every side a whole
# process writing its PCM to /dev/null; the sides run in turn, best of RUNS rounds (see
# compare_common.sh). Prints CPU time (the main figure), wall time, times faster than real time
# and the peer's CPU time over ours.
# usage: bench/mpeg_bench_compare.sh [path/to/mpeg_bench]
set -euo pipefail
# Sets bench, dur, runs and work (removed on exit); defines time_sides and show.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/mpeg_bench}"

mp3=$work/in.mp3
sox -D -n -r 44100 -c 2 -b 16 "$work/in.wav" synth "$dur" pinknoise synth "$dur" sine mix 100-10000 gain -4
lame --quiet -b 128 "$work/in.wav" "$mp3"

ours() { "$bench" decode "$mp3" >/dev/null; }
mpg123_side() { mpg123 -q -s "$mp3" >/dev/null; }
ffmpeg_side() { ffmpeg -v error -i "$mp3" -f s16le - >/dev/null; }

time_sides ours mpg123_side ffmpeg_side
show ours "ours, mpeg_bench decode (Mp3Reader)"
show mpg123_side "mpg123 -s" ours
show ffmpeg_side "ffmpeg -f s16le" ours
