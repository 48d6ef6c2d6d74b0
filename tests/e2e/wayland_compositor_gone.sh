#!/usr/bin/env bash
# The Wayland compositor goes away in the middle of the show (sway killed):
# the show ends at once with the credits and status 0, as after the close
# request, and one line on standard error says why.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/desktop_show.sh"
trap desktop_cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop_start 640x480
launch_demo compositor-gone -u DISPLAY
sleep 1
kill -KILL "$SWAY_PID"
status=$(sway_wait_status "$DEMO_DIR" 20)
if [ -z "$status" ]; then
    fail "the show went on after the compositor was gone"
else
    [ "$status" -eq 0 ] || fail "exit status $status"
    diff -u <(printf '%s\n' "Cathode Requiem (party version)" "A little demo by Zephyr Loopworks" \
                  "Released at Brightwater 12" "On July 2015!") <(show_system_lines "$DEMO_DIR/out" | tail -n 4) \
        || fail "the credits are not the last lines"
    [ "$(cat "$DEMO_DIR/err")" = "cathode-requiem: the Wayland compositor closed the connection" ] \
        || fail "standard error was: $(cat "$DEMO_DIR/err")"
fi
DEMO_DIR=

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all compositor-gone checks passed"
