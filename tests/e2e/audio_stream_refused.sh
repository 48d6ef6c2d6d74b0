#!/usr/bin/env bash
# The real demo with a default sound device that the sound library lists but
# cannot open for the show's stream (it has one channel, the show wants two):
# the show ends at once with the credits, the reason goes to standard error
# and the exit status is 1.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-refused.XXXXXX")
cleanup() {
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A mono device that discards what it gets: listed as the default output,
# refused for a stereo stream. No sound server is involved.
mkdir -p "$WORK/home" "$WORK/config/alsa"
chmod 700 "$WORK"
cat > "$WORK/config/alsa/asoundrc" <<'ALSA'
pcm.!default {
    type multi
    slaves.mono { pcm "null" channels 1 }
    bindings.0 { slave mono channel 0 }
}
ALSA

xvfb_start 640x480
set +e
DISPLAY=$XVFB_DISPLAY env -u PULSE_SERVER HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK" \
    XDG_CONFIG_HOME="$WORK/config" timeout 120 "$CATHODE_BIN" 2> "$WORK/err" | show_stamp_lines > "$WORK/out"
status=${PIPESTATUS[0]}
set -e

[ "$status" -eq 1 ] || fail "exit status $status, expected 1"

# Standard output: the whole start-up, then the credits right away.
diff -u <(printf '%s\n' "< Cathode Requiem >" "Start..." "..." 640 480 "..." "4:3" "Here we go..." \
              "But first..." "Precalcing..." "Preparing audio..." "Unpacking music..." "Music loaded..." \
              "About to start..." "And so, it begins..." "Cathode Requiem (party version)" \
              "A little demo by Zephyr Loopworks" "Released at Brightwater 12" "On July 2015!") \
        <(sed 's/^[0-9]* //' "$WORK/out" | grep -v -x -e 'Keyboard not found!' -e 'Input device not found!') \
    || fail "standard output"

# Standard error: one line of the program's own, with the library's reason.
grep -q -x 'cathode-requiem: cannot start the audio stream: Invalid number of channels' "$WORK/err" \
    || fail "standard error was: $(cat "$WORK/err")"
[ "$(grep -c '^cathode-requiem: ' "$WORK/err")" -eq 1 ] || fail "not one line of the program's on standard error"

# A stream that started would hold the show for 91 s; this one ends on the
# first pass of the frame loop. The bound only tells the two apart.
length=$(show_length "$WORK/out")
echo "the show lasted $length ms"
if [ "$length" -lt 0 ] || [ "$length" -gt 5000 ]; then
    fail "the show lasted $length ms, expected it to end at once"
fi

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all refused-stream checks passed"
