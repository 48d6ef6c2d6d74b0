#!/usr/bin/env bash
# Sound that fails, four whole shows at once. The sound server dies in the
# middle of the show: PipeWire (the demo on ALSA's PipeWire plugin) and
# PulseAudio (on ALSA's PulseAudio plugin); there the demo must say once on
# standard error that the sound stopped, and nothing else, and once the
# server is gone it must use no more processor time than a show with
# sound. ALSA's default device is a file tap on a path that cannot be
# written: the same one line. ALSA's configuration has a syntax error: no
# sound device and nothing on standard error. Each show must go on silently
# to its full length with the credits and status 0.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/pipewire_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-soundlost.XXXXXX")
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    audio_rig_stop
    pipewire_rig_stop
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

KILL_AT_S=6        # show time at which the server is killed
MEASURE_AT_S=10    # the library has printed and looped on the dead stream a while by then
MEASURE_S=4
# A show drawing into a small window with its sound takes about 0.4 of a
# core here; the dead stream took 1.4 and more (and 3 cores with its printing).
CPU_LIMIT_PERCENT=90
# Standard error: the demo's one line, and at most a couple more.
ERR_LINE_LIMIT=3

# Processor time of a process in clock ticks, user and system together.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# start LABEL ENV: the whole show through ENV (a function running its
# arguments with the sound rig), timeout as a backstop. Standard error is cut
# at 1 MB: a demo that floods it would fill the disk.
start() {
    local label=$1 environment=$2 dir=$WORK/$1
    mkdir -p "$dir"
    ( DISPLAY=$XVFB_DISPLAY "$environment" bash -c 'echo $$ > "$0"; exec "$@"' "$dir/pid" \
          timeout 200 "$CATHODE_BIN" 2> >(head -c 1000000 > "$dir/err") | show_stamp_lines > "$dir/out"
      echo "${PIPESTATUS[0]}" > "$dir/status" ) &
    PIDS+=($!)
}

# The demo's PID: timeout's child.
demo_pid() { pgrep -P "$(cat "$WORK/$1/pid")" | head -n 1; }

# check LABEL STOPPED [TICKS]: the show's end, STOPPED times "the sound
# stopped" on standard error, TICKS of processor time over MEASURE_S seconds.
check() {
    local label=$1 dir=$WORK/$1 expected=$2 ticks=${3:-}
    local status
    status=$(cat "$dir/status" 2>/dev/null || echo none)
    [ "$status" = 0 ] || fail "$label: exit status $status"
    local stopped lines
    stopped=$(grep -c '^cathode-requiem: the sound stopped: ' "$dir/err" || true)
    [ "$stopped" -eq "$expected" ] || fail "$label: \"the sound stopped\" is on standard error $stopped times"
    lines=$(wc -l < "$dir/err")
    if [ "$lines" -gt "$expected" ] && { [ "$expected" -eq 0 ] || [ "$lines" -gt "$ERR_LINE_LIMIT" ]; }; then
        fail "$label: $lines lines on standard error:"; head -c 2000 "$dir/err"
    fi
    echo "$label: standard error: $(head -n 1 "$dir/err")"
    local length
    length=$(show_length "$dir/out")
    echo "$label: the show lasted $length ms (duration 90965 ms)"
    if [ "$length" -lt 90765 ] || [ "$length" -gt 91965 ]; then
        fail "$label: the show lasted $length ms, expected its full duration"
    fi
    local hz percent
    if [ -z "$ticks" ]; then return; fi
    hz=$(getconf CLK_TCK)
    percent=$(( ticks * 100 / (hz * MEASURE_S) ))
    echo "$label: $percent% of a core once the server was gone"
    [ "$percent" -le "$CPU_LIMIT_PERCENT" ] || fail "$label: $percent% of a core once the server was gone"
}

check_credits() {
    local label=$1 dir=$WORK/$1
    diff -u <(printf '%s\n' "Cathode Requiem (party version)" "A little demo by Zephyr Loopworks" \
                  "Released at Brightwater 12" "On July 2015!") \
            <(show_system_lines "$dir/out" | tail -n 4) \
        || fail "$label: the credits are not the last lines"
}

xvfb_start 640x480
pipewire_rig_start
audio_rig_start
pulse_env() { audio_rig_env "$@"; }
start pipewire pipewire_rig_env
start pulseaudio pulse_env
# broken_env NAME CMD...: CMD with the ALSA configuration of WORK/NAME-config.
broken_env() {
    local d=$WORK/$1-config; shift
    env -u PULSE_SERVER HOME="$d/home" XDG_RUNTIME_DIR="$d" XDG_CONFIG_HOME="$d/config" "$@"
}
for name in unwritable-tap syntax-error; do mkdir -p "$WORK/$name-config/home" "$WORK/$name-config/config/alsa"; done
printf '%s\n' 'pcm.!default { type file  file "/nonexistent/cathode/tap.wav"  slave.pcm null }' \
    > "$WORK/unwritable-tap-config/config/alsa/asoundrc"
printf '%s\n' 'pcm.!default { type hw' > "$WORK/syntax-error-config/config/alsa/asoundrc"
unwritable_env() { broken_env unwritable-tap "$@"; }
syntax_env() { broken_env syntax-error "$@"; }
start unwritable-tap unwritable_env
start syntax-error syntax_env

# Every show must have started before the servers go.
for label in pipewire pulseaudio unwritable-tap syntax-error; do
    for _ in $(seq 1 1500); do
        if show_stamp_of "$WORK/$label/out" "And so, it begins..." 2>/dev/null | grep -q .; then break; fi
        sleep 0.02
    done
done
sleep "$KILL_AT_S"
# The PipeWire daemon is the second process of its rig (after the session bus).
kill -KILL "${PIPEWIRE_RIG_PIDS[1]}"
kill -KILL "$AUDIO_RIG_PID"
sleep $((MEASURE_AT_S - KILL_AT_S))
pw_pid=$(demo_pid pipewire); pa_pid=$(demo_pid pulseaudio)
pw_ticks=$(cpu_ticks "$pw_pid"); pa_ticks=$(cpu_ticks "$pa_pid")
sleep "$MEASURE_S"
pw_ticks=$(( $(cpu_ticks "$pw_pid") - pw_ticks )); pa_ticks=$(( $(cpu_ticks "$pa_pid") - pa_ticks ))

for pid in "${PIDS[@]}"; do wait "$pid" || true; done
PIDS=()
check pipewire 1 "$pw_ticks"
check pulseaudio 1 "$pa_ticks"
check unwritable-tap 1
check syntax-error 0
for label in pipewire pulseaudio unwritable-tap syntax-error; do check_credits "$label"; done

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all sound fault checks passed"
