#!/usr/bin/env bash
# A window resized during the show: the output of a Wayland desktop session
# (sway, headless) changes its mode under the running demo, and the
# full-screen window with it; the picture must cover the new size from then
# on, on the native back end and on the X11 one under Xwayland, and at a
# size of another class the picture laid out by that class's rules. The
# console lines keep the size the show started with. Each run lasts seconds.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/desktop_show.sh"
SHOTS="$CATHODE_BUILD_DIR/e2e-output/resize"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
trap desktop_cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# resized LABEL NAME [ENV_SETTING...]: the show begun at 1280 x 720, the
# output at 1920 x 1080 from then on, the picture over all of it.
resized() {
    local label=$1 name=$2
    shift 2
    desktop_start 1280x720
    launch_demo "${label// /-}" "$@"
    sleep 0.5
    sway_run swaymsg output HEADLESS-1 resolution 1920x1080 >/dev/null
    sleep 1
    check_on_output "$label" "$name" HEADLESS-1 1920 1080
    end_show "$label" escape
    show_check_lines "$label" "$DEMO_DIR/out" 1280 720 "16:9"
    DEMO_DIR=
    sway_stop
}

resized "wayland" cathode-requiem

# To another class: at 1024 x 768 the 4:3 rules give a 1024 x 576 picture
# between dark blue bands.
desktop_start 1280x720
launch_demo to-4-3
sleep 0.5
sway_run swaymsg output HEADLESS-1 resolution 1024x768 >/dev/null
sleep 1
shot="$SHOTS/to_4_3.png"
sway_screenshot "$shot" HEADLESS-1
for point in "2 150" "1021 150" "2 384" "1021 384" "2 618" "1021 618"; do
    read -r x y <<< "$point"
    is_background "$(pixel "$shot" "$x" "$y")" \
        || fail "to 4:3: no picture at ($x, $y): $(pixel "$shot" "$x" "$y")"
done
for point in "512 40" "512 727"; do
    read -r x y <<< "$point"
    [ "$(pixel "$shot" "$x" "$y")" = "0 0 76" ] \
        || fail "to 4:3: no band at ($x, $y): $(pixel "$shot" "$x" "$y")"
done
end_show "to 4:3" escape
DEMO_DIR=
sway_stop
DEMO_WINDOW='class="Cathode Requiem"'
resized "xwayland" "Cathode Requiem" -u WAYLAND_DISPLAY

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all resize checks passed"
