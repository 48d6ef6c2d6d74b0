# The demo started inside a sway session and checked there (source this
# file after sway.sh and show_run.sh).
#
#   trap desktop_cleanup EXIT
#   DEMO_WINDOW='app_id="cathode-requiem"'  # sway criteria of the demo's window
#   desktop_start SIZE...                   # sway_start, and the demo readable there
#   launch_demo NAME [ENV_SETTING...]       # the demo inside the session, swaps timed;
#                                           # sets DEMO_DIR
#   check_on_output LABEL NAME OUTPUT W H [OTHER OW OH]  # the picture on OUTPUT alone
#   end_show LABEL escape|close             # the show ended by a key or the close request
#   check_frames SWAPS [FROM TO]            # the frame interval; no stall from FROM to TO
#
# The screenshot checks of screen_checks.sh come with it.
#
# Uses fail() of the sourcing script to count a failed check.

source "$CATHODE_SOURCE_DIR/tests/e2e/lib/screen_checks.sh"

DEMO_DIR=
DEMO_WINDOW='app_id="cathode-requiem"'
# The session's copies of the demo and of the swap timer (set by desktop_start).
DEMO_BIN=
DEMO_SWAP_CLOCK=

# desktop_start SIZE...: the session of sway_start, with copies of the demo
# and the swap timer that its user may run; the script ends when it cannot.
desktop_start() {
    sway_start "$@"
    DEMO_BIN=$(sway_copy "$CATHODE_BIN")
    DEMO_SWAP_CLOCK=$(sway_copy "$CATHODE_E2E_TOOLS/libswap_clock.so")
    local needed
    for needed in "$DEMO_BIN" "$DEMO_SWAP_CLOCK"; do
        sway_run test -r "$needed" || { echo "FAIL: the session's user cannot read $needed"; exit 1; }
    done
}

# The demo if it still runs, then the session.
desktop_cleanup() {
    if [ -n "$DEMO_DIR" ]; then sway_kill_program "$DEMO_DIR"; fi
    sway_stop
}

# CLOCK_MONOTONIC in microseconds: the clock of the swap log.
now_us() { python3 -c 'import time; print(int(time.monotonic() * 1e6))'; }

# launch_demo NAME [ENV_SETTING...]: the demo inside the session, with env's
# settings (such as -u WAYLAND_DISPLAY), every buffer swap timed. A GL path
# forced for the run (CATHODE_GLES) reaches it through the session's clean
# environment.
launch_demo() {
    local name=$1; shift
    DEMO_DIR=$(sway_dir "$name")
    sway_launch "$DEMO_DIR" env "$@" ${CATHODE_GLES:+CATHODE_GLES=$CATHODE_GLES} \
        LD_PRELOAD="$DEMO_SWAP_CLOCK" VMCHECK_SWAP_LOG="$DEMO_DIR/swaps" "$DEMO_BIN"
    if ! sway_wait_line "$DEMO_DIR" "And so, it begins..." 60; then
        fail "$name: the show did not begin"
        cat "$DEMO_DIR/err" "$DEMO_DIR/out" 2>/dev/null || true
        return 1
    fi
}

# check_on_output LABEL NAME OUTPUT W H [OTHER OW OH]: the window of app_id
# or class NAME is on OUTPUT, whose W x H pixels the picture covers; the
# centre of the OW x OH output OTHER shows none of it. The screenshots land
# in $SHOTS.
check_on_output() {
    local label=$1 name=$2 output=$3 w=$4 h=$5 on shot
    on=$(sway_window_output "$name")
    [ "$on" = "$output" ] || fail "$label: the window is on '$on', expected $output"
    shot="$SHOTS/${label// /_}_$output.png"
    sway_screenshot "$shot" "$output"
    check_covers "$label" "$shot" "$w" "$h"
    if [ $# -gt 5 ]; then
        shot="$SHOTS/${label// /_}_$6.png"
        sway_screenshot "$shot" "$6"
        if is_background "$(pixel "$shot" $(($7 / 2)) $(($8 / 2)))"; then
            fail "$label: the picture shows on the other output too"
        fi
    fi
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
        sway_run swaymsg "[$DEMO_WINDOW] kill" >/dev/null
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

# check_frames SWAPS [FROM TO]: prints the interval between buffer swaps of
# the log; with FROM and TO (µs, the window hidden in between), false when
# the frames stalled then.
check_frames() {
    python3 - "$@" <<'PY'
import statistics, sys
times = [int(line) for line in open(sys.argv[1])]
gaps = [(b - a) / 1000 for a, b in zip(times, times[1:])]
print("frame interval on the compositor: median %.1f ms, 90th percentile %.1f ms over %d frames"
      % (statistics.median(gaps), sorted(gaps)[len(gaps) * 9 // 10], len(times)))
if len(sys.argv) < 4:
    sys.exit(0)
start, end = int(sys.argv[2]) + 200000, int(sys.argv[3])
hidden = [t for t in times if start <= t <= end]
hidden_gaps = [(b - a) / 1000 for a, b in zip(hidden, hidden[1:])]
longest = max(hidden_gaps) if hidden_gaps else float("inf")
print("hidden window: %d frames in %.1f s, longest gap %.1f ms" % (len(hidden), (end - start) / 1e6, longest))
sys.exit(0 if len(hidden) >= 10 and longest < 1000 else 1)
PY
}

# hide_then_escape LABEL WIDTH HEIGHT CLASS: an empty workspace in front
# hides the window for 2 s, the frames must go on meanwhile; then escape ends
# the show, whose lines must give WIDTH, HEIGHT and CLASS.
hide_then_escape() {
    local label=$1 hidden_from hidden_to
    hidden_from=$(now_us)
    sway_run swaymsg workspace 2 >/dev/null
    sleep 2
    hidden_to=$(now_us)
    sway_run swaymsg workspace 1 >/dev/null
    sleep 0.3
    end_show "$label" escape
    show_check_lines "$label" "$DEMO_DIR/out" "$2" "$3" "$4"
    check_frames "$DEMO_DIR/swaps" "$hidden_from" "$hidden_to" \
        || fail "$label: the frames stalled while the window was hidden"
}
