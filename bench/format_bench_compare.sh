#!/usr/bin/env bash
# bench/format_bench_compare.sh — sample-rate conversion 44.1 -> 48 kHz at the best quality
# (format_bench rate) against "sox ... rate -v 48000", and WAV -> MP3 at 128 kbit/s
# (format_bench mp3, the encoder library route) against the lame program, over DUR seconds
# (600 by default) of generated stereo 44.1 kHz 16-bit audio. Reports each tool's time, how
# many times faster than real time it ran and the ratio between ours and the other tool.
# usage: bench/format_bench_compare.sh [path/to/format_bench]
set -euo pipefail
bench=${1:-build/release/bench/format_bench}
dur=${DUR:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
report() {  # tool seconds
    awk -v t="$1" -v e="$2" -v d="$dur" \
        'BEGIN { printf "%-44s %8.2f s %8.1f x real time\n", t, e, d / e }'
}

sox -D -n -r 44100 -c 2 -b 16 "$work/in.wav" synth "$dur" pinknoise synth "$dur" sine mix 440 gain -12

t0=$(now)
"$bench" rate "$work/in.wav" "$work/ours48.wav" 48000 >/dev/null
ours_rate=$(elapsed "$t0" "$(now)")
report "ours, 44.1 -> 48 kHz, best quality" "$ours_rate"

t0=$(now)
sox "$work/in.wav" "$work/sox48.wav" rate -v 48000
sox_rate=$(elapsed "$t0" "$(now)")
report "sox rate -v 48000" "$sox_rate"

t0=$(now)
"$bench" mp3 "$work/in.wav" "$work/ours.mp3" 128 >/dev/null
ours_mp3=$(elapsed "$t0" "$(now)")
report "ours, MP3 128 kbit/s (libmp3lame)" "$ours_mp3"

t0=$(now)
lame --quiet -b 128 --cbr "$work/in.wav" "$work/lame.mp3"
lame_mp3=$(elapsed "$t0" "$(now)")
report "lame -b 128 --cbr" "$lame_mp3"

echo "output lengths (s): ours48 $(soxi -D "$work/ours48.wav"), sox48 $(soxi -D "$work/sox48.wav")"
awk -v o="$ours_rate" -v s="$sox_rate" -v m="$ours_mp3" -v l="$lame_mp3" 'BEGIN {
    printf "rate conversion: ours takes %.2fx the time of sox\n", o / s
    printf "MP3 encoding: ours takes %.2fx the time of lame\n", m / l
}'
