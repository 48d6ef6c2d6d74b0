#!/usr/bin/env bash
# The show's sound through a headless PipeWire session at the 48 kHz graph of
# desktops: several short runs (the show ended by SIGTERM after about 17 s),
# three with ALSA's default device on PipeWire's ALSA plugin and one on its
# PulseAudio service. Two recorders take the sink's monitor at once, and a
# third the sound of a plain player of the same music on another sink of the
# session; the music must play without a gap from its first second on in both
# recordings of the demo, except where the plain player's sound has the same
# gap at the same moment (the session's own, under load), and each run must
# end cleanly with the credits. The recordings of a failed run stay
# in the build tree (e2e-output/pipewire/) for a look.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/pipewire_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-pipewire.XXXXXX")
KEPT="$CATHODE_BUILD_DIR/e2e-output/pipewire"
rm -rf "$KEPT"
DEMO_PID=
cleanup() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; fi
    xvfb_stop
    pipewire_rig_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

SHOW_MS=17000   # show time before the SIGTERM; the music starts about 0.6 s in
CHECK_FROM=1    # music seconds checked: the first one is left to the start-up
CHECK_TO=15

xvfb_start 1280x720
pipewire_rig_start
# The music as the demo hands it over, for the plain player.
"$CATHODE_BUILD_DIR/tools/cathode-capture" --frames 1 --wav "$WORK/music.wav" >/dev/null

# run LABEL ENV_FUNCTION
run() {
    local label=$1 environment=$2 dir=$WORK/$1
    mkdir -p "$dir"
    pipewire_rig_record "$dir/first.wav"
    pipewire_rig_record "$dir/second.wav"
    pipewire_rig_record "$dir/plain.wav" ref_sink
    sleep 0.5
    # timeout passes the SIGTERM on to the demo; its PID goes into a file.
    ( DISPLAY=$XVFB_DISPLAY "$environment" bash -c 'echo $$ > "$0"; exec "$@"' "$dir/pid" \
          timeout 120 "$CATHODE_BIN" 2> "$dir/err" | show_stamp_lines > "$dir/out"
      echo "${PIPESTATUS[0]}" > "$dir/status" ) &
    DEMO_PID=$!
    local start=
    for _ in $(seq 1 1500); do
        start=$(show_stamp_of "$dir/out" "About to start..." 2>/dev/null || true)
        if [ -n "$start" ] || ! kill -0 "$DEMO_PID" 2>/dev/null; then break; fi
        sleep 0.02
    done
    if [ -z "$start" ]; then
        cat "$dir/err"
        fail "$label: the show did not start"
    else
        pipewire_rig_play "$WORK/music.wav"
        while [ $(( $(now_ms) - start )) -lt "$SHOW_MS" ] && kill -0 "$DEMO_PID" 2>/dev/null; do sleep 0.05; done
        kill -TERM "$(cat "$dir/pid")" 2>/dev/null || true
    fi
    wait "$DEMO_PID" || true
    DEMO_PID=
    sleep 0.5
    pipewire_rig_stop_recorders
    show_check_end "$label" "$dir/out" "$dir/err" "$(cat "$dir/status")"
    echo "$label:"
    if ! "$CATHODE_E2E_TOOLS/music_gaps" "$dir/first.wav" "$dir/second.wav" "$CHECK_FROM" "$CHECK_TO" \
            --rig "$dir/plain.wav"; then
        fail "$label: the music has gaps (recordings in $KEPT/$label)"
        mkdir -p "$KEPT" && cp -r "$dir" "$KEPT/"
    fi
}

run plugin-1 pipewire_rig_env
run plugin-2 pipewire_rig_env
run plugin-3 pipewire_rig_env
run pulse-service pipewire_rig_pulse_env

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all PipeWire sound checks passed"
