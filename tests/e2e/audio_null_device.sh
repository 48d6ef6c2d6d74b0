#!/usr/bin/env bash
# The real demo on a sound device that does not pace: ALSA's default device of
# type null (a common way to mute a machine), and a plug device in front of
# one. The device takes the whole music at once; the show must still run to
# the music's end on its clock (its last frame due at 90479 ms), silently,
# and end with the credits and status 0.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-null.XXXXXX")
DEMO_PIDS=()
cleanup() {
    local pid
    for pid in "${DEMO_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run LABEL PCM_DEFINITION: one whole show, in the background.
run() {
    local dir=$WORK/$1
    mkdir -p "$dir/home" "$dir/config/alsa"
    chmod 700 "$dir"
    printf 'pcm.!default %s\n' "$2" > "$dir/config/alsa/asoundrc"
    ( DISPLAY=$XVFB_DISPLAY env -u PULSE_SERVER HOME="$dir/home" XDG_RUNTIME_DIR="$dir" \
          XDG_CONFIG_HOME="$dir/config" timeout 300 "$CATHODE_BIN" 2> "$dir/err" | show_stamp_lines > "$dir/out"
      echo "${PIPESTATUS[0]}" > "$dir/status" ) &
    DEMO_PIDS+=($!)
}

check() { # label
    local dir=$WORK/$1
    show_check_end "$1" "$dir/out" "$dir/err" "$(cat "$dir/status")"
    local length
    length=$(show_length "$dir/out")
    echo "$1: the show lasted $length ms (the music's end is due at 90479 ms)"
    if [ "$length" -lt 90379 ] || [ "$length" -gt 90865 ]; then
        fail "$1: the show lasted $length ms, expected it to run to the music's end"
    fi
}

xvfb_start 640x480
run null '{ type null }'
run plug-null '{ type plug  slave.pcm { type null } }'
wait "${DEMO_PIDS[@]}" || true
DEMO_PIDS=()
check null
check plug-null

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all null-device checks passed"
