#!/usr/bin/env bash
# bench/filter_bench_compare.sh — the continuous noise filter (filter_bench, type 8) against
# "sox -D noisered" and "ffmpeg -af afftdn" on generated damage, stereo 44.1 kHz, DUR seconds
# after a 2 s lead-in of the noise alone: on the script's own input, clean music-like tones and
# speech-like material plus white noise, at 16 bits ("own") and at 24 bits ("own24"); then music
# plus pink noise at 16 and at 24 bits ("music", "music24"; see INPUTS). The generated material
# is written undithered (sox -D), so that a 16-bit input holds exactly what was synthesised.
# Each side writes samples of the input's size.
# Each peer is first tried at several settings and kept at its best SNR against the clean signal
# (after the lead-in, to one second before the end); then ours (noise sampling included) and both
# peers at those settings are timed as whole processes on the same noisy WAV, in turn, a warm-up
# round and RUNS counted rounds, median and spread (see compare_common.sh). sox's noise profile is
# taken once, outside the timing, as ours samples its print inside. Prints CPU time (the main
# figure), wall time, times faster than real time, the peer's CPU time over ours and the SNR.
# afftdn delays its output by 25 ms (1102 samples at 44.1 kHz); its output is compared with that
# delay taken out.
# usage: bench/filter_bench_compare.sh [path/to/filter_bench]   (DUR=600, RUNS=5 by default)
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own own24 music music24"
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides and show.
source "$(dirname "$0")/compare_common.sh"

rms() { sox "$1" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
# SNR of $2 against clean $1 in dB, from the end of the lead-in; $3: delay of $2 in samples.
snr() {
    sox "$1" "$work/c.wav" trim 2 "$((dur - 1))"
    sox "$2" "$work/t.wav" trim "$((88200 + ${3:-0}))s" "$((dur - 1))"
    sox -m -v 1 "$work/c.wav" -v -1 "$work/t.wav" "$work/d.wav"
    awk -v s="$(rms "$work/c.wav")" -v n="$(rms "$work/d.wav")" \
        'BEGIN { printf "%.2f", 20 * log(s / (n + 1e-12)) / log(10) }'
}
better() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# make_material NAME: the clean $work/NAME.wav after its silent lead-in and $work/NAME-noise.wav
# (tones and speech at 16 bits, tones24 and speech24 the same at 24 bits).
make_material() {
    local white=(synth "$((dur + 2))" whitenoise gain -36) bits=16
    [[ $1 == *24 ]] && bits=24
    case $1 in
        tones | tones24)
            sox -D -n -r 44100 -c 2 -b "$bits" "$work/$1.wav" synth "$dur" sine 220 sine 330 \
                synth "$dur" sine amod 3 50 synth "$dur" sine mix 440 gain -10 pad 2 0
            sox -D -n -r 44100 -c 2 -b "$bits" "$work/$1-noise.wav" "${white[@]}" ;;
        speech | speech24)
            sox -D -n -r 44100 -c 2 -b "$bits" "$work/$1.wav" synth "$dur" sine 120-400 \
                sine 130-380 synth "$dur" square amod 4 100 tremolo 2.5 90 gain -14 pad 2 0
            sox -D -n -r 44100 -c 2 -b "$bits" "$work/$1-noise.wav" "${white[@]}" ;;
        music | music24)
            music_clean "$work/$1-alone.wav" "$dur" "$bits"
            sox "$work/$1-alone.wav" "$work/$1.wav" pad 2 0
            pink_noise "$work/$1-noise.wav" "$((dur + 2))" "$bits" ;;
    esac
}
declare -A materials=([own]="tones speech" [own24]="tones24 speech24" [music]=music
    [music24]=music24)
declare -A label=([tones]="music-like tones + white noise" [speech]="speech-like + white noise"
    [tones24]="music-like tones + white noise, 24-bit"
    [speech24]="speech-like + white noise, 24-bit"
    [music]="music + pink noise" [music24]="music + pink noise, 24-bit")

ours() {
    timed "$bench" 8 - "$noisy" "$work/ours.wav" --params 20,500,100,8192,50,11,0,1,0,0,0 --noise 0.2 1.8
}
sox_noisered() { timed sox -D "$noisy" "$work/sox.wav" noisered "$work/profile" "$amount"; }
ffmpeg_afftdn() { timed ffmpeg -v error -y -i "$noisy" -af "afftdn=$setting" -c:a "$pcm" "$work/ff.wav"; }

for material in $(for input in $inputs; do echo "${materials[$input]:?unknown input $input}"; done); do
    make_material "$material"
    clean=$work/$material.wav
    noisy=$work/$material-noisy.wav
    bits=$(soxi -b "$clean")
    pcm=pcm_s${bits}le  # ffmpeg's output as ours: samples of the input's size
    sox -D -m -v 1 "$clean" -v 1 "$work/$material-noise.wav" -b "$bits" "$noisy"
    sox "$noisy" -n trim 0.2 1.6 noiseprof "$work/profile"

    # Each peer's best setting by SNR, untimed.
    sox_snr=-999; sox_best=
    for amount in 0.05 0.1 0.2 0.3 0.5; do
        sox_noisered
        s=$(snr "$clean" "$work/sox.wav")
        if better "$s" "$sox_snr"; then sox_snr=$s; sox_best=$amount; fi
    done
    ff_snr=-999; ff_best=
    for setting in nr=12:nf=-40 nr=20:nf=-40 nr=30:nf=-40 nr=40:nf=-40 nr=20:nf=-40:tn=1 nr=30:nf=-45; do
        ffmpeg_afftdn
        s=$(snr "$clean" "$work/ff.wav" 1102)
        if better "$s" "$ff_snr"; then ff_snr=$s; ff_best=$setting; fi
    done
    amount=$sox_best setting=$ff_best

    time_sides ours sox_noisered ffmpeg_afftdn
    echo "${label[$material]}: input SNR $(snr "$clean" "$noisy") dB"

    echo "  $(show ours "ours (continuous noise)")   SNR $(snr "$clean" "$work/ours.wav") dB"
    echo "  $(show sox_noisered "sox -D noisered $amount" ours)   SNR $sox_snr dB"
    echo "  $(show ffmpeg_afftdn "ffmpeg afftdn $setting" ours)   SNR $ff_snr dB"
done
