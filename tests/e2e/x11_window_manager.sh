#!/usr/bin/env bash
# The real demo on an X server with two monitors of different sizes, the
# primary one second: under a plain window manager, a managed window in full
# screen on the primary monitor, with the launcher's start-up id, that the
# manager gives the keyboard to; once the manager has gone (its check window
# with it), the override-redirect window there, which grabs the keyboard.
# Escape typed ends both. Each run lasts seconds, not the whole show.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/screen_checks.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-x11wm.XXXXXX")
SHOTS="$CATHODE_BUILD_DIR/e2e-output/x11wm"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
DEMO_PID=
WM_PID=
cleanup() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; fi
    if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What a launcher passes for the start-up feedback; it must reach the window.
STARTUP_ID=cathode-launch-42_TIME1234

# The monitor the demo must choose, and the other one.
PRIMARY="1920 1080 1280 0"
OTHER="1280 720 0 0"

# The manager names a live check window on the root.
wm_ready() {
    local check
    check=$(xprop -display "$XVFB_DISPLAY" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null \
                | awk '/window id/ { print $NF }')
    [ -n "$check" ] && xwininfo -display "$XVFB_DISPLAY" -id "$check" >/dev/null 2>&1
}

start_wm() {
    mkdir -p "$WORK/home"
    HOME="$WORK/home" DISPLAY=$XVFB_DISPLAY setsid openbox --sm-disable \
        </dev/null >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 1 200); do
        if wm_ready; then return 0; fi
        sleep 0.05
    done
    echo "FAIL: openbox did not come up"; cat "$WORK/openbox.log"; exit 1
}

stop_wm() {
    kill "$WM_PID"
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=
}

# launch NAME: the demo on the X server, its lines stamped, until the show
# has begun.
launch() {
    DEMO_DIR=$WORK/$1
    mkdir -p "$DEMO_DIR"
    ( cd "$DEMO_DIR"
      ( DISPLAY=$XVFB_DISPLAY DESKTOP_STARTUP_ID=$STARTUP_ID exec "$CATHODE_BIN" ) 2> err |
          show_stamp_lines > out
      echo "${PIPESTATUS[0]}" > status.part && mv status.part status ) &
    DEMO_PID=$!
    for _ in $(seq 1 1200); do
        if grep -q 'And so, it begins' "$DEMO_DIR/out" 2>/dev/null; then sleep 1; return 0; fi
        [ -f "$DEMO_DIR/status" ] && break
        sleep 0.05
    done
    fail "$1: the show did not begin"; cat "$DEMO_DIR/err" "$DEMO_DIR/out" 2>/dev/null || true
    return 1
}

# The demo's top-level window: the one of its class.
demo_window() {
    DISPLAY=$XVFB_DISPLAY xdotool search --class "Cathode Requiem" 2>/dev/null | head -n 1
}

# check_placed LABEL: the picture over the whole primary monitor and not on
# the other one; the window's place and size are the primary monitor's.
check_placed() {
    local label=$1 window geometry
    window=$(demo_window)
    geometry=$(xwininfo -display "$XVFB_DISPLAY" -id "$window" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h, x, y }')
    [ "$geometry" = "$PRIMARY" ] || fail "$label: window at '$geometry', expected '$PRIMARY'"
    xvfb_screenshot "$SHOTS/$label.png"
    local w h x y
    read -r w h x y <<< "$PRIMARY"
    convert "$SHOTS/$label.png" -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS/$label-primary.png"
    check_covers "$label" "$SHOTS/$label-primary.png" "$w" "$h"
    read -r w h x y <<< "$OTHER"
    if is_background "$(pixel "$SHOTS/$label.png" $((x + w / 2)) $((y + h / 2)))"; then
        fail "$label: the picture shows on the other monitor too"
    fi
}

# end_by_escape LABEL: escape typed as from a keyboard ends the show with
# the credits and status 0.
end_by_escape() {
    DISPLAY=$XVFB_DISPLAY xdotool key Escape
    for _ in $(seq 1 200); do
        [ -f "$DEMO_DIR/status" ] && break
        sleep 0.05
    done
    if [ ! -f "$DEMO_DIR/status" ]; then fail "$1: escape did not end the show"; return; fi
    wait "$DEMO_PID" || true
    DEMO_PID=
    show_check_end "$1" "$DEMO_DIR/out" "$DEMO_DIR/err" "$(cat "$DEMO_DIR/status")"
    show_check_lines "$1" "$DEMO_DIR/out" 1920 1080 "16:9"
}

xvfb_start 3200x1080
# The screen's own output becomes the first monitor; the second is primary.
DISPLAY=$XVFB_DISPLAY xrandr --setmonitor left 1280/340x720/190+0+0 screen >/dev/null
DISPLAY=$XVFB_DISPLAY xrandr --setmonitor '*right' 1920/510x1080/290+1280+0 none >/dev/null

# --- under a window manager -----------------------------------------------
start_wm
launch managed
window=$(demo_window)
state=$(xprop -display "$XVFB_DISPLAY" -id "$window" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_FULLSCREEN* ]] || fail "managed: window state is '$state'"
startup=$(xprop -display "$XVFB_DISPLAY" -id "$window" _NET_STARTUP_ID)
[ "$startup" = "_NET_STARTUP_ID(UTF8_STRING) = \"$STARTUP_ID\"" ] || fail "managed: start-up id '$startup'"
xwininfo -display "$XVFB_DISPLAY" -id "$window" | grep -q 'Override Redirect State: no' \
    || fail "managed: the window is override-redirect"
check_placed managed
end_by_escape managed

# --- the manager gone, its check window with it ---------------------------
stop_wm
wm_ready && fail "the window manager's check window outlived it"
launch unmanaged
window=$(demo_window)
xwininfo -display "$XVFB_DISPLAY" -id "$window" | grep -q 'Override Redirect State: yes' \
    || fail "unmanaged: the window is not override-redirect"
check_placed unmanaged
# The focus on the root and the pointer off the window: the key still comes
# through the keyboard grab.
DISPLAY=$XVFB_DISPLAY xdotool mousemove 640 360 \
    windowfocus "$(xwininfo -display "$XVFB_DISPLAY" -root | awk '/Window id/ { print $4 }')"
end_by_escape unmanaged

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all window manager checks passed"
