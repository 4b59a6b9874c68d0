#!/usr/bin/env bash
# bench/extract_bench_compare.sh — the sound track of a DUR-second (600 by default) 1280x720
# video written as a wave file: extract_bench (Extract Audio's own route) against
# "ffmpeg -vn -f wav", for H.264 video with AAC sound (MPEG-TS) and MPEG-2 video with MP2 sound
# (MPEG-PS), both with stereo 48 kHz sound, on two inputs for the sound: a tone, and music with
# pink noise (the same video streams carry each). (The program opens AVI, ASF, MPEG program and
# transport streams; an MP4 file is refused.) Each side is a whole process reading the same file
# and writing its own WAV; the sides run in turn, a warm-up round and RUNS counted rounds, median
# and spread (see compare_common.sh). Prints CPU time (the main figure), wall time, times faster
# than real time and the peer's CPU time over ours, then checks that both sides wrote the same
# number of samples.
# usage: bench/extract_bench_compare.sh [path/to/extract_bench]
set -euo pipefail
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/extract_bench}"

own_input() { sox -n -r 48000 -c 2 -b 16 "$1" synth "$dur" sine 440 gain -18; }

# The two videos' picture streams, made once; each input's sound is put beside them.
ffmpeg -v error -y -threads 2 -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$dur" \
    -c:v libx264 -preset veryfast -b:v 4M -f mpegts "$work/h264-video.ts"
ffmpeg -v error -y -threads 2 -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$dur" \
    -c:v mpeg2video -b:v 6M -f mpeg "$work/mpeg2-video.mpg"

with_sound() {  # with_sound VIDEO OUT AUDIO-CODEC-ARGS...: the video with $in as its sound
    local video=$1 out=$2
    shift 2
    ffmpeg -v error -y -i "$video" -i "$in" -map 0:v -map 1:a -c:v copy -ar 48000 -ac 2 "$@" "$out"
}
h264=$work/h264.ts
mpeg2=$work/mpeg2.mpg

ours_h264() { timed "$bench" "$h264" "$work/ours_h264.wav"; }
ffmpeg_h264() { timed ffmpeg -v error -y -i "$h264" -vn -f wav "$work/ffmpeg_h264.wav"; }
ours_mpeg2() { timed "$bench" "$mpeg2" "$work/ours_mpeg2.wav"; }
ffmpeg_mpeg2() { timed ffmpeg -v error -y -i "$mpeg2" -vn -f wav "$work/ffmpeg_mpeg2.wav"; }

compare() {
    with_sound "$work/h264-video.ts" "$h264" -c:a aac -b:a 192k -f mpegts
    with_sound "$work/mpeg2-video.mpg" "$mpeg2" -c:a mp2 -b:a 192k -f mpeg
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
}
each_input compare
