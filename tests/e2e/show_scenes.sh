#!/usr/bin/env bash
# The whole show with sound on a 16:9 virtual screen, one run for all its
# checks: the console output line by line, a screenshot inside each scene's
# window checked by colour statistics of the picture, the recorded sound
# against the decoded music, and the end by the music with the credits. The
# screenshots stay in the build tree (e2e-output/show/) for a look.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-show.XXXXXX")
SHOTS="$CATHODE_BUILD_DIR/e2e-output/show"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
DEMO_PID=
cleanup() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; fi
    xvfb_stop
    audio_rig_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

xvfb_start 1920x1080
audio_rig_start
launch=$(now_ms)
( DISPLAY=$XVFB_DISPLAY audio_rig_env timeout 300 "$CATHODE_BIN" 2> "$WORK/err" | show_stamp_lines > "$WORK/out"
  echo "${PIPESTATUS[0]}" > "$WORK/status" ) &
DEMO_PID=$!

# The show's clock starts at "About to start...".
for _ in $(seq 1 1500); do
    if grep -q ' About to start\.\.\.$' "$WORK/out" 2>/dev/null || ! kill -0 "$DEMO_PID" 2>/dev/null; then break; fi
    sleep 0.02
done
start=$(show_stamp_of "$WORK/out" "About to start...")
[ -n "$start" ] || { cat "$WORK/err"; echo "FAIL: the show did not start"; exit 1; }
echo "start-up took $((start - launch)) ms from launch to \"About to start...\""

# Show second and scene of each screenshot, well inside the scene's window.
shots=("8 5" "22 3" "38 4" "52 8" "70 9")
for entry in "${shots[@]}"; do
    read -r second scene <<< "$entry"
    while [ $(( $(now_ms) - start )) -lt $(( second * 1000 )) ]; do sleep 0.05; done
    if ! kill -0 "$DEMO_PID" 2>/dev/null; then fail "the show ended before ${second} s"; break; fi
    xvfb_screenshot "$SHOTS/scene${scene}_${second}s.png"
done

wait "$DEMO_PID" || true
DEMO_PID=
status=$(cat "$WORK/status")
show_check_end "show" "$WORK/out" "$WORK/err" "$status"
show_check_lines "show" "$WORK/out" 1920 1080 "16:9"
grep -q -x '[0-9]* Music loaded...' "$WORK/out" || fail "the music did not decode"
unpack=$(( $(show_stamp_of "$WORK/out" "Music loaded...") - $(show_stamp_of "$WORK/out" "Unpacking music...") ))
echo "decoding the music took $unpack ms"

# The show ends when the music's last frame is due on the show clock: its
# start at 514 ms plus its 89965 ms, 90479 ms. The show clock follows the
# music, so underruns on a busy machine, which delay the music, lengthen the
# show on the wall clock; the show's duration (the music plus one second,
# 90965 ms) bounds it. The credit line then makes its way through the pipe to
# its stamp: under load that took tens of ms, so the bound is the limit with
# 250 ms for that.
length=$(show_length "$WORK/out")
if [ "$length" -lt 90865 ]; then how="with the music"; else how="by the duration"; fi
echo "the show lasted $length ms (the music's end due at 90479 ms, duration 90965 ms), ended $how"
if [ "$length" -lt 90379 ] || [ "$length" -ge $((90965 + 250)) ]; then
    fail "the show lasted $length ms, expected the end with the music"
fi
# Everything the demo wrote to its sound device is the music at the playback
# gain, from its first sample, after the silence the stream starts with: up
# to 514 ms of it (22667 frames), less the device's delay.
"$CATHODE_E2E_TOOLS/audio_check" "$AUDIO_TAP" 22667 || fail "the recorded sound is not the music"

# Colour statistics of the middle of the picture: the share of pixels near the
# plain background 0x31EC and near the mosaic border 0x0865 (as the
# presentation widens them: 5-bit channels << 3, green << 2), and the number
# of distinct colours at 5 bits per channel.
stats() {
    convert "$1" -gravity center -crop 70%x70%+0+0 +repage -depth 8 rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
def near(p, c): return abs(p[0] - c[0]) <= 8 and abs(p[1] - c[1]) <= 8 and abs(p[2] - c[2]) <= 8
plain = border = samples = 0
seen = set()
for i in range(0, len(data) - 2, 3 * 5):
    p = data[i:i + 3]
    samples += 1
    plain += near(p, (48, 60, 96))
    border += near(p, (8, 12, 40))
    seen.add((p[0] >> 3, p[1] >> 3, p[2] >> 3))
print("%.3f %.3f %d" % (plain / samples, border / samples, len(seen)))'
}
within() { python3 -c "import sys; sys.exit(0 if $1 else 1)"; }
for entry in "${shots[@]}"; do
    read -r second scene <<< "$entry"
    shot="$SHOTS/scene${scene}_${second}s.png"
    [ -f "$shot" ] || continue
    read -r plain border distinct <<< "$(stats "$shot")"
    echo "scene $scene at ${second} s: plain background $plain, mosaic border $border, colours $distinct"
    case $scene in
        5|4) within "$plain > 0.5" || fail "scene $scene: no plain 0x31EC background around the object" ;;
        3|8) within "0.15 < $border < 0.6 and $plain < 0.02" || fail "scene $scene: no block mosaic" ;;
        9) within "$plain < 0.02 and $border < 0.1 and $distinct >= 40" || fail "scene $scene: no warped picture" ;;
    esac
done

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all show checks passed"
