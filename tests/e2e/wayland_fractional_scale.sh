#!/usr/bin/env bash
# The real demo on a Wayland compositor whose output has a fractional scale
# (kwin_wayland on its virtual back end, which offers the fractional scale
# and viewport protocols): the size it prints is the output's pixels, not
# the logical size, frames keep coming (the compositor took the buffers and
# the viewport), and a stop request ends it with the credits. At 150 % and
# 125 %; each run lasts a few seconds.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-kwin.XXXXXX")
SWAP_CLOCK="$CATHODE_E2E_TOOLS/libswap_clock.so"
KWIN_PID=
DEMO_PID=
cleanup() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; fi
    kwin_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# CLOCK_MONOTONIC in microseconds: the clock of the swap log.
now_us() { python3 -c 'import time; print(int(time.monotonic() * 1e6))'; }

# The packaged binary carries a file capability that a container may refuse
# to exec; a copy has none.
KWIN=$WORK/kwin_wayland
cp /usr/bin/kwin_wayland "$KWIN"

# kwin_start NAME WIDTH HEIGHT SCALE: a compositor with one virtual output
# of WIDTH x HEIGHT logical pixels at SCALE, its socket NAME in $WORK/run.
kwin_start() {
    mkdir -p -m 700 "$WORK/run" "$WORK/home"
    HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run QT_QPA_PLATFORM=offscreen setsid "$KWIN" --virtual \
        --width "$2" --height "$3" --scale "$4" --socket "$1" --no-lockscreen \
        --no-global-shortcuts --no-kactivities </dev/null >"$WORK/kwin-$1.log" 2>&1 &
    KWIN_PID=$!
    for _ in $(seq 1 400); do
        [ -S "$WORK/run/$1" ] && return 0
        kill -0 "$KWIN_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "FAIL: kwin_wayland did not come up"; cat "$WORK/kwin-$1.log"; exit 1
}

kwin_stop() {
    if [ -n "$KWIN_PID" ]; then
        kill "$KWIN_PID" 2>/dev/null || true
        wait "$KWIN_PID" 2>/dev/null || true
    fi
    KWIN_PID=
}

# run_at LABEL WIDTH HEIGHT SCALE PIXEL_W PIXEL_H: the demo on that output.
run_at() {
    local label=$1 socket=kwin-$$-$1 dir=$WORK/$1
    kwin_start "$socket" "$2" "$3" "$4"
    mkdir -p "$dir"
    ( cd "$dir"
      ( XDG_RUNTIME_DIR=$WORK/run WAYLAND_DISPLAY=$socket LD_PRELOAD="$SWAP_CLOCK" \
            VMCHECK_SWAP_LOG="$dir/swaps" exec "$CATHODE_BIN" ) 2> err | show_stamp_lines > out
      echo "${PIPESTATUS[0]}" > status ) &
    DEMO_PID=$!
    local begun=0
    for _ in $(seq 1 600); do
        if grep -q 'And so, it begins' "$dir/out" 2>/dev/null; then begun=1; break; fi
        [ -f "$dir/status" ] && break
        sleep 0.05
    done
    if [ "$begun" -eq 0 ]; then
        fail "$label: the show did not begin"; cat "$dir/err" "$dir/out"
    else
        local from to
        sleep 0.5
        from=$(now_us)
        sleep 1
        to=$(now_us)
        [ -f "$dir/status" ] && fail "$label: the show ended by itself"
        kill -TERM "$(pgrep -P "$DEMO_PID" -x cathode-requiem || true)" 2>/dev/null || true
    fi
    for _ in $(seq 1 200); do [ -f "$dir/status" ] && break; sleep 0.05; done
    if [ -f "$dir/status" ]; then
        wait "$DEMO_PID" || true
        DEMO_PID=
        show_check_end "$label" "$dir/out" "$dir/err" "$(cat "$dir/status")"
        if [ "$begun" -eq 1 ]; then
            local frames
            frames=$(awk -v a="$from" -v b="$to" '$1 > a && $1 < b' "$dir/swaps" | wc -l)
            echo "$label: $frames frames in 1 s"
            [ "$frames" -gt 0 ] || fail "$label: no frames were shown"
        fi
        show_check_lines "$label" "$dir/out" "$5" "$6" "16:9"
    else
        fail "$label: the stop request did not end the show"
    fi
    kwin_stop
}

run_at "150 %" 1280 720 1.5 1920 1080
run_at "125 %" 1536 864 1.25 1920 1080

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all fractional scale checks passed"
