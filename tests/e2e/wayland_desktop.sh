#!/usr/bin/env bash
# The real demo started from a Wayland desktop session (sway, headless) on
# its native back end: the console lines with the output's size and class, a
# picture over the whole output, another key that does not end the show,
# frames that go on while the window is hidden, an idle inhibitor on the
# window, and escape typed into the session, on a keyboard the seat has
# gained again, ending the show at once. Then with two outputs of different
# sizes, one of them scaled: the picture on the one it opened on, at that
# output's size in pixels, and the compositor's close request ending it.
# Each run lasts seconds, not the whole show.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/desktop_show.sh"
SHOTS="$CATHODE_BUILD_DIR/e2e-output/wayland"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
trap desktop_cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# sway's view of the demo's window: whether an idle inhibitor holds off the
# screen blanking while the show runs.
window_inhibits_idle() {
    sway_run swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "cathode-requiem":
        print("yes" if node.get("inhibit_idle") else "no")
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

# --- one output: size, class, picture, another key, hidden window, escape -
# With an activation token the compositor does not know: it is ignored.
desktop_start 1280x720
launch_demo one-output XDG_ACTIVATION_TOKEN=not-a-token-of-this-session
sleep 1.5
check_on_output "one output" cathode-requiem HEADLESS-1 1280 720
[ "$(window_inhibits_idle)" = yes ] || fail "one output: no idle inhibitor on the window"

# Another key first, on code 1 of wtype's keymap: only the keymap tells it
# from escape. Its keyboard leaves the seat with it; the escape below comes
# on the next one, which the window must take again.
sway_key a
sleep 1
[ ! -f "$DEMO_DIR/status" ] || fail "one output: a key other than escape ended the show"
keyboards=$(sway_keyboard_count)
[ "$keyboards" = 0 ] || fail "one output: the seat kept $keyboards keyboard(s) after wtype ended"

# An empty workspace in front hides the window: no frame callbacks come; then escape.
hide_then_escape "one output" 1280 720 "16:9"
DEMO_DIR=
sway_stop

# --- two outputs: the window on the focused one, at its size --------------
# The second output at scale 2: the window's surface is 960 x 540, its
# buffer (and the display size) the output's 1920 x 1080 pixels.
desktop_start 1280x720 1920x1080
sway_run swaymsg output HEADLESS-2 scale 2 >/dev/null
sway_run swaymsg focus output HEADLESS-2 >/dev/null
launch_demo two-outputs
sleep 1.5
check_on_output "two outputs" cathode-requiem HEADLESS-2 1920 1080 HEADLESS-1 1280 720
end_show "two outputs" close
show_check_lines "two outputs" "$DEMO_DIR/out" 1920 1080 "16:9"
DEMO_DIR=

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all Wayland desktop checks passed"
