#!/usr/bin/env bash
# The real demo on a virtual screen: its console output line by line and its
# exit status on a 4:3 screen, on a screen without a GL configuration, and
# with no display at all (also with no runtime directory for Wayland, and with
# too few descriptors to open a card). (The whole show on a 16:9 screen is the run of
# show_scenes.sh, which checks its console output too.)
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e.XXXXXX")
DEMO_PID=
cleanup() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

check_run() { # label width height class status
    local label=$1
    if [ "$5" -ne 0 ]; then fail "$label: exit status $5"; cat "$WORK/err"; fi
    show_check_lines "$label" "$WORK/out" "$2" "$3" "$4"
    # Every line ends in CR LF.
    if [ "$(grep -c $'\r$' "$WORK/out")" -ne "$(wc -l < "$WORK/out")" ]; then
        fail "$label: a line does not end in CR LF"
    fi
}

# 4:3 screen, ended by SIGTERM once the show has begun (or by itself first):
# either way the credits come and the status is 0.
xvfb_start 800x600
DISPLAY=$XVFB_DISPLAY "$CATHODE_BIN" > "$WORK/out" 2> "$WORK/err" &
DEMO_PID=$!
for _ in $(seq 1 1500); do
    if grep -q 'And so, it begins' "$WORK/out" || ! kill -0 "$DEMO_PID" 2>/dev/null; then break; fi
    sleep 0.02
done
kill -TERM "$DEMO_PID" 2>/dev/null || true
status=0
wait "$DEMO_PID" || status=$?
DEMO_PID=
check_run "800x600" 800 600 "4:3" "$status"
xvfb_stop

# A display server whose only visual is 8-bit pseudo-colour: EGL finds no
# configuration, the GL set-up fails after "Here we go...": one line on
# standard error (after whatever EGL itself warns), status 1.
xvfb_start 800x600 8
status=0
DISPLAY=$XVFB_DISPLAY "$CATHODE_BIN" > "$WORK/out" 2> "$WORK/err" || status=$?
[ "$status" -eq 1 ] || fail "GL set-up failure: exit status $status, expected 1"
diff -u <(printf '%s\n' "< Cathode Requiem >" "Start..." "..." 800 600 "..." "4:3" "Here we go...") \
    <(show_system_lines "$WORK/out") || fail "GL set-up failure: standard output"
grep -q -x 'cathode-requiem: cannot set up OpenGL ES on the display: .*' "$WORK/err" \
    || fail "GL set-up failure: standard error was: $(cat "$WORK/err")"
[ "$(grep -c '^cathode-requiem: ' "$WORK/err")" -eq 1 ] || fail "GL set-up failure: not one line"
xvfb_stop

# No display server and no DRM device: one line on standard error, status 1,
# nothing after the banner on standard output.
if [ -e /dev/dri ]; then
    echo "skipped the no-display case: this machine has /dev/dri"
else
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$CATHODE_BIN" > "$WORK/out" 2> "$WORK/err" || status=$?
    [ "$status" -eq 1 ] || fail "no display: exit status $status, expected 1"
    diff -u <(printf '%s\n' "< Cathode Requiem >" "Start...") <(show_system_lines "$WORK/out") \
        || fail "no display: standard output"
    expected="cathode-requiem: no display: no display server connection and no DRM device in /dev/dri (is the kernel's KMS driver enabled? on a Raspberry Pi: dtoverlay=vc4-kms-v3d)"
    [ "$(cat "$WORK/err")" = "$expected" ] || fail "no display: standard error was: $(cat "$WORK/err")"

    # A Wayland name but no runtime directory: the Wayland library's own
    # complaint stays off standard error, the program's line is all there is.
    status=0
    env -u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 "$CATHODE_BIN" > "$WORK/out" 2> "$WORK/err" || status=$?
    [ "$status" -eq 1 ] || fail "no runtime directory: exit status $status, expected 1"
    [ "$(cat "$WORK/err")" = "$expected" ] || fail "no runtime directory: standard error was: $(cat "$WORK/err")"

    # Five descriptors: the standard three and the keyboard's stop pipe take
    # them all, so the card node cannot be opened, and that is what is said.
    # The descriptors this script was given beyond the three are closed first.
    status=0
    (for fd in /proc/$BASHPID/fd/*; do
         n=${fd##*/}
         if [ "$n" -gt 2 ]; then eval "exec $n>&-" 2>/dev/null || true; fi
     done
     ulimit -n 5
     exec env -u DISPLAY -u WAYLAND_DISPLAY "$CATHODE_BIN") > "$WORK/out" 2> "$WORK/err" || status=$?
    [ "$status" -eq 1 ] || fail "out of descriptors: exit status $status, expected 1"
    expected="cathode-requiem: cannot open /dev/dri/card0: too many open files (the limit of open files is reached)"
    [ "$(cat "$WORK/err")" = "$expected" ] || fail "out of descriptors: standard error was: $(cat "$WORK/err")"
fi

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all display start-up checks passed"
