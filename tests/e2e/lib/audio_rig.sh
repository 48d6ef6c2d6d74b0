# Sound path without a sound card for end-to-end scripts (source this file).
#
#   source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
#   trap audio_rig_stop EXIT
#   audio_rig_start                   # sets AUDIO_RIG_DIR, AUDIO_RIG_PID, AUDIO_TAP
#   audio_rig_env "$CATHODE_BIN"      # runs a program whose ALSA default is the rig
#   audio_rig_stop
#
# A private sound server (its own run directory and socket, so several
# scripts can run at once) plays into a null sink that runs in real time; a
# looped silent source keeps the sink busy so a new stream starts at once.
# The program's ALSA default device is the server behind a file tap: every
# sample the program writes lands in $AUDIO_TAP (a WAV file, truncated on
# every open of the device).
#
# audio_silent_env runs a program with no sound device configured at all
# (needs no audio_rig_start).

AUDIO_RIG_DIR=
AUDIO_RIG_PID=
AUDIO_TAP=

# The stream has about 35 ms of buffer: on a machine busy with other tests the
# server and the program would miss it now and then, and every underrun
# delays the rest of the sound. Where allowed, both run at a raised priority.
# (The server sets its own level: it resets anything it was started with.)
AUDIO_RIG_PRIORITY=()
AUDIO_RIG_SERVER_PRIORITY=no
if [ "$(nice -n -10 nice 2>/dev/null)" = "-10" ]; then
    AUDIO_RIG_PRIORITY=(nice -n -10)
    AUDIO_RIG_SERVER_PRIORITY=yes
fi

# The tap is written from the program's audio thread: on a disk that is busy
# with other work a write can stall long enough to starve the stream, so the
# rig lives in memory where there is a memory file system.
audio_rig_start() {
    local base=${TMPDIR:-/tmp}
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
    AUDIO_RIG_DIR=$(mktemp -d "$base/cathode-audio.XXXXXX")
    local d=$AUDIO_RIG_DIR
    chmod 700 "$d"
    mkdir -p "$d/home" "$d/config/alsa"
    AUDIO_TAP=$d/tap.wav
    cat > "$d/pulse.pa" <<PA
load-module module-null-sink sink_name=test_sink rate=44100 channels=2 format=s16le norewinds=1
set-default-sink test_sink
set-default-source test_sink.monitor
load-module module-null-source source_name=test_silence rate=44100 channels=2 format=s16le
load-module module-loopback source=test_silence sink=test_sink latency_msec=10 source_dont_move=true sink_dont_move=true
load-module module-native-protocol-unix socket=$d/native auth-anonymous=1
PA
    cat > "$d/config/alsa/asoundrc" <<ALSA
pcm.!default {
    type file
    file "$AUDIO_TAP"
    format "wav"
    slave.pcm { type pulse  server "unix:$d/native" }
}
ctl.!default { type pulse  server "unix:$d/native" }
ALSA
    HOME=$d/home XDG_RUNTIME_DIR=$d setsid pulseaudio -n -F "$d/pulse.pa" --daemonize=no \
        --exit-idle-time=-1 --realtime=no --high-priority=$AUDIO_RIG_SERVER_PRIORITY --log-target="file:$d/pulse.log" \
        </dev/null >/dev/null 2>&1 &
    AUDIO_RIG_PID=$!
    local i
    for i in $(seq 1 200); do
        if PULSE_SERVER=unix:$d/native HOME=$d/home XDG_RUNTIME_DIR=$d pactl info >/dev/null 2>&1; then
            return 0
        fi
        if ! kill -0 "$AUDIO_RIG_PID" 2>/dev/null; then
            echo "audio_rig.sh: the sound server exited at start:" >&2
            cat "$d/pulse.log" >&2 || true
            AUDIO_RIG_PID=
            return 1
        fi
        sleep 0.05
    done
    echo "audio_rig.sh: the sound server does not answer" >&2
    audio_rig_stop
    return 1
}

# audio_rig_env COMMAND...: COMMAND with the rig as its ALSA default device
# (and the rig's priority).
# No PULSE_SERVER here: it would make the system's ALSA configuration replace
# the default device with a plain connection to the server, bypassing the tap.
audio_rig_env() {
    "${AUDIO_RIG_PRIORITY[@]}" env -u PULSE_SERVER HOME="$AUDIO_RIG_DIR/home" \
        XDG_RUNTIME_DIR="$AUDIO_RIG_DIR" XDG_CONFIG_HOME="$AUDIO_RIG_DIR/config" "$@"
}

# audio_silent_env COMMAND...: COMMAND with no sound device and no server to reach.
audio_silent_env() {
    local d
    d=$(mktemp -d "${TMPDIR:-/tmp}/cathode-nosound.XXXXXX")
    mkdir -p "$d/home" "$d/config"
    local status=0
    env -u PULSE_SERVER HOME="$d/home" XDG_RUNTIME_DIR="$d" XDG_CONFIG_HOME="$d/config" \
        "$@" || status=$?
    rm -rf "$d"
    return $status
}

# audio_rig_stop: ends the server started by audio_rig_start (safe to call twice).
audio_rig_stop() {
    if [ -n "$AUDIO_RIG_PID" ]; then
        kill "$AUDIO_RIG_PID" 2>/dev/null || true
        wait "$AUDIO_RIG_PID" 2>/dev/null || true
    fi
    AUDIO_RIG_PID=
    if [ -n "$AUDIO_RIG_DIR" ]; then rm -rf "$AUDIO_RIG_DIR"; fi
    AUDIO_RIG_DIR=
    AUDIO_TAP=
}
