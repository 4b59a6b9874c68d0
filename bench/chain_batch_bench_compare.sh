#!/usr/bin/env bash
# bench/chain_batch_bench_compare.sh — the batch run and the multi-filter chain. Batch: 50
# ten-second stereo 44.1 kHz WAVs through a -3 dB File Conversion gain by batch_bench (one process
# for the whole list, into a destination folder) against a shell loop of "sox -D IN OUT gain -3".
# Chain: a two-node chain (low-pass 5 kHz, then high-pass 120 Hz) over DUR seconds (600) of
# stereo in one run of batch_bench, against the same two filters run one after another by
# filter_bench (two processes and an intermediate file). Three inputs: the script's own tones
# (16-bit; the batch's files each of two other tones), and music with pink noise at 16 and at 24
# bits (the batch's files its first 500 seconds cut in ten-second pieces). Sides in turn, a
# warm-up round and RUNS counted rounds, median and spread (see compare_common.sh); prints CPU
# time, wall time, times faster than real time and the peer's CPU time over ours.
# usage: bench/chain_batch_bench_compare.sh [path/to/filter_bench [path/to/batch_bench]]
set -euo pipefail
# Every figure on 16-bit and on 24-bit input too (see compare_common.sh).
default_inputs="own music music24"
source "$(dirname "$0")/compare_common.sh"
batch=${2:-$(dirname "$bench")/batch_bench}

mkdir -p "$work/list" "$work/ours" "$work/sox"
# The batch's 50 ten-second files, of tones or cut from the music.
make_list() {
    for i in $(seq 1 50); do
        if [[ $input != own ]]; then
            sox "$in" "$work/list/t$i.wav" trim "$((i * 10 - 10))" 10
        else
            sox -n -r 44100 -c 2 -b 16 "$work/list/t$i.wav" synth 10 sine $((200 + i * 7)) sine $((300 + i * 5)) gain -6
        fi
    done
}
ours_batch() { timed "$batch" batch -30 "$work/ours" "$work"/list/*.wav; }
sox_loop() { for f in "$work"/list/*.wav; do timed sox -D "$f" "$work/sox/${f##*/}" gain -3; done; }

own_input() { sox -n -r 44100 -c 2 -b 16 "$1" synth "$dur" sine 220 sine 330 synth "$dur" sine mix 6000 gain -10; }
ours_chain() { timed "$batch" chain "$in" "$work/o.wav" 19:1,5000 12:1,120; }
two_runs() { timed "$bench" 19 - "$in" "$work/mid.wav" --params 1,5000 && timed "$bench" 12 - "$work/mid.wav" "$work/p.wav" --params 1,120; }

compare() {
    make_list
    time_sides ours_batch sox_loop
    dur=500 show ours_batch "batch: 50 x 10 s, gain -3 dB, one process"
    dur=500 show sox_loop "batch: sox -D gain -3 in a shell loop" ours_batch
    time_sides ours_chain two_runs
    show ours_chain "chain: low-pass 5 kHz + high-pass 120 Hz"
    show two_runs "the two filters run singly (filter_bench x2)" ours_chain
}
each_input compare

