#!/usr/bin/env bash
# The real demo with sound: everything it writes to its default output device
# is the decoded music at the playback gain, and the show ends when the music
# has played out, shortly before its duration, with the credits. With no sound
# device at all the show runs silently to its full duration.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-audio.XXXXXX")
cleanup() {
    xvfb_stop
    audio_rig_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Each line of standard input with the wall-clock time it arrived, in ms.
stamp_lines() {
    local line
    while IFS= read -r line; do
        line=${line%$'\r'}
        printf '%s %s\n' "$(( ${EPOCHREALTIME/./} / 1000 ))" "$line"
    done
}
stamp_of() { awk -v t="$2" '{ s = $1; sub(/^[0-9]+ /, ""); if ($0 == t) { print s; exit } }' "$1"; }
last_lines() { sed 's/^[0-9]* //' "$1" | grep -v -x -e 'Keyboard not found!' -e 'Input device not found!' | tail -n 4; }

# show_length OUT: ms from "About to start..." (the show's clock starts there)
# to the first credit line.
show_length() {
    local a b
    a=$(stamp_of "$1" "About to start...")
    b=$(stamp_of "$1" "Cathode Requiem (party version)")
    if [ -z "$a" ] || [ -z "$b" ]; then echo -1; else echo $((b - a)); fi
}

check_end() { # label out err status
    if [ "$4" -ne 0 ]; then fail "$1: exit status $4"; fi
    if [ -s "$3" ]; then fail "$1: standard error is not empty:"; head -n 20 "$3"; fi
    diff -u <(printf '%s\n' "Cathode Requiem (party version)" "A little demo by Zephyr Loopworks" \
                  "Released at Brightwater 12" "On July 2015!") <(last_lines "$2") \
        || fail "$1: the credits are not the last lines"
}

xvfb_start 640x480

# --- Sound through the default device --------------------------------------
audio_rig_start
set +e
DISPLAY=$XVFB_DISPLAY audio_rig_env timeout 300 "$CATHODE_BIN" 2> "$WORK/err" | stamp_lines > "$WORK/out"
status=${PIPESTATUS[0]}
set -e
check_end "with sound" "$WORK/out" "$WORK/err" "$status"
grep -q -x '[0-9]* Music loaded...' "$WORK/out" || fail "with sound: the music did not decode"

# The show's duration is the music (3967488 frames) plus one second, 90965 ms;
# the callback ends it once the last buffer is handed over: the two start-up
# sleeps and the music's 89966 ms after the clock started, well before that.
length=$(show_length "$WORK/out")
echo "with sound: the show lasted $length ms (duration 90965 ms)"
if [ "$length" -lt 89966 ] || [ "$length" -ge 90865 ]; then
    fail "with sound: the show lasted $length ms, expected the end by the audio callback"
fi
if ! "$CATHODE_E2E_TOOLS/audio_check" "$AUDIO_TAP" 64; then
    fail "with sound: the recorded sound is not the music"
fi
unpack=$(( $(stamp_of "$WORK/out" "Music loaded...") - $(stamp_of "$WORK/out" "Unpacking music...") ))
echo "with sound: decoding the music took $unpack ms"
audio_rig_stop

# --- No sound device configured at all --------------------------------------
set +e
DISPLAY=$XVFB_DISPLAY audio_silent_env timeout 300 "$CATHODE_BIN" 2> "$WORK/err" | stamp_lines > "$WORK/out"
status=${PIPESTATUS[0]}
set -e
check_end "no sound device" "$WORK/out" "$WORK/err" "$status"
length=$(show_length "$WORK/out")
echo "no sound device: the show lasted $length ms (duration 90965 ms)"
if [ "$length" -lt 90945 ] || [ "$length" -gt 91965 ]; then
    fail "no sound device: the show lasted $length ms, expected its full duration"
fi

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all audio checks passed"
