#!/usr/bin/env bash
# The real demo with no sound device configured at all: the show runs
# silently to its full duration and ends with the credits, with no message;
# with no keyboard either, the keyboard thread says so.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-silent.XXXXXX")
cleanup() {
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

xvfb_start 640x480
set +e
DISPLAY=$XVFB_DISPLAY audio_silent_env timeout 300 "$CATHODE_BIN" 2> "$WORK/err" | show_stamp_lines > "$WORK/out"
status=${PIPESTATUS[0]}
set -e
show_check_end "no sound device" "$WORK/out" "$WORK/err" "$status"
# The main loop ends it at 90965 ms; the stamps are taken a little after the
# lines, each with its own delay.
length=$(show_length "$WORK/out")
echo "the show lasted $length ms (duration 90965 ms)"
if [ "$length" -lt 90765 ] || [ "$length" -gt 91965 ]; then
    fail "the show lasted $length ms, expected its full duration"
fi

# The same run also shows the show without a keyboard: this machine has no
# input device the demo may read, so the keyboard thread says so once and the
# show still runs its full length (checked above).
if compgen -G '/dev/input/event*' > /dev/null && [ -r "$(compgen -G '/dev/input/event*' | head -n 1)" ]; then
    echo "skipped the no-keyboard check: this machine has readable input devices"
else
    [ "$(sed 's/^[0-9]* //' "$WORK/out" | grep -c -x 'Keyboard not found!')" -eq 1 ] \
        || fail "no keyboard: \"Keyboard not found!\" is not on standard output once"
fi

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all silent-show checks passed"
