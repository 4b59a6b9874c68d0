#!/usr/bin/env bash
# bench/filter_bench_compare.sh — the continuous noise filter (filter_bench, type 8) against
# "sox noisered" and "ffmpeg -af afftdn" on generated damage: clean music-like and speech-like
# material (stereo 44.1 kHz, 16-bit, DUR seconds after a 2 s silent lead-in) plus white noise.
# Reports, per tool and material, the time, times faster than real time, and the SNR of the
# output against the clean signal (after the lead-in, to one second before the end). Each peer
# is tried at several settings and its best SNR is reported. afftdn delays its output by 25 ms
# (1102 samples at 44.1 kHz); its output is compared with that delay taken out.
# usage: bench/filter_bench_compare.sh [path/to/filter_bench]   (DUR=600 by default)
set -euo pipefail
bench=${1:-build/release/bench/filter_bench}
dur=${DUR:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
rms() { sox "$1" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
# SNR of $2 against clean $1 in dB, from the end of the lead-in; $3: delay of $2 in samples.
snr() {
    sox "$1" "$work/c.wav" trim 2 "$((dur - 1))"
    sox "$2" "$work/t.wav" trim "$((88200 + ${3:-0}))s" "$((dur - 1))"
    sox -m -v 1 "$work/c.wav" -v -1 "$work/t.wav" "$work/d.wav"
    awk -v s="$(rms "$work/c.wav")" -v n="$(rms "$work/d.wav")" \
        'BEGIN { printf "%.2f", 20 * log(s / (n + 1e-12)) / log(10) }'
}
report() {  # tool material seconds snr
    awk -v t="$1" -v m="$2" -v e="$3" -v s="$4" -v d="$dur" \
        'BEGIN { printf "%-28s %-7s %8.2f s %8.1f x real time   SNR %6.2f dB\n", t, m, e, (d + 2) / e, s }'
}

sox -n -r 44100 -c 2 -b 16 "$work/music.wav" synth "$dur" sine 220 sine 330 synth "$dur" sine amod 3 50 \
    synth "$dur" sine mix 440 gain -10 pad 2 0
sox -n -r 44100 -c 2 -b 16 "$work/speech.wav" synth "$dur" sine 120-400 sine 130-380 synth "$dur" \
    square amod 4 100 tremolo 2.5 90 gain -14 pad 2 0
sox -n -r 44100 -c 2 -b 16 "$work/noise.wav" synth "$((dur + 2))" whitenoise gain -36

for material in music speech; do
    clean=$work/$material.wav
    noisy=$work/$material-noisy.wav
    sox -m -v 1 "$clean" -v 1 "$work/noise.wav" "$noisy"
    printf "%-28s %-7s %38s SNR %6.2f dB\n" "input (no processing)" "$material" "" "$(snr "$clean" "$noisy")"

    t0=$(now)
    "$bench" 8 - "$noisy" "$work/ours.wav" --params 20,500,100,8192,50,11,0,1,0,0,0 \
        --noise 0.2 1.8 >/dev/null
    t1=$(now)
    report "ours (continuous noise)" "$material" "$(echo "$t1 - $t0" | bc)" \
        "$(snr "$clean" "$work/ours.wav")"

    sox "$noisy" -n trim 0.2 1.6 noiseprof "$work/profile"
    best=-999; bestt=0; bestset=
    for amount in 0.05 0.1 0.2 0.3 0.5; do
        t0=$(now)
        sox "$noisy" "$work/sox.wav" noisered "$work/profile" "$amount"
        t1=$(now)
        s=$(snr "$clean" "$work/sox.wav")
        if awk -v a="$s" -v b="$best" 'BEGIN { exit !(a > b) }'; then
            best=$s; bestt=$(echo "$t1 - $t0" | bc); bestset=$amount
        fi
    done
    report "sox noisered $bestset" "$material" "$bestt" "$best"

    best=-999; bestt=0; bestset=
    for setting in nr=12:nf=-40 nr=20:nf=-40 nr=30:nf=-40 nr=40:nf=-40 nr=20:nf=-40:tn=1 nr=30:nf=-45; do
        t0=$(now)
        ffmpeg -v error -y -i "$noisy" -af "afftdn=$setting" -c:a pcm_s16le "$work/ff.wav"
        t1=$(now)
        s=$(snr "$clean" "$work/ff.wav" 1102)
        if awk -v a="$s" -v b="$best" 'BEGIN { exit !(a > b) }'; then
            best=$s; bestt=$(echo "$t1 - $t0" | bc); bestset=$setting
        fi
    done
    report "ffmpeg afftdn $bestset" "$material" "$bestt" "$best"
done
