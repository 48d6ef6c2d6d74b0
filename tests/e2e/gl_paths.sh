#!/usr/bin/env bash
# The OpenGL ES 1.x and 2.0 presentations give the same pixels: the same
# fixed picture (every texel of its own colour and alpha) shown by
# present_still on each path, forced by CATHODE_GLES, at display sizes that
# fill the screen, keep the aspect table's offsets, and letterbox or
# pillarbox the picture; the screenshots must be identical. Where the driver
# makes no 1.x context, the 2.0 path must still show the picture and the
# comparison is skipped (status 77). The screenshots stay in the build tree
# (e2e-output/gl-paths/).
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-gl.XXXXXX")
SHOTS="$CATHODE_BUILD_DIR/e2e-output/gl-paths"
PRESENT="$CATHODE_E2E_TOOLS/present_still"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
SHOW_PID=
cleanup() {
    if [ -n "$SHOW_PID" ]; then kill "$SHOW_PID" 2>/dev/null || true; wait "$SHOW_PID" 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
no_gles1=
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shoot SIZE PATH: the screenshot of the still picture on that GL path, as
# $SHOTS/SIZE-gles PATH.png; false with the tool's message when it fails.
shoot() {
    local size=$1 path=$2 shot="$SHOTS/$1-gles$2.png" i
    xvfb_start "$size"
    rm -f "$WORK/out"
    DISPLAY=$XVFB_DISPLAY CATHODE_GLES=$path "$PRESENT" > "$WORK/out" 2> "$WORK/err" &
    SHOW_PID=$!
    for i in $(seq 1 500); do
        if grep -q '^shown' "$WORK/out" 2>/dev/null || ! kill -0 "$SHOW_PID" 2>/dev/null; then break; fi
        sleep 0.02
    done
    local shown=no
    if grep -q '^shown' "$WORK/out"; then
        shown=yes
        sleep 0.3  # a few more frames
        xvfb_screenshot "$shot"
    fi
    kill "$SHOW_PID" 2>/dev/null || true
    wait "$SHOW_PID" 2>/dev/null || true
    SHOW_PID=
    xvfb_stop
    [ "$shown" = yes ] && echo "$size gles$path: $(cat "$WORK/out")"
    [ "$shown" = yes ]
}

check_size() { # WIDTHxHEIGHT
    local size=$1
    if ! shoot "$size" 2; then fail "$size: the OpenGL ES 2.0 path shows nothing: $(cat "$WORK/err")"; return; fi
    local colours
    colours=$(identify -format '%k' "$SHOTS/$size-gles2.png")
    [ "$colours" -gt 1000 ] || fail "$size: the picture is not on the screen ($colours colours)"
    if [ -n "$no_gles1" ]; then return; fi
    if ! shoot "$size" 1; then
        if grep -qE 'eglCreateContext failed|no EGL configuration' "$WORK/err"; then
            no_gles1=$(cat "$WORK/err")
            return
        fi
        fail "$size: the OpenGL ES 1.x path shows nothing: $(cat "$WORK/err")"
        return
    fi
    if cmp -s <(convert "$SHOTS/$size-gles1.png" rgb:-) <(convert "$SHOTS/$size-gles2.png" rgb:-); then
        echo "$size: identical"
    else
        fail "$size: the paths differ in $(compare -metric AE "$SHOTS/$size-gles1.png" \
            "$SHOTS/$size-gles2.png" null: 2>&1 || true) pixels"
    fi
}

# Filling the screen, the aspect table's offsets (4:3, 16:10, 5:4), letter-
# boxed, pillarboxed, and a 16:9 class without a table size.
for size in 1920x1080 800x600 1280x800 1280x1024 640x480 2560x1080 1366x768; do
    check_size "$size"
done

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
if [ -n "$no_gles1" ]; then
    echo "SKIP: no OpenGL ES 1.x context on this driver ($no_gles1); the 2.0 path shows the picture"
    exit 77
fi
echo "both GL paths show identical pictures"
