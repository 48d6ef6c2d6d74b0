# A headless PipeWire session as the sound path of end-to-end scripts (source this file).
#
#   source "$CATHODE_SOURCE_DIR/tests/e2e/lib/pipewire_rig.sh"
#   trap pipewire_rig_stop EXIT
#   pipewire_rig_start                      # sets PIPEWIRE_RIG_DIR
#   pipewire_rig_record out.wav [SINK]      # a sink's monitor, 44100 Hz, until the recorders stop
#   pipewire_rig_play music.wav             # a plain player on the reference sink
#   pipewire_rig_env "$CATHODE_BIN"         # ALSA's default device on the PipeWire plugin
#   pipewire_rig_pulse_env "$CATHODE_BIN"   # ALSA's default device on the session's PulseAudio service
#   pipewire_rig_monitor_config DIR         # an XDG_CONFIG_HOME whose ALSA "monitor" records
#                                           # test_sink's monitor through the PipeWire plugin
#   pipewire_rig_hold_sink SECONDS          # test_sink's graph stopped for SECONDS, then going on
#   pipewire_rig_stop_recorders; pipewire_rig_stop
#
# The session bus, the PipeWire daemon (with the PulseAudio protocol module)
# and the session manager run with their own run, configuration and state
# directories, so several scripts can run at once. The graph runs at 48 kHz
# into a null sink paced by a timer, as on a desktop: a 44100 Hz stream is
# resampled. A second null sink, ref_sink, takes a plain player's sound: a
# gap the session itself makes under load (a late cycle) shows there too.
# ALSA's PipeWire plugin comes from Debian's package, unpacked into
# the build tree (downloaded once with apt-get); installing it would replace
# PulseAudio, which the other scripts use.

PIPEWIRE_RIG_DIR=
PIPEWIRE_RIG_PIDS=()
PIPEWIRE_RIG_RECORDERS=()
PIPEWIRE_RIG_PLAYER=

# Where allowed the program runs at a raised priority, as under the PulseAudio rig.
PIPEWIRE_RIG_PRIORITY=()
if [ "$(nice -n -10 nice 2>/dev/null)" = "-10" ]; then PIPEWIRE_RIG_PRIORITY=(nice -n -10); fi

# The directory holding ALSA's PipeWire plugin modules, which ./build.sh test
# unpacks from Debian's pipewire-alsa package into the build tree.
pipewire_rig_plugin() {
    local cache=${CATHODE_BUILD_DIR:-${TMPDIR:-/tmp}}/pipewire-alsa
    local lib=$cache/root/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/alsa-lib
    if [ ! -f "$lib/libasound_module_pcm_pipewire.so" ]; then
        echo "pipewire_rig.sh: no ALSA PipeWire plugin in $cache/root (./build.sh test unpacks it there)" >&2
        return 1
    fi
    echo "$lib"
}

pipewire_rig_environment() {
    local d=$PIPEWIRE_RIG_DIR
    echo "HOME=$d/home XDG_RUNTIME_DIR=$d/run XDG_CONFIG_HOME=$1 XDG_STATE_HOME=$d/home"
    echo "DBUS_SESSION_BUS_ADDRESS=unix:path=$d/run/bus"
}

# pipewire_rig_daemon NAME COMMAND...: starts COMMAND in its own session, its
# output in NAME.log.
pipewire_rig_daemon() {
    local name=$1; shift
    # With job control on, the job has a process group of its own already and
    # setsid would fork, so that $! would not be the daemon's PID.
    local detach=(setsid)
    if [[ $- == *m* ]]; then detach=(); fi
    # shellcheck disable=SC2046
    env -u PULSE_SERVER $(pipewire_rig_environment "$PIPEWIRE_RIG_DIR/config") \
        "${detach[@]}" "$@" </dev/null >"$PIPEWIRE_RIG_DIR/$name.log" 2>&1 &
    PIPEWIRE_RIG_PIDS+=($!)
}

pipewire_rig_start() {
    local lib
    lib=$(pipewire_rig_plugin) || return 1
    local base=${TMPDIR:-/tmp}
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
    PIPEWIRE_RIG_DIR=$(mktemp -d "$base/cathode-pipewire.XXXXXX")
    local d=$PIPEWIRE_RIG_DIR
    chmod 700 "$d"
    mkdir -p "$d/home" "$d/run" "$d/config/alsa" "$d/config/pipewire/pipewire.conf.d" "$d/pulse-config/alsa"
    chmod 700 "$d/run"
    cat > "$d/config/alsa/asoundrc" <<ALSA
pcm_type.pipewire { lib "$lib/libasound_module_pcm_pipewire.so" }
ctl_type.pipewire { lib "$lib/libasound_module_ctl_pipewire.so" }
pcm.!default { type pipewire  playback_node "-1"  capture_node "-1" }
ctl.!default { type pipewire }
ALSA
    cat > "$d/pulse-config/alsa/asoundrc" <<ALSA
pcm.!default { type pulse  server "unix:$d/run/pulse-native" }
ctl.!default { type pulse  server "unix:$d/run/pulse-native" }
ALSA
    cat > "$d/config/pipewire/pipewire.conf.d/10-test-sink.conf" <<CONF
context.properties = { default.clock.rate = 48000 }
context.objects = [
  { factory = adapter
    args = { factory.name = support.null-audio-sink  node.name = "test_sink"  media.class = "Audio/Sink"
             audio.position = [ FL FR ]  audio.rate = 48000  monitor.channel-volumes = true  object.linger = true } }
  { factory = adapter
    args = { factory.name = support.null-audio-sink  node.name = "ref_sink"  media.class = "Audio/Sink"
             audio.position = [ FL FR ]  audio.rate = 48000  monitor.channel-volumes = true  object.linger = true } }
]
context.modules = [
  { name = libpipewire-module-protocol-pulse  args = { server.address = [ "unix:$d/run/pulse-native" ] } }
]
CONF
    # The session manager quits without a session bus.
    pipewire_rig_daemon dbus dbus-daemon --session --address="unix:path=$d/run/bus" --nofork --nopidfile
    local i
    for i in $(seq 1 100); do [ -S "$d/run/bus" ] && break; sleep 0.05; done
    pipewire_rig_daemon pipewire pipewire
    for i in $(seq 1 100); do [ -S "$d/run/pipewire-0" ] && break; sleep 0.05; done
    pipewire_rig_daemon wireplumber wireplumber
    for i in $(seq 1 200); do
        if pipewire_rig_env pw-cli ls Node 2>/dev/null | grep -q 'node.name = "test_sink"'; then return 0; fi
        sleep 0.05
    done
    echo "pipewire_rig.sh: the session did not come up:" >&2
    tail -n 20 "$d"/*.log >&2 || true
    pipewire_rig_stop
    return 1
}

# pipewire_rig_env COMMAND...: COMMAND in the session, ALSA's default device on the PipeWire plugin.
pipewire_rig_env() {
    # shellcheck disable=SC2046
    "${PIPEWIRE_RIG_PRIORITY[@]}" env -u PULSE_SERVER $(pipewire_rig_environment "$PIPEWIRE_RIG_DIR/config") "$@"
}

# pipewire_rig_pulse_env COMMAND...: COMMAND in the session, ALSA's default
# device on the session's PulseAudio service.
pipewire_rig_pulse_env() {
    # shellcheck disable=SC2046
    "${PIPEWIRE_RIG_PRIORITY[@]}" env -u PULSE_SERVER $(pipewire_rig_environment "$PIPEWIRE_RIG_DIR/pulse-config") "$@"
}

# pipewire_rig_monitor_config DIR: an XDG_CONFIG_HOME for ALSA whose "monitor"
# device records test_sink's monitor through ALSA's PipeWire plugin (the
# session found by its socket, so no XDG_RUNTIME_DIR is needed).
pipewire_rig_monitor_config() {
    local lib
    lib=$(pipewire_rig_plugin) || return 1
    mkdir -p "$1/alsa"
    cat > "$1/alsa/asoundrc" <<ALSA
pcm_type.pipewire { lib "$lib/libasound_module_pcm_pipewire.so" }
pcm.monitor { type pipewire  server "$PIPEWIRE_RIG_DIR/run/pipewire-0"  capture_node "test_sink" }
ALSA
}

# pipewire_rig_hold_sink SECONDS: pauses test_sink, the driver of its graph,
# for SECONDS, then starts it again. Its streams and its monitor get no
# periods meanwhile, as from a suspended sink. The node's Suspend command
# (what pactl suspend-sink sends through the PulseAudio service, and
# "suspend-sink 0" sends nothing) does not hold a sink in use: it runs again
# at once, and here (PipeWire 0.3.65) one of the playing stream's links then
# stays paused, its sound lost to the end, pw-play's as well as the demo's.
pipewire_rig_hold_sink() {
    local id
    id=$(pipewire_rig_env pw-cli ls Node |
        awk '$1 == "id" { id = $2 + 0 } $0 ~ /node\.name = "test_sink"/ { print id; exit }')
    if [ -z "$id" ]; then
        echo "pipewire_rig.sh: no test_sink node to hold" >&2
        return 1
    fi
    pipewire_rig_env pw-cli send-command "$id" Pause '{}' >/dev/null
    sleep "$1"
    pipewire_rig_env pw-cli send-command "$id" Start '{}' >/dev/null
}

# pipewire_rig_record FILE [SINK]: records the monitor of SINK (test_sink)
# into FILE (44100 Hz stereo 16-bit WAV) until pipewire_rig_stop_recorders.
pipewire_rig_record() {
    # Started straight from here (not through a function, which would run in
    # a subshell of its own), so that $! is the recorder's PID.
    # shellcheck disable=SC2046
    env -u PULSE_SERVER $(pipewire_rig_environment "$PIPEWIRE_RIG_DIR/config") \
        pw-record -P '{ stream.capture.sink = true }' --target "${2:-test_sink}" \
        --rate 44100 --channels 2 --format s16 "$1" </dev/null >/dev/null 2>&1 &
    PIPEWIRE_RIG_RECORDERS+=($!)
}

# pipewire_rig_play FILE: plays FILE on ref_sink until pipewire_rig_stop_recorders.
pipewire_rig_play() {
    # shellcheck disable=SC2046
    env -u PULSE_SERVER $(pipewire_rig_environment "$PIPEWIRE_RIG_DIR/config") \
        pw-play --target ref_sink "$1" </dev/null >/dev/null 2>&1 &
    PIPEWIRE_RIG_PLAYER=$!
}

# Stops the player, then the recorders with an interrupt, so that they finish their files.
pipewire_rig_stop_recorders() {
    local pid
    if [ -n "$PIPEWIRE_RIG_PLAYER" ]; then
        kill "$PIPEWIRE_RIG_PLAYER" 2>/dev/null || true
        wait "$PIPEWIRE_RIG_PLAYER" 2>/dev/null || true
    fi
    PIPEWIRE_RIG_PLAYER=
    for pid in "${PIPEWIRE_RIG_RECORDERS[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
    for pid in "${PIPEWIRE_RIG_RECORDERS[@]}"; do wait "$pid" 2>/dev/null || true; done
    PIPEWIRE_RIG_RECORDERS=()
PIPEWIRE_RIG_PLAYER=
}

# Ends the recorders and the session, newest first (safe to call twice).
pipewire_rig_stop() {
    pipewire_rig_stop_recorders
    local i
    for ((i = ${#PIPEWIRE_RIG_PIDS[@]} - 1; i >= 0; --i)); do
        kill "${PIPEWIRE_RIG_PIDS[i]}" 2>/dev/null || true
        wait "${PIPEWIRE_RIG_PIDS[i]}" 2>/dev/null || true
    done
    PIPEWIRE_RIG_PIDS=()
    if [ -n "$PIPEWIRE_RIG_DIR" ]; then rm -rf "$PIPEWIRE_RIG_DIR"; fi
    PIPEWIRE_RIG_DIR=
}
