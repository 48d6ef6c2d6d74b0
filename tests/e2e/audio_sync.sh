#!/usr/bin/env bash
# Sound and picture in step through a PulseAudio null sink (ALSA's pulse
# plugin): whole shows with the sink's monitor recorded and timestamped, the
# lag of the music behind the show clock taken at the start, the middle and
# the end, which must be the designed 514 ms within 20 ms. The first run plays
# undisturbed; in the second the demo is stopped for 5 s (SIGSTOP, SIGCONT),
# in the third the sink is suspended for 5 s: the music must be back in step
# within a few frames and the show end with it. The files of a failed run stay
# in the build tree (e2e-output/sync/) for a look.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sync_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-sync.XXXXXX")
KEPT="$CATHODE_BUILD_DIR/e2e-output/sync"
rm -rf "$KEPT"
cleanup() {
    xvfb_stop
    audio_rig_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pactl_rig() { env PULSE_SERVER="unix:$AUDIO_RIG_DIR/native" HOME="$AUDIO_RIG_DIR/home" pactl "$@"; }
stop_demo() { sync_stop_process "$1" 5; }
suspend_sink() { pactl_rig suspend-sink test_sink 1; sleep 5; pactl_rig suspend-sink test_sink 0; }

xvfb_start 640x480
audio_rig_start
sync_monitor_config "$WORK/monitor" "$AUDIO_RIG_DIR/native"

sync_check "undisturbed" "$WORK/plain" audio_rig_env "$WORK/monitor" "" 0 1 45 85
sync_check "stopped for 5 s" "$WORK/stopped" audio_rig_env "$WORK/monitor" stop_demo 30 1 25 37 45 85
sync_check "sink suspended for 5 s" "$WORK/suspended" audio_rig_env "$WORK/monitor" suspend_sink 30 1 25 37 45 85

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all sync checks passed"
