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
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/desktop_show.sh"
SHOTS="$CATHODE_BUILD_DIR/e2e-output/wayland"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
cleanup() {
    if [ -n "$DEMO_DIR" ]; then sway_kill_program "$DEMO_DIR"; fi
    sway_stop
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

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
check_frames "$DEMO_DIR/swaps" "$hidden_from" "$hidden_to" \
    || fail "one output: the frames stalled while the window was hidden"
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
