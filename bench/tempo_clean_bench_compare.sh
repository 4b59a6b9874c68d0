#!/usr/bin/env bash
# bench/tempo_clean_bench_compare.sh — two timings over DUR seconds (600) of generated stereo
# 44.1 kHz 16-bit audio, each tool run as a whole process on the same input and output files,
# best of RUNS (3) by wall time, reported with that run's CPU time (user + sys):
#  - stretch x1.25 (the length; pitch kept): ours (filter_bench, type 35, SoundTouch engine)
#    against "soundstretch -tempo=-20" and "sox tempo 0.8";
#  - EZ Clean (filter_bench, type 49) against "ffmpeg -af adeclick,afftdn,bandreject" on music
#    with clicks, hiss and 60 Hz hum, with the SNR of each output against the clean music.
# usage: bench/tempo_clean_bench_compare.sh [path/to/filter_bench]
set -euo pipefail
bench=${1:-build/release/bench/filter_bench}
dur=${DUR:-600}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time of runs runs, with that run's user + sys: "wall cpu".
best_run() {
    local best="999999 0" line
    for ((i = 0; i < runs; ++i)); do
        /usr/bin/time -o "$work/time" -f "%e %U %S" "$@" >/dev/null 2>&1
        line=$(tail -1 "$work/time" | awk '{ printf "%.2f %.2f", $1, $2 + $3 }')
        if awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
    done
    echo "$best"
}
report() {  # tool "wall cpu" [extra]
    awk -v t="$1" -v w="${2%% *}" -v c="${2##* }" -v x="${3:-}" \
        'BEGIN { printf "%-34s wall %7.2f s  cpu %7.2f s  %s\n", t, w, c, x }'
}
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

sox -n -r 44100 -c 2 -b 16 "$work/music.wav" synth "$dur" sine 220 sine 330 synth "$dur" \
    sine amod 3 50 synth "$dur" sine mix 440 gain -10

echo "== stretch x1.25 ($dur s stereo 44.1 kHz; best of $runs)"
report "ours (stretch, SoundTouch)" "$(best_run "$bench" 35 - "$work/music.wav" "$work/o.wav" \
    --params 1250,0,500,0)"
report "soundstretch -tempo=-20" "$(best_run soundstretch "$work/music.wav" "$work/o.wav" -tempo=-20)"
report "sox tempo 0.8" "$(best_run sox "$work/music.wav" "$work/o.wav" tempo 0.8)"

# One second of clicks (a handful of short bursts in each channel), repeated.
python3 - "$work/click1.raw" <<'PY'
import random, struct, sys
random.seed(7)
frames = [[0, 0] for _ in range(44100)]
for _ in range(4):
    start, width, ch = random.randrange(100, 43000), random.randrange(1, 40), random.randrange(3)
    amp = random.uniform(6000, 16000)
    for i in range(width):
        v = int(amp * random.uniform(0.6, 1.0) * (1 if i % 2 else -1))
        for c in (0, 1):
            if ch in (c, 2):
                frames[start + i][c] = v
open(sys.argv[1], "wb").write(b"".join(struct.pack("<hh", *f) for f in frames))
PY
sox -r 44100 -c 2 -b 16 -e signed "$work/click1.raw" "$work/clicks.wav" repeat "$((dur - 1))"
sox -n -r 44100 -c 2 -b 16 "$work/hiss.wav" synth "$dur" whitenoise gain -40
sox -n -r 44100 -c 2 -b 16 "$work/hum.wav" synth "$dur" sine 60 gain -32
sox -m -v 1 "$work/music.wav" -v 1 "$work/clicks.wav" -v 1 "$work/hiss.wav" -v 1 "$work/hum.wav" \
    "$work/damaged.wav"

echo "== EZ Clean against an ffmpeg chain ($dur s stereo 44.1 kHz; best of $runs)"
echo "input SNR $(snr "$work/music.wav" "$work/damaged.wav") dB"
t=$(best_run "$bench" 49 - "$work/damaged.wav" "$work/ours.wav" --params 500,600,20,1)
report "ours (EZ Clean 50/60/20, 60 Hz)" "$t" "SNR $(snr "$work/music.wav" "$work/ours.wav") dB"
chain="adeclick,afftdn=nr=12,bandreject=f=60:width_type=h:w=4"
t=$(best_run ffmpeg -nostdin -y -i "$work/damaged.wav" -af "$chain" -c:a pcm_s16le "$work/ff.wav")
report "ffmpeg $chain" "$t" "SNR $(snr "$work/music.wav" "$work/ff.wav") dB"
