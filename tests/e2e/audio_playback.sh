#!/usr/bin/env bash
# The real demo with sound: everything it writes to its default output device
# is the decoded music at the playback gain, and the show ends when the music
# has played out, shortly before its duration, with the credits.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-audio.XXXXXX")
cleanup() {
    xvfb_stop
    audio_rig_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

xvfb_start 640x480
audio_rig_start
set +e
DISPLAY=$XVFB_DISPLAY audio_rig_env timeout 300 "$CATHODE_BIN" 2> "$WORK/err" | show_stamp_lines > "$WORK/out"
status=${PIPESTATUS[0]}
set -e
show_check_end "with sound" "$WORK/out" "$WORK/err" "$status"
grep -q -x '[0-9]* Music loaded...' "$WORK/out" || fail "the music did not decode"

# The show's duration is the music (3967488 frames) plus one second, 90965 ms;
# the callback ends it once the last buffer is handed over: after the two
# start-up sleeps and the music's 89966 ms from the clock's start, well before.
length=$(show_length "$WORK/out")
echo "the show lasted $length ms (duration 90965 ms)"
if [ "$length" -lt 89966 ] || [ "$length" -ge 90865 ]; then
    fail "the show lasted $length ms, expected the end by the audio callback"
fi
if ! "$CATHODE_E2E_TOOLS/audio_check" "$AUDIO_TAP" 64; then
    fail "the recorded sound is not the music"
fi
unpack=$(( $(show_stamp_of "$WORK/out" "Music loaded...") - $(show_stamp_of "$WORK/out" "Unpacking music...") ))
echo "decoding the music took $unpack ms"

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all sound checks passed"
