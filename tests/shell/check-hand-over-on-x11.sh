#!/usr/bin/env bash
# tests/shell/check-hand-over-on-x11.sh — the hand-over of files that do not open, checked with
# the real program on a real X server (Xvfb with openbox), as a user meets it: the program runs
# with a file; later starts hand over a missing file and a FIFO and end with 0; the running
# program shows its message for each, OK is pressed, and it still runs and opens the next file
# handed over. Also leaves a screenshot of the main window with its icon.
# Usage: tests/shell/check-hand-over-on-x11.sh PROGRAM [DISPLAY-NUMBER [SCREENSHOT.png]]
# Needs Xvfb, openbox, xdotool, sox and ImageMagick's import (for the screenshot). Everything it
# makes lives in a fresh folder under /tmp, with its own HOME and XDG_RUNTIME_DIR.
set -euo pipefail
program=$(realpath "$1")
display=:${2:-11}
shot=${3:-}
work=$(mktemp -d /tmp/handover-check.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -m 0700 "$work/run"
mkdir -p "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share DISPLAY=$display
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# In a sanitizer build: no leak report at exit (the check is about the program staying alive),
# and freed memory overwritten, so that a return into a freed object crashes as in a release
# build (Qt's libraries are not instrumented; the sanitizer alone would not see it).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:max_free_fill_size=1048576}

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null || fail "Xvfb did not start on $display"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

sox -n -r 44100 -c 2 -b 16 "$work/first.wav" synth 2 sine 440
sox -n -r 44100 -c 1 -b 16 "$work/second take.wav" synth 1 sine 660
mkfifo "$work/pipe.wav"

"$program" --no-splash "$work/first.wav" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
timeout 120 xdotool search --sync --onlyvisible --name 'first\.wav' >/dev/null ||
    fail "the first program shows no window with first.wav"

# A message box of the program: a window named only with the program's caption.
message_box() { xdotool search --onlyvisible --name '^(Tarsel75|Wavor)$' 2>/dev/null | head -1; }

for bad in "$work/missing.wav" "$work/pipe.wav"; do
    timeout 60 "$program" "$bad" || fail "the start with $bad ended with $?"
    box=
    for _ in $(seq 300); do box=$(message_box) && [[ -n $box ]] && break; sleep 0.1; done
    [[ -n $box ]] || fail "no message about $bad"
    echo "message shown for ${bad##*/}: $(xdotool getwindowname "$box")"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    for _ in $(seq 100); do [[ -z $(message_box) ]] && break; sleep 0.1; done
    sleep 0.5  # the first program's event loop turns on after OK
    kill -0 "$first" 2>/dev/null || fail "the first program died after OK on ${bad##*/}: $(tail -20 "$work/first.log")"
done

timeout 60 "$program" "$work/second take.wav" || fail "the start with the next file ended with $?"
timeout 60 xdotool search --sync --onlyvisible --name 'second take\.wav' >/dev/null ||
    fail "the next file handed over did not open"
kill -0 "$first" || fail "the first program is gone"
if [[ -n $shot ]]; then
    sleep 1
    import -window root "$shot"
    echo "screenshot: $shot"
fi
echo "PASS: the program outlived both messages and opened the next file"
