#!/usr/bin/env bash
# tests/scripts/ScriptsTest.sh SOURCE_DIR — checks the set-up scripts on copies in a temporary
# tree; prints one line per failed check and exits non-zero when any failed.
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A tree with the script under test in scripts/, and a bin/ folder put first on PATH for the
# programs a case records instead of running.
new_tree() {
    local tree=$work/$1
    mkdir -p "$tree/scripts" "$tree/bin"
    echo "$tree"
}
recorder() {  # recorder BIN NAME LOG: a program NAME that appends its arguments to LOG
    printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$*" >> %q\n' "$3" > "$1/$2"
    chmod +x "$1/$2"
}

# configure.sh: a configure that failed (a package missing) says so and is run again next time,
# until one has written build.ninja.
case_configure_again() {
    local tree; tree=$(new_tree configure)
    cp "$src/scripts/configure.sh" "$tree/scripts/"
    cat > "$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(probe NONE)
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/ready)
    message(FATAL_ERROR "probe: a needed package is missing")
endif()
CMAKE
    local err=$work/configure.err
    if "$tree/scripts/configure.sh" asan 2>"$err" >/dev/null; then
        fail "configure.sh: a failed configure returned success"
    fi
    grep -q "probe: a needed package is missing" "$err" ||
        fail "configure.sh: a failed configure does not show CMake's error"
    [[ -f $tree/build/asan/CMakeCache.txt ]] || fail "configure.sh: the failed configure left no cache"
    touch "$tree/ready"
    "$tree/scripts/configure.sh" asan >/dev/null 2>&1 ||
        fail "configure.sh: configuring again after the package came failed"
    [[ -f $tree/build/asan/build.ninja ]] ||
        fail "configure.sh: a tree left by a failed configure is not configured again"
}

# install-deps.sh: every apt-get waits for a package lock that another apt-get holds.
case_install_waits_for_lock() {
    local tree; tree=$(new_tree deps)
    cp "$src/scripts/install-deps.sh" "$tree/scripts/"
    echo "wavor-probe-package" > "$tree/scripts/packages.txt"
    printf '#!/usr/bin/env bash\necho "unknown ok not-installed"\n' > "$tree/bin/dpkg-query"
    printf '#!/usr/bin/env bash\nexec "$@"\n' > "$tree/bin/sudo"
    chmod +x "$tree/bin/dpkg-query" "$tree/bin/sudo"
    local log=$work/apt-get.log
    recorder "$tree/bin" apt-get "$log"
    PATH=$tree/bin:$PATH "$tree/scripts/install-deps.sh" >/dev/null ||
        fail "install-deps.sh failed"
    [[ $(grep -c . "$log") == 2 ]] || fail "install-deps.sh: expected update and install, got: $(cat "$log")"
    while read -r line; do
        [[ $line == *"DPkg::Lock::Timeout="[1-9]* ]] ||
            fail "install-deps.sh: apt-get does not wait for the lock: apt-get $line"
    done < "$log"
}

# run.sh: a file named relative to the caller's folder reaches the program as the same file,
# though run.sh works from its own folder; switches pass unchanged.
case_run_relative_file() {
    local tree; tree=$(new_tree run)
    cp "$src/run.sh" "$tree/"
    printf '#!/usr/bin/env bash\nexit 0\n' > "$tree/scripts/install-deps.sh"
    printf '#!/usr/bin/env bash\nexit 0\n' > "$tree/scripts/configure.sh"
    printf '#!/usr/bin/env bash\nexit 0\n' > "$tree/bin/cmake"
    chmod +x "$tree/scripts/"*.sh "$tree/bin/cmake"
    mkdir -p "$tree/build/release/shell"
    local log=$work/wavor.log
    printf '#!/usr/bin/env bash\nfor a in "$@"; do echo "$a"; done > %q\n' "$log" > "$tree/build/release/shell/Wavor32"
    chmod +x "$tree/build/release/shell/Wavor32"
    local caller="$work/elsewhere/my music"
    mkdir -p "$caller"
    touch "$caller/take one.wav"
    (cd "$caller" && PATH=$tree/bin:$PATH "$tree/run.sh" --nologo "take one.wav") ||
        fail "run.sh failed"
    local expected; expected=$(printf '%s\n' --nologo "$caller/take one.wav")
    [[ $(cat "$log") == "$expected" ]] ||
        fail "run.sh passed: $(tr '\n' '|' < "$log") instead of: $(tr '\n' '|' <<< "$expected")"
    (cd "$caller" && PATH=$tree/bin:$PATH "$tree/run.sh") || fail "run.sh without a file failed"
    [[ ! -s $log ]] || fail "run.sh without a file passed: $(cat "$log")"
}

case_configure_again
case_install_waits_for_lock
case_run_relative_file
((failures == 0)) && echo "all script checks passed"
exit $((failures > 0))
