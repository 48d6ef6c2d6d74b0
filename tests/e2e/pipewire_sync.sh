#!/usr/bin/env bash
# Sound and picture in step through a headless PipeWire session at the 48 kHz
# graph of desktops, with ALSA's default device on PipeWire's ALSA plugin
# (today's desktops' default) and on its PulseAudio service: whole shows with
# the sink's monitor recorded and timestamped, the lag of the music behind the
# show clock at the start, the middle and the end, which must be the designed
# 514 ms within 20 ms. A third run stops the demo for 5 s (SIGSTOP, SIGCONT),
# a fourth the sink (its graph paused, see pipewire_rig_hold_sink): the music
# must be back in step within a few frames and the show end with it. The
# files of a failed run stay in the build tree (e2e-output/sync/).
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/pipewire_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sync_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-pwsync.XXXXXX")
KEPT="$CATHODE_BUILD_DIR/e2e-output/sync"
cleanup() {
    xvfb_stop
    pipewire_rig_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

stop_demo() { sync_stop_process "$1" 5; }
suspend_sink() { pipewire_rig_hold_sink 5 || fail "the sink could not be suspended"; }

xvfb_start 640x480
pipewire_rig_start
# The monitor is recorded through the session's PulseAudio service, which
# offers each sink's monitor as a source.
sync_monitor_config "$WORK/monitor" "$PIPEWIRE_RIG_DIR/run/pulse-native"
# A stopped sink stops its monitor too, and the PulseAudio service's capture
# delay is wrong for tens of seconds after that (up to 2 s too long, then
# none at all): the monitor of the suspended sink is recorded through ALSA's
# PipeWire plugin, whose delay stays right.
pipewire_rig_monitor_config "$WORK/native-monitor"

sync_check "pipewire plugin" "$WORK/plugin" pipewire_rig_env "$WORK/monitor" "" 0 1 45 85
sync_check "pipewire pulse service" "$WORK/pulse" pipewire_rig_pulse_env "$WORK/monitor" "" 0 1 45 85
sync_check "pipewire plugin, stopped for 5 s" "$WORK/stopped" pipewire_rig_env "$WORK/monitor" stop_demo 30 \
    1 25 37 45 85
suspended="pipewire plugin, sink suspended for 5 s"
sync_check "$suspended" "$WORK/suspended" pipewire_rig_env "$WORK/native-monitor" suspend_sink 30 \
    1 25 37 45 85
# Without the sink stopped, the run above would pass as an undisturbed one.
gap=$(sync_longest_gap "$WORK/suspended")
echo "$suspended: the monitor stopped for $gap ms at the longest"
if [ "$gap" -lt 4500 ]; then fail "$suspended: the sink did not stop for 5 s"; fi

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all PipeWire sync checks passed"
