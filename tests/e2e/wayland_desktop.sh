#!/usr/bin/env bash
# The real demo started from a Wayland desktop session (sway, headless) on
# its native back end: the console lines with the output's size and class, a
# picture over the whole output, frames that go on while the window is
# hidden, and escape typed into the session ending the show at once. Then
# with two outputs of different sizes, one of them scaled: the picture on the
# one it opened on, at that output's size in pixels, and the compositor's
# close request ending it. Each run lasts seconds, not the whole show.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
SHOTS="$CATHODE_BUILD_DIR/e2e-output/wayland"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
DEMO_DIR=
cleanup() {
    if [ -n "$DEMO_DIR" ]; then sway_kill_program "$DEMO_DIR"; fi
    sway_stop
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# CLOCK_MONOTONIC in microseconds: the clock of the swap log.
now_us() { python3 -c 'import time; print(int(time.monotonic() * 1e6))'; }
SWAP_CLOCK="$CATHODE_E2E_TOOLS/libswap_clock.so"

# launch_demo NAME: the demo inside the session, every buffer swap timed.
launch_demo() {
    DEMO_DIR=$(sway_dir "$1")
    sway_launch "$DEMO_DIR" env LD_PRELOAD="$SWAP_CLOCK" VMCHECK_SWAP_LOG="$DEMO_DIR/swaps" \
        "$CATHODE_BIN"
    if ! sway_wait_line "$DEMO_DIR" "And so, it begins..." 60; then
        fail "$1: the show did not begin"
        cat "$DEMO_DIR/err" "$DEMO_DIR/out" 2>/dev/null || true
        return 1
    fi
}

# The plain background of the first scene, as the presentation widens it.
is_background() { # "r g b"
    python3 -c 'import sys; r, g, b = map(int, sys.argv[1:]); sys.exit(0 if abs(r - 48) <= 8 and abs(g - 60) <= 8 and abs(b - 96) <= 8 else 1)' $1
}
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }

# check_covers LABEL SHOT W H: the first scene's background reaches every
# edge and corner of the W x H shot, which is the output's size.
check_covers() {
    local label=$1 shot=$2 w=$3 h=$4 size x y
    size=$(identify -format '%wx%h' "$shot")
    [ "$size" = "${w}x${h}" ] || fail "$label: screenshot is $size, expected ${w}x${h}"
    for point in "2 2" "$((w / 2)) 2" "$((w - 3)) 2" "2 $((h / 2))" "$((w - 3)) $((h / 2))" \
                 "2 $((h - 3))" "$((w / 2)) $((h - 3))" "$((w - 3)) $((h - 3))"; do
        read -r x y <<< "$point"
        is_background "$(pixel "$shot" "$x" "$y")" \
            || fail "$label: the picture does not reach ($x, $y): $(pixel "$shot" "$x" "$y")"
    done
}

# end_show LABEL escape|close: escape typed into the session, or the
# compositor's close request; the show ends with the credits and status 0
# within a few frames.
end_show() {
    local label=$1 sent status delay
    sent=$(now_us)
    if [ "$2" = escape ]; then
        sway_key Escape
        # The key reaches the compositor after wtype's pause (300 ms) at the
        # earliest.
        delay=300000
    else
        sway_run swaymsg '[app_id="cathode-requiem"] kill' >/dev/null
        delay=0
    fi
    status=$(sway_wait_status "$DEMO_DIR" 20)
    if [ -z "$status" ]; then
        fail "$label: the $2 did not end the show"
        return
    fi
    show_check_end "$label" "$DEMO_DIR/out" "$DEMO_DIR/err" "$status"
    # The frames drawn after it are the ones until the next event read, and
    # what a loaded machine adds.
    local after
    after=$(awk -v t=$((sent + delay)) '$1 > t' "$DEMO_DIR/swaps" | wc -l)
    echo "$label: $after frames drawn after the $2"
    [ "$after" -le 25 ] || fail "$label: $after frames after the $2"
}

# --- one output: size, class, picture, hidden window, escape --------------
sway_start 1280x720
for needed in "$CATHODE_BIN" "$SWAP_CLOCK" "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"; do
    sway_run test -r "$needed" || { echo "FAIL: the session's user cannot read $needed"; exit 1; }
done
launch_demo one-output
sleep 1.5
sway_screenshot "$SHOTS/one_output.png"
check_covers "one output" "$SHOTS/one_output.png" 1280 720
[ "$(sway_window_output cathode-requiem)" = HEADLESS-1 ] \
    || fail "one output: no native window of the demo on the output"

# An empty workspace in front hides the window: no frame callbacks come.
hidden_from=$(now_us)
sway_run swaymsg workspace 2 >/dev/null
sleep 2
hidden_to=$(now_us)
sway_run swaymsg workspace 1 >/dev/null
sleep 0.3
end_show "one output" escape
show_check_lines "one output" "$DEMO_DIR/out" 1280 720 "16:9"
python3 - "$DEMO_DIR/swaps" "$hidden_from" "$hidden_to" <<'PY' || fail "one output: the frames stalled while the window was hidden"
import statistics, sys
times = [int(line) for line in open(sys.argv[1])]
start, end = int(sys.argv[2]) + 200000, int(sys.argv[3])
gaps = [(b - a) / 1000 for a, b in zip(times, times[1:])]
hidden = [t for t in times if start <= t <= end]
hidden_gaps = [(b - a) / 1000 for a, b in zip(hidden, hidden[1:])]
print("frame interval on the compositor: median %.1f ms, 90th percentile %.1f ms over %d frames"
      % (statistics.median(gaps), sorted(gaps)[len(gaps) * 9 // 10], len(times)))
longest = max(hidden_gaps) if hidden_gaps else float("inf")
print("hidden window: %d frames in %.1f s, longest gap %.1f ms" % (len(hidden), (end - start) / 1e6, longest))
sys.exit(0 if len(hidden) >= 10 and longest < 1000 else 1)
PY
DEMO_DIR=
sway_stop

# --- two outputs: the window on the focused one, at its size --------------
# The second output at scale 2: the window's surface is 960 x 540, its
# buffer (and the display size) the output's 1920 x 1080 pixels.
sway_start 1280x720 1920x1080
sway_run swaymsg output HEADLESS-2 scale 2 >/dev/null
sway_run swaymsg focus output HEADLESS-2 >/dev/null
launch_demo two-outputs
sleep 1.5
output=$(sway_window_output cathode-requiem)
[ "$output" = HEADLESS-2 ] || fail "two outputs: the window is on '$output', expected HEADLESS-2"
sway_screenshot "$SHOTS/two_outputs_2.png" HEADLESS-2
check_covers "two outputs" "$SHOTS/two_outputs_2.png" 1920 1080
sway_screenshot "$SHOTS/two_outputs_1.png" HEADLESS-1
if is_background "$(pixel "$SHOTS/two_outputs_1.png" 640 360)"; then
    fail "two outputs: the picture shows on the other output too"
fi
end_show "two outputs" close
show_check_lines "two outputs" "$DEMO_DIR/out" 1920 1080 "16:9"
DEMO_DIR=

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all Wayland desktop checks passed"
