# bench/compare_common.sh — sourced by the comparison scripts: the filter_bench path (first
# argument), DUR seconds of audio (600), RUNS timing runs (2), a work folder removed on exit,
# and best_time, the best wall time of RUNS runs of a command.
bench=${1:-build/release/bench/filter_bench}
dur=${DUR:-600}
runs=${RUNS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
# Best wall time of runs runs of the command given.
best_time() {
    local best=999999 t0 t1 t
    for ((i = 0; i < runs; ++i)); do
        t0=$(now)
        "$@" >/dev/null 2>&1
        t1=$(now)
        t=$(echo "$t1 - $t0" | bc)
        if awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}
