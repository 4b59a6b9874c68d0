# bench/compare_common.sh — sourced by the comparison scripts: the driver's path (first argument,
# filter_bench by default), DUR seconds of audio (600), RUNS counted rounds (5), INPUTS (the
# inputs to compare on, "own music" by default), a work folder removed on exit, and the functions
# below: time_sides, which times every side of a comparison the same way, show, which prints a
# side's figures, and each_input, which runs a comparison once per input.
#
# Every side is one whole process (ours included: its start-up counts as the peer's does) reading
# the same input and writing an output of its own in the work folder, or a few run one after
# another. Each process is timed by itself, as a whole (timed, below), and a side's figure for a
# round is the sum over its processes: the shell that runs them counts on no side. The sides run
# in turn, A B A B ..., one warm-up round that is not counted and then RUNS counted rounds, so
# that a change of load falls on all of them alike; each side's figure is the MEDIAN of its
# counted rounds, with their lowest and highest beside it. The main figure is CPU time (user +
# system, the process and its children), which a shared, loaded machine disturbs much less than
# wall time; wall time is shown beside it. The load average (over the last minute) is printed
# when the rounds start and when they end.
#
# The sides write like outputs. sox dithers an output of 16 bits or fewer by default and ours
# never does (ours equals sox -D within 1 LSB), and that dither is a large share of sox's CPU
# time (some 40 % of a low-pass): every sox side that writes audio runs with -D.
#
# The inputs: "own" is the input each script makes for its job (the function own_input OUT);
# "music" is music with pink noise (music_input OUT SECONDS): a phrase of plucked chords under a
# plucked melody, repeated, with pink noise about 25 dB below it, stereo 44.1 kHz 16-bit;
# "music24" is the same at 24 bits (its level and its noise made at 24 bits, so that the low bits
# are used). A script whose job takes 24-bit files sets default_inputs to "own music music24"
# before it sources this file.
# shellcheck shell=bash
bench=${1:-build/release/bench/filter_bench}
dur=${DUR:-600}
runs=${RUNS:-5}
inputs=${INPUTS:-${default_inputs:-own music}}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# For each side: median, lowest and highest of its counted rounds.
declare -A cpu wall cpu_lo cpu_hi wall_lo wall_hi

# The timer of every timed command (bench/ProcessTimer.cpp, built beside the drivers): wall, user
# and system seconds of one whole process, to the microsecond. (GNU time's figures are cut down
# to 10 ms steps, which loses up to 20 ms of every short process: half a loop of short sox runs.)
timer=$(dirname "$bench")/process_timer
if [[ ! -x $timer ]]; then
    echo "compare: $timer is not built:" \
        "cmake --build $(dirname "$(dirname "$bench")") -j 2 --target process_timer" >&2
    exit 2
fi
timefile=$work/times

# timed CMD...: runs CMD as a whole process and appends its times to the time file. Every
# external command of every side runs through it, so what a side costs is the sum of its
# processes, and nothing of the shell around them (the function, a subshell, a loop) counts on
# either side.
timed() { "$timer" "$timefile" "$@"; }

# One run of a side: sets run_wall and run_cpu (seconds), the sums over the commands it timed. A
# side that fails, runs a command that fails or times no command stops the script, showing its
# messages.
time_once() {
    local status=0
    : >"$timefile"
    "$@" >"$work/side.log" 2>&1 || status=$?
    if ((status != 0)) || grep -q '^failed' "$timefile"; then
        echo "compare: $1 failed (status $status):" >&2
        grep '^failed' "$timefile" >&2 || true
        cat "$work/side.log" >&2
        exit 1
    fi
    if [[ ! -s $timefile ]]; then
        echo "compare: $1 ran no timed command (each of its commands is run as: timed CMD...)" >&2
        exit 1
    fi
    read -r run_wall run_cpu < <(awk '{ w += $1; c += $2 + $3 } END { printf "%.6f %.6f\n", w, c }' \
        "$timefile")
}

# median_spread NUMBER...: "median lowest highest".
median_spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[1], v[NR] }'
}

load_average() { cut -d' ' -f1 /proc/loadavg; }

# time_sides SIDE...: each SIDE is a function that runs one side once, every command of it through
# timed. Runs them in turn, a warm-up round and then RUNS counted rounds, and leaves each side's
# median CPU and wall seconds in cpu[SIDE] and wall[SIDE], their spread in cpu_lo, cpu_hi, wall_lo
# and wall_hi.
time_sides() {
    local side round load_start
    local -A cpus walls
    load_start=$(load_average)
    for ((round = 0; round <= runs; ++round)); do
        for side in "$@"; do
            time_once "$side"
            ((round == 0)) && continue
            cpus[$side]+=" $run_cpu"
            walls[$side]+=" $run_wall"
        done
    done
    for side in "$@"; do
        # shellcheck disable=SC2086 # the rounds' figures, one word each
        read -r "cpu[$side]" "cpu_lo[$side]" "cpu_hi[$side]" <<<"$(median_spread ${cpus[$side]})"
        # shellcheck disable=SC2086
        read -r "wall[$side]" "wall_lo[$side]" "wall_hi[$side]" <<<"$(median_spread ${walls[$side]})"
    done
    echo "-- 1 warm-up + $runs counted rounds; load average $load_start at the start, $(load_average) at the end"
}

# show SIDE LABEL [OURS-SIDE]: one line: median CPU and wall seconds with the rounds' spread,
# times faster than real time (by median CPU time) and, given our side, the peer's median CPU time
# over ours (above 1: ours is faster).
show() {
    awk -v l="$2" -v c="${cpu[$1]}" -v w="${wall[$1]}" -v d="$dur" -v o="${3:+${cpu[$3]}}" \
        -v cl="${cpu_lo[$1]}" -v ch="${cpu_hi[$1]}" -v wl="${wall_lo[$1]}" -v wh="${wall_hi[$1]}" 'BEGIN {
        printf "%-46s cpu %7.3f s (%.3f-%.3f)  wall %7.3f s (%.3f-%.3f)  %6.0f x real time", \
            l, c, cl, ch, w, wl, wh, d / c
        if (o != "") printf "   peer/ours %.2f", c / o
        printf "\n" }'
}

# music_clean OUT SECONDS [BITS]: the music alone, no noise: eight plucked chords (three notes
# spread across the two channels over a bass note, 1 s and 0.5 s long in turn) under a melody of
# 24 plucked quarter-second notes, a 6 s phrase repeated, peaking at -3 dB; BITS per sample
# (16).
music_clean() {
    local out=$1 seconds=$2 bits=${3:-16} parts=$work/music-parts i=0 chord note len
    mkdir -p "$parts"
    for chord in "C3 E3 G3 C2" "A2 C3 E3 A1" "F2 A2 C3 F1" "G2 B2 D3 G1" "E3 G3 C4 C2" \
        "F2 A2 D3 D2" "D3 G3 B3 G1" "C3 E3 G3 C2"; do
        read -r -a note <<<"$chord"
        sox -r 44100 -c 4 -n -b 16 "$parts/c$i.wav" synth "$( ((i % 2)) && echo 0.5 || echo 1)" \
            pluck "${note[0]}" pluck "${note[1]}" pluck "${note[2]}" pluck "${note[3]}" \
            remix 1v0.6,2v0.3,4v0.5 2v0.3,3v0.6,4v0.5
        i=$((i + 1))
    done
    i=10
    for note in E4 G4 C5 B4 A4 C5 E5 D5 C5 A4 F4 A4 B4 D5 G4 E4 G4 E4 A4 C5 B4 G4 D5 C5; do
        sox -n -r 44100 -c 2 -b 16 "$parts/m$i.wav" synth 0.25 pluck "$note" pluck "$note" remix 1v0.5 2v0.4
        i=$((i + 1))
    done
    sox "$parts"/c?.wav "$parts/chords.wav"
    sox "$parts"/m??.wav "$parts/melody.wav"
    sox -m "$parts/chords.wav" "$parts/melody.wav" "$parts/phrase.wav"
    len=$(soxi -D "$parts/phrase.wav")
    sox "$parts/phrase.wav" -b "$bits" "$out" repeat "$(awk -v s="$seconds" -v l="$len" 'BEGIN { print int(s / l) }')" \
        trim 0 "$seconds" gain -n -3
    rm -rf "$parts"
}

# pink_noise OUT SECONDS [BITS]: stereo pink noise about 25 dB (RMS) below music_clean's level.
pink_noise() { sox -n -r 44100 -c 2 -b "${3:-16}" "$1" synth "$2" pinknoise gain -30; }

# music_input OUT SECONDS [BITS]: music with pink noise, BITS per sample (16).
music_input() {
    music_clean "$work/music-clean.wav" "$2" "${3:-16}"
    pink_noise "$work/music-noise.wav" "$2" "${3:-16}"
    sox -m -v 1 "$work/music-clean.wav" -v 1 "$work/music-noise.wav" -b "${3:-16}" "$1"
    rm -f "$work/music-clean.wav" "$work/music-noise.wav"
}

# each_input COMPARE: for every input of INPUTS, makes it as $in (own_input or music_input), prints
# which it is and runs the function COMPARE (which finds the kind of input in $input, its bits
# per sample in $bits and the ffmpeg codec that writes samples of that size in $pcm, so that an
# ffmpeg side writes what ours writes); the input is removed after it.
each_input() {
    for input in $inputs; do
        in=$work/input-$input.wav
        case $input in
            own) own_input "$in" ;;
            music) music_input "$in" "$dur" ;;
            music24) music_input "$in" "$dur" 24 ;;
            *) echo "compare: unknown input \"$input\" (own, music, music24)" >&2; exit 2 ;;
        esac
        bits=$(soxi -b "$in")
        # shellcheck disable=SC2034 # read by the scripts' ffmpeg sides
        pcm=pcm_s${bits}le
        echo "== input: $input ($(input_label "$input"), $bits-bit)"
        "$1"
        rm -f "$in"
    done
}

input_label() {
    case $1 in
        own) echo "this script's own generated audio" ;;
        music) echo "music with pink noise" ;;
        music24) echo "music with pink noise" ;;
    esac
}
