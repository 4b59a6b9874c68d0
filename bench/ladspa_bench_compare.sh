#!/usr/bin/env bash
# bench/ladspa_bench_compare.sh — an swh equaliser (dj_eq) then cmt's freeverb3 through the plug-in
# engine (ladspa_bench) against the same chain with the same control values through sox's ladspa
# effect and "ffmpeg -af ladspa", over DUR seconds (600 by default) of stereo 44.1 kHz 16-bit
# audio, on two inputs: pink noise with a tone, and music with pink noise. Each side is a whole
# process reading the same WAV and writing a 16-bit WAV; the sides run in turn, a warm-up round
# and RUNS counted rounds, median and spread (see compare_common.sh). Prints CPU time (the main
# figure), wall time, times faster than real time and each peer's CPU time over ours. No 24-bit
# input: ladspa_bench reads 16-bit files only.
# usage: bench/ladspa_bench_compare.sh [path/to/ladspa_bench]
set -euo pipefail
# Sets bench, dur, runs, inputs and work (removed on exit); defines time_sides, show, each_input.
source "$(dirname "$0")/compare_common.sh" "${1:-build/release/bench/ladspa_bench}"
export LADSPA_PATH=${LADSPA_PATH:-/usr/lib/ladspa}

own_input() { sox -n -r 44100 -c 2 -b 16 "$1" synth "$dur" pinknoise synth "$dur" sine mix 440 gain -12; }

# dj_eq: low +3 dB, mid -2 dB, high +4 dB. freeverb3: freeze off, room size 0.7, damping 0.3,
# wet 0.3, dry 0.8, width 1.
eq=(3 -2 4)
reverb=(0 0.7 0.3 0.3 0.8 1)
join() { local IFS=$1; shift; echo "$*"; }
# ffmpeg's controls: c0=v0|c1=v1|...
ffcontrols() { local i=0 v out=(); for v in "$@"; do out+=("c$i=$v"); i=$((i + 1)); done; join '|' "${out[@]}"; }

ours() {
    timed "$bench" "$in" "$work/ours.wav" "dj_eq_1901.so:dj_eq=$(join , "${eq[@]}")" \
        "cmt.so:freeverb3=$(join , "${reverb[@]}")"
}
# sox asks a value for every control port, the equaliser's "latency" output too: 0 fills it.
sox_ladspa() {
    timed sox -D "$in" "$work/sox.wav" ladspa dj_eq_1901.so dj_eq "${eq[@]}" 0 \
        ladspa cmt.so freeverb3 "${reverb[@]}"
}
ffmpeg_ladspa() {
    timed ffmpeg -v error -y -i "$in" -af \
        "ladspa=f=dj_eq_1901:p=dj_eq:c=$(ffcontrols "${eq[@]}"),ladspa=f=cmt:p=freeverb3:c=$(ffcontrols "${reverb[@]}")" \
        -c:a pcm_s16le "$work/ff.wav"
}

compare() {
    time_sides ours sox_ladspa ffmpeg_ladspa
    show ours "ours, engine: dj_eq + freeverb3"
    show sox_ladspa "sox -D ladspa dj_eq + ladspa freeverb3" ours
    show ffmpeg_ladspa "ffmpeg -af ladspa dj_eq,ladspa freeverb3" ours
}
each_input compare

