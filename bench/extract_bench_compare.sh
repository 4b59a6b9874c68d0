#!/usr/bin/env bash
# bench/extract_bench_compare.sh — the sound track of a DUR-second (600 by default) 1280x720
# video written as a wave file: extract_bench (Extract Audio's own route) against
# "ffmpeg -vn -f wav", for H.264 video with AAC sound (MPEG-TS) and MPEG-2 video with MP2 sound
# (MPEG-PS), both with stereo 48 kHz sound. (The program opens AVI, ASF, MPEG program and
# transport streams; an MP4 file is refused.) Each side is a whole process reading the same file
# and writing its own WAV; the sides run in turn, best of RUNS rounds (see compare_common.sh).
# Prints CPU time (the main figure), wall time, times faster than real time and the peer's CPU
# time over ours, then checks that both sides wrote the same number of samples.
# usage: bench/extract_bench_compare.sh [path/to/extract_bench]
set -euo pipefail
# Sets bench, dur, runs and work (removed on exit); defines time_sides and show.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/extract_bench}"

make_video() {  # make_video OUT VIDEO-CODEC-ARGS... -- AUDIO-CODEC-ARGS...
    local out=$1
    shift
    ffmpeg -v error -y -threads 2 -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$dur" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$dur" -ac 2 "$@" "$out"
}
h264=$work/h264.ts
mpeg2=$work/mpeg2.mpg
make_video "$h264" -c:v libx264 -preset veryfast -b:v 4M -c:a aac -b:a 192k -f mpegts
make_video "$mpeg2" -c:v mpeg2video -b:v 6M -c:a mp2 -b:a 192k -f mpeg

ours_h264() { "$bench" "$h264" "$work/ours_h264.wav"; }
ffmpeg_h264() { ffmpeg -v error -y -i "$h264" -vn -f wav "$work/ffmpeg_h264.wav"; }
ours_mpeg2() { "$bench" "$mpeg2" "$work/ours_mpeg2.wav"; }
ffmpeg_mpeg2() { ffmpeg -v error -y -i "$mpeg2" -vn -f wav "$work/ffmpeg_mpeg2.wav"; }

echo "video files: H.264/AAC $(du -m "$h264" | cut -f1) MB, MPEG-2/MP2 $(du -m "$mpeg2" | cut -f1) MB"
time_sides ours_h264 ffmpeg_h264
show ours_h264 "ours, H.264/AAC 720p"
show ffmpeg_h264 "ffmpeg -vn -f wav" ours_h264
time_sides ours_mpeg2 ffmpeg_mpeg2
show ours_mpeg2 "ours, MPEG-2/MP2 720p"
show ffmpeg_mpeg2 "ffmpeg -vn -f wav" ours_mpeg2
for kind in h264 mpeg2; do
    echo "$kind samples: ours $(soxi -s "$work/ours_$kind.wav"), ffmpeg $(soxi -s "$work/ffmpeg_$kind.wav")"
done
