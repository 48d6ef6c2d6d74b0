#!/usr/bin/env bash
# The picture on virtual screens whose aspect class has no rectangles of
# their size: a screenshot once the show is running, ended by SIGTERM. The
# part of the screen that is not the dark blue background must be whole (16:9
# within 1 %), as large as fits (reaching two opposite edges) and centred
# (margins equal within 2 pixels); the class is printed as before. Two sizes
# run again on the OpenGL ES 2.0 path, forced. The screenshots stay in the build tree (e2e-output/picture-fit/) for a look.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-fit.XXXXXX")
SHOTS="$CATHODE_BUILD_DIR/e2e-output/picture-fit"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
DEMO_PID=
cleanup() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# picture_box SHOT: "W H X Y" of what is not the clear colour (0, 0, 76 or
# 77), or nothing for an all-blue screen. A border of that colour makes sure
# the trim measures against it even where the picture reaches the corners.
picture_box() {
    convert "$1" -bordercolor 'rgb(0,0,76)' -border 1 -fuzz 1% -format '%@' info: \
        | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p'
}

# A picture drawn by the show is neither black nor dark blue in the middle of
# the screen (the start-up picture is transparent: dark blue with a dark
# outline; before the window shows, the screen is black).
middle_is_drawn() { # shot width height
    case "$(xvfb_pixel "$1" $(($2 / 2)) $(($3 / 2)))" in
        "srgb(0,0,76)" | "srgb(0,0,77)" | "gray(0)" | "srgb(0,0,0)" | "black") return 1 ;;
    esac
}

check_size() { # width height class [GL path: 1 or 2, else the demo's choice]
    local w=$1 h=$2 class=$3 gles=${4:-} label="${1}x${2}${4:+ gles$4}" shot="$SHOTS/${1}x${2}${4:+-gles$4}.png"
    xvfb_start "${w}x${h}"
    rm -f "$WORK/pid" "$WORK/status"
    # The demo writes its own PID first, so that SIGTERM reaches it and not
    # the shell around it.
    ( status=0
      DISPLAY=$XVFB_DISPLAY CATHODE_GLES=$gles audio_silent_env sh -c 'echo $$ > "$1"; shift; exec "$@"' sh \
          "$WORK/pid" "$CATHODE_BIN" > "$WORK/out" 2> "$WORK/err" || status=$?
      echo "$status" > "$WORK/status" ) &
    DEMO_PID=$!
    local i
    for i in $(seq 1 1500); do
        if grep -q 'And so, it begins' "$WORK/out" 2>/dev/null || [ -f "$WORK/status" ]; then break; fi
        sleep 0.02
    done
    # The first frames of the show come after the sound start-up's wait.
    local drawn=no
    for i in $(seq 1 40); do
        [ -f "$WORK/status" ] && break
        sleep 0.25
        xvfb_screenshot "$shot"
        if middle_is_drawn "$shot" "$w" "$h"; then drawn=yes; break; fi
    done
    if [ -f "$WORK/pid" ]; then kill -TERM "$(cat "$WORK/pid")" 2>/dev/null || true; fi
    wait "$DEMO_PID" || true
    DEMO_PID=
    xvfb_stop
    local status
    status=$(cat "$WORK/status")
    [ "$status" -eq 0 ] || { fail "$label: exit status $status"; cat "$WORK/err"; }
    show_check_lines "$label" "$WORK/out" "$w" "$h" "$class"
    if [ "$drawn" != yes ]; then fail "$label: the show's picture did not appear"; return; fi

    local bw bh bx by
    read -r bw bh bx by <<< "$(picture_box "$shot")"
    if [ -z "${bw:-}" ]; then fail "$label: no picture on the screen"; return; fi
    bx=$((bx - 1)); by=$((by - 1))  # the added border
    local left=$bx right=$((w - bx - bw)) top=$by bottom=$((h - by - bh))
    echo "$label ($class): picture ${bw}x${bh} at +${bx}+${by}, margins left $left right $right top $top bottom $bottom"
    # 16:9 within 1 %: |9 bw - 16 bh| <= 16 bh / 100.
    local skew=$((9 * bw - 16 * bh))
    if [ $((skew < 0 ? -skew : skew)) -gt $((16 * bh / 100)) ]; then
        fail "$label: the picture ${bw}x${bh} is not 16:9 (cut or stretched)"
    fi
    if ! { [ "$left" -eq 0 ] && [ "$right" -eq 0 ]; } && ! { [ "$top" -eq 0 ] && [ "$bottom" -eq 0 ]; }; then
        fail "$label: the picture reaches neither both side edges nor top and bottom"
    fi
    local dx=$((left - right)) dy=$((top - bottom))
    if [ $((dx < 0 ? -dx : dx)) -gt 2 ] || [ $((dy < 0 ? -dy : dy)) -gt 2 ]; then
        fail "$label: the picture is not centred"
    fi
}

# Letter-boxed, filling the screen, pillar-boxed (two classes).
check_size 640 480 "4:3"
check_size 1024 576 "16:9"
check_size 2560 1080 "Default"
check_size 1850 1000 "76:41"
check_size 640 480 "4:3" 2
check_size 2560 1080 "Default" 2

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all picture fit checks passed"
