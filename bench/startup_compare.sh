#!/usr/bin/env bash
# bench/startup_compare.sh — start-up as whole processes. The program (Wavor32) against
# minimal_window, the least a Qt Widgets program does before its first window: both under the
# offscreen platform (PLATFORM=xcb: on an X display, DISPLAY's or else a Xvfb with openbox that
# the script starts and ends), each with libfirst_window_probe.so preloaded, which ends the process
# when its first main window reaches an end point, so that each process's time is its time to
# the first window. Both end points are timed: the window mapped (the window system shows it and
# asks for its contents; nothing of it painted yet) and the window's first paint done (the user
# sees its contents), which is the one the start-up goal means. Every run of the program starts
# on a fresh profile (settings, data and runtime folders made anew), as a first start does.
# Then filter_bench's start-up, a run over a 0.1 s WAV through the high-pass filter (type 12),
# against `sox --version`. Each side is a whole process; the sides run in turn, a warm-up round
# and RUNS counted rounds, median and spread (see compare_common.sh); no input but that short
# file, so INPUTS does not apply. Prints CPU and wall time, the ratios (of the medians) and the
# shared libraries each process maps.
# usage: bench/startup_compare.sh [build/release]
set -euo pipefail
tree=${1:-build/release}
# Sets work (removed on exit) and runs; defines time_sides.
source "$(dirname "$0")/compare_common.sh" "$tree/bench/filter_bench"
program=$tree/shell/Wavor32
minimal=$tree/bench/minimal_window
probe=$(realpath "$tree/bench/libfirst_window_probe.so")
export QT_QPA_PLATFORM=${PLATFORM:-offscreen}
if [[ $QT_QPA_PLATFORM == xcb && -z ${DISPLAY:-} ]]; then
    export DISPLAY=:$((90 + RANDOM % 100))
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    openbox >/dev/null 2>&1 &
    window_manager=$!
    trap 'kill "$window_manager" "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
    sleep 1
fi
echo "platform: $QT_QPA_PLATFORM${DISPLAY:+ (display $DISPLAY)}"

fresh_profile() {
    rm -rf "$work/profile"
    mkdir -p "$work/profile/run" "$work/profile/config" "$work/profile/data" "$work/profile/cache"
    chmod 700 "$work/profile/run"
}
in_profile() {
    HOME=$work/profile XDG_RUNTIME_DIR=$work/profile/run XDG_CONFIG_HOME=$work/profile/config \
        XDG_DATA_HOME=$work/profile/data XDG_CACHE_HOME=$work/profile/cache "$@"
}
# to_end END PROGRAM: PROGRAM on a fresh profile, ended by the probe at END (mapped or paint).
to_end() { fresh_profile; in_profile timed env LD_PRELOAD="$probe" FIRST_WINDOW_END="$1" "$2"; }
ours_mapped() { to_end mapped "$program"; }
minimal_mapped() { to_end mapped "$minimal"; }
ours_window() { to_end paint "$program"; }
minimal_window() { to_end paint "$minimal"; }
sox -n -r 44100 -c 2 -b 16 "$work/short.wav" synth 0.1 sine 440 gain -6
filter_start() { timed "$bench" 12 - "$work/short.wav" "$work/short-out.wav"; }
sox_version() { timed sox --version; }

# Shared libraries a process maps once it runs (the loader's list, without running it).
libraries() { LD_TRACE_LOADED_OBJECTS=1 "$1" | grep -c '=>' || true; }

# show_start SIDE LABEL: median CPU and wall seconds of one side, with the rounds' spread.
show_start() {
    printf "%-46s cpu %6.3f s (%.3f-%.3f)  wall %6.3f s (%.3f-%.3f)\n" "$2" "${cpu[$1]}" \
        "${cpu_lo[$1]}" "${cpu_hi[$1]}" "${wall[$1]}" "${wall_lo[$1]}" "${wall_hi[$1]}"
}


time_sides ours_mapped minimal_mapped ours_window minimal_window filter_start sox_version
show_start ours_mapped "ours, first window mapped (fresh profile)"
show_start minimal_mapped "minimal Qt Widgets program, window mapped"
show_start ours_window "ours, first window painted (fresh profile)"
show_start minimal_window "minimal Qt Widgets program, window painted"
show_start filter_start "filter_bench, 0.1 s file"
show_start sox_version "sox --version"
# ratio OURS MINIMAL LABEL: the ratio of the medians, wall and CPU.
ratio() {
    awk -v o="${wall[$1]}" -v m="${wall[$2]}" -v oc="${cpu[$1]}" -v mc="${cpu[$2]}" -v l="$3" \
        'BEGIN { printf "%s ours / minimal: wall %.2f, cpu %.2f\n", l, o / m, oc / mc }'
}
ratio ours_mapped minimal_mapped "first window mapped:"
ratio ours_window minimal_window "first window painted (the goal's end point, within 1.5):"
awk -v o="${wall[filter_start]}" -v s="${wall[sox_version]}" -v oc="${cpu[filter_start]}" \
    -v sc="${cpu[sox_version]}" 'BEGIN {
    printf "filter_bench start / sox --version: wall %.2f, cpu %.2f (goal: within 2.5)\n", o / s, oc / sc }'
echo "shared libraries: Wavor32 $(libraries "$program"), minimal_window $(libraries "$minimal")," \
    "filter_bench $(libraries "$bench"), sox $(libraries "$(command -v sox)")"
