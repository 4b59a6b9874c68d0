# bench/compare_common.sh — sourced by the comparison scripts: the driver's path (first argument,
# filter_bench by default), DUR seconds of audio (600), RUNS rounds (3), a work folder removed on
# exit, and time_sides, which times every side of a comparison the same way.
#
# Every side is one whole process (ours included: its start-up counts as the peer's does) reading
# the same input WAV and writing a WAV of its own in the work folder. The sides run in turn,
# A B A B ..., RUNS rounds, so that a change of load falls on all of them alike; each side's
# figure is its best round. The main figure is CPU time (user + system, the process and its
# children), which a shared, loaded machine disturbs much less than wall time; wall time is
# shown beside it.
bench=${1:-build/release/bench/filter_bench}
dur=${DUR:-600}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A cpu wall

# One run of a command: sets run_cpu and run_wall (seconds). A failing command stops the script.
time_once() {
    local TIMEFORMAT='%R %U %S' out u s
    if ! out=$({ time "$@" >"$work/side.log" 2>&1; } 2>&1); then
        echo "compare: $1 failed:" >&2
        cat "$work/side.log" >&2
        exit 1
    fi
    read -r run_wall u s <<<"$out"
    run_cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')
}

lesser() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

# time_sides SIDE...: each SIDE is a function (or command) that runs one side once. Runs them in
# turn RUNS times and leaves the best CPU and wall seconds of each in cpu[SIDE] and wall[SIDE].
time_sides() {
    local side
    for side in "$@"; do cpu[$side]=1e9; wall[$side]=1e9; done
    for ((round = 0; round < runs; ++round)); do
        for side in "$@"; do
            time_once "$side"
            cpu[$side]=$(lesser "${cpu[$side]}" "$run_cpu")
            wall[$side]=$(lesser "${wall[$side]}" "$run_wall")
        done
    done
}

# show SIDE LABEL [OURS-SIDE]: one line: CPU and wall seconds, times faster than real time (by CPU
# time) and, given our side, the peer's CPU time over ours (above 1: ours is faster).
show() {
    awk -v l="$2" -v c="${cpu[$1]}" -v w="${wall[$1]}" -v d="$dur" -v o="${3:+${cpu[$3]}}" 'BEGIN {
        printf "%-46s cpu %7.2f s  wall %7.2f s  %6.0f x real time", l, c, w, d / c
        if (o != "") printf "   peer/ours %.2f", c / o
        printf "\n" }'
}
