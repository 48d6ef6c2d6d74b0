#!/usr/bin/env bash
# The real demo started from a Wayland desktop session (sway, headless) with
# WAYLAND_DISPLAY unset, so that it opens its X11 window under Xwayland: the
# console lines with the output's size and class, a picture over the whole
# output, frames that go on while the window is hidden, and escape typed
# into the session reaching the window and ending the show at once. Then
# with two outputs of different sizes, the first not at the origin: the
# picture whole on the output the compositor puts the window on, at that
# output's size, whether it is the monitor the demo asked for or not, and
# the compositor's close request or escape ending it. Each run lasts
# seconds, not the whole show.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/desktop_show.sh"
SHOTS="$CATHODE_BUILD_DIR/e2e-output/xwayland"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
DEMO_WINDOW='class="Cathode Requiem"'
trap desktop_cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- one output: size, class, picture, hidden window, escape --------------
desktop_start 1280x720
launch_demo one-output -u WAYLAND_DISPLAY
sleep 1.5
check_on_output "one output" "Cathode Requiem" HEADLESS-1 1280 720
# An empty workspace in front hides the window; then escape.
hide_then_escape "one output" 1280 720 "16:9"
DEMO_DIR=
sway_stop

# --- two outputs: the window on one monitor, at its size ------------------
# Xwayland lists its monitors in the order the outputs came, none primary:
# the demo asks for HEADLESS-1, placed right of the larger HEADLESS-2. sway
# puts a full-screen X11 window on the focused output, whatever its
# position: first HEADLESS-1, the one asked for, then HEADLESS-2, where the
# window must take that output's size instead.
desktop_start 1280x720 1920x1080
sway_run swaymsg output HEADLESS-2 position 0 0 >/dev/null
sway_run swaymsg output HEADLESS-1 position 1920 200 >/dev/null
sway_run swaymsg focus output HEADLESS-1 >/dev/null
launch_demo two-outputs -u WAYLAND_DISPLAY
sleep 1.5
check_on_output "two outputs" "Cathode Requiem" HEADLESS-1 1280 720 HEADLESS-2 1920 1080
end_show "two outputs" close
show_check_lines "two outputs" "$DEMO_DIR/out" 1280 720 "16:9"
DEMO_DIR=

sway_run swaymsg focus output HEADLESS-2 >/dev/null
launch_demo focus-on-larger -u WAYLAND_DISPLAY
sleep 1.5
check_on_output "focus on larger" "Cathode Requiem" HEADLESS-2 1920 1080 HEADLESS-1 1280 720
end_show "focus on larger" escape
show_check_lines "focus on larger" "$DEMO_DIR/out" 1920 1080 "16:9"
DEMO_DIR=

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all Xwayland desktop checks passed"
