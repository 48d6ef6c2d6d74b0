#!/usr/bin/env bash
# A stop request ends the demo while its start-up waits on a peer that does
# not answer: a Wayland socket that accepts connections and never answers
# (each of SIGTERM, SIGINT, SIGHUP and SIGQUIT), a stopped Wayland
# compositor, an X server socket that never answers, and a stopped sound
# server. Without a stop request, a silent compositor is given up after 5 s
# for the X server. Each run must end within about a
# second of the signal with the credits, status 0 and nothing on standard
# error. The run on the socket starts with standard input and output closed:
# the demo must have /dev/null there, not a descriptor of its own.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/audio_rig.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-e2e-startstop.XXXXXX")
chmod 755 "$WORK"
SOCKET_PID=
X_SOCKET_PID=
X_NUMBER=
DEMO_PID=
STOPPED_PID=
cleanup() {
    if [ -n "$DEMO_PID" ]; then kill -KILL "$DEMO_PID" 2>/dev/null || true; fi
    if [ -n "$STOPPED_PID" ]; then kill -CONT "$STOPPED_PID" 2>/dev/null || true; fi
    if [ -n "$SOCKET_PID" ]; then kill "$SOCKET_PID" 2>/dev/null || true; fi
    if [ -n "$X_SOCKET_PID" ]; then kill "$X_SOCKET_PID" 2>/dev/null || true; fi
    if [ -n "$X_NUMBER" ]; then rm -f "/tmp/.X11-unix/X$X_NUMBER" "/tmp/.X$X_NUMBER-lock"; fi
    audio_rig_stop
    sway_stop
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# Longest time from the signal to the end of the process: the grace the
# start-up gets (500 ms) and the time to end, with room for a loaded machine.
END_LIMIT_MS=2000

CREDITS=("Cathode Requiem (party version)" "A little demo by Zephyr Loopworks"
         "Released at Brightwater 12" "On July 2015!")

# launch DIR ENV [PROGRAM]: the demo (or PROGRAM, a copy of it) in the
# background through ENV (a command or function that runs its arguments in an
# environment), its lines stamped into DIR/out, standard error in DIR/err, its
# PID in DIR/pid, its status in DIR/status.
launch() {
    local dir=$1 environment=$2 program=${3:-$CATHODE_BIN}
    mkdir -p "$dir"
    ( "$environment" bash -c 'echo $$ > "$0"; exec "$@"' "$dir/pid" "$program" 2> "$dir/err" \
          | show_stamp_lines > "$dir/out"
      echo "${PIPESTATUS[0]}" > "$dir/status" ) &
    DEMO_PID=$!
}

# wait_line DIR TEXT: until DIR/out has the line TEXT (30 s at most).
wait_line() {
    local i
    for i in $(seq 1 1500); do
        if show_stamp_of "$1/out" "$2" 2>/dev/null | grep -q .; then return 0; fi
        if ! kill -0 "$DEMO_PID" 2>/dev/null; then return 1; fi
        sleep 0.02
    done
    return 1
}

# stop_run LABEL DIR SIGNAL WAIT_LINE: once the demo printed WAIT_LINE and
# stayed there for a second, sends SIGNAL and checks the end.
stop_run() {
    local label=$1 dir=$2 signal=$3 line=$4
    if ! wait_line "$dir" "$line"; then
        fail "$label: the demo did not reach \"$line\""; cat "$dir/out" "$dir/err"
        kill -KILL "$DEMO_PID" 2>/dev/null || true; wait "$DEMO_PID" || true; DEMO_PID=
        return
    fi
    sleep 1
    local pid sent elapsed=-1
    pid=$(cat "$dir/pid")
    if [ "$(show_system_lines "$dir/out" | tail -n 1)" != "$line" ]; then
        fail "$label: the demo went on past \"$line\" (it was meant to wait there)"
    fi
    sent=$(now_ms)
    kill "-$signal" "$pid"
    while kill -0 "$pid" 2>/dev/null && [ $(( $(now_ms) - sent )) -lt 10000 ]; do sleep 0.01; done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$label: still running 10 s after SIG$signal"
        kill -KILL "$pid" 2>/dev/null || true
    else
        elapsed=$(( $(now_ms) - sent ))
    fi
    wait "$DEMO_PID" || true
    DEMO_PID=
    echo "$label: ended $elapsed ms after SIG$signal"
    if [ "$elapsed" -gt "$END_LIMIT_MS" ]; then fail "$label: ended $elapsed ms after the signal"; fi
    local status
    status=$(cat "$dir/status" 2>/dev/null || echo none)
    [ "$status" = 0 ] || fail "$label: exit status $status"
    if [ -s "$dir/err" ]; then fail "$label: standard error is not empty:"; head -n 5 "$dir/err"; fi
    diff -u <(printf '%s\n' "${CREDITS[@]}") \
            <(show_system_lines "$dir/out" | tail -n 4) \
        || fail "$label: the credits are not the last lines"
}

# --- a Wayland socket that accepts connections and never answers ---------
mkdir -m 700 "$WORK/run"
# mute_socket PATH: a socket at PATH that accepts connections, reads nothing
# and never writes.
mute_socket() {
    python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); s.listen(16)
held = []
while True: held.append(s.accept()[0])
' "$1" &
}
mute_socket "$WORK/run/wayland-mute"
SOCKET_PID=$!
for _ in $(seq 1 100); do [ -S "$WORK/run/wayland-mute" ] && break; sleep 0.05; done

mute_env() {
    env -u DISPLAY -u PULSE_SERVER XDG_RUNTIME_DIR="$WORK/run" WAYLAND_DISPLAY=wayland-mute \
        HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" "$@"
}

for signal in TERM INT HUP QUIT; do
    launch "$WORK/mute-$signal" mute_env
    stop_run "silent compositor, SIG$signal" "$WORK/mute-$signal" "$signal" "Start..."
done

# Standard input and output closed: the console lines then go to /dev/null.
dir=$WORK/closed
mkdir -p "$dir"
( mute_env bash -c 'echo $$ > "$0"; exec "$@" <&- >&-' "$dir/pid" "$CATHODE_BIN" 2> "$dir/err"
  echo $? > "$dir/status" ) &
DEMO_PID=$!
sleep 1
pid=$(cat "$dir/pid")
for fd in 0 1; do
    target=$(readlink "/proc/$pid/fd/$fd" || echo closed)
    [ "$target" = /dev/null ] || fail "closed descriptors: descriptor $fd of the demo is $target, not /dev/null"
done
kill -TERM "$pid"
sent=$(now_ms)
while kill -0 "$pid" 2>/dev/null && [ $(( $(now_ms) - sent )) -lt 10000 ]; do sleep 0.01; done
kill -KILL "$pid" 2>/dev/null && fail "closed descriptors: still running 10 s after SIGTERM"
wait "$DEMO_PID" || true
DEMO_PID=
status=$(cat "$dir/status" 2>/dev/null || echo none)
[ "$status" = 0 ] || fail "closed descriptors: exit status $status"
if [ -s "$dir/err" ]; then fail "closed descriptors: standard error is not empty:"; head -n 5 "$dir/err"; fi

# --- a compositor that is stopped -----------------------------------------
if command -v sway >/dev/null 2>&1; then
    sway_start 640x480
    dir=$(sway_dir stopped)
    kill -STOP "$SWAY_PID"
    STOPPED_PID=$SWAY_PID
    stopped_sway_env() { sway_run env HOME="$dir" XDG_CONFIG_HOME="$dir" "$@"; }
    # The session's user may not read the build tree (a clone under /root).
    launch "$dir" stopped_sway_env "$(sway_copy "$CATHODE_BIN")"
    stop_run "stopped compositor" "$dir" TERM "Start..."
    kill -CONT "$SWAY_PID"
    STOPPED_PID=
    sway_stop
else
    echo "skipped the stopped compositor: sway is not installed"
fi

# --- an X server socket that never answers --------------------------------
# A display number nobody uses, held with a lock file as X servers hold theirs.
for n in $(seq 700 799); do
    if ( set -o noclobber; echo "$$" > "/tmp/.X$n-lock" ) 2>/dev/null; then
        if [ -e "/tmp/.X11-unix/X$n" ]; then rm -f "/tmp/.X$n-lock"; continue; fi
        X_NUMBER=$n
        break
    fi
done
if [ -n "$X_NUMBER" ]; then
    mkdir -p /tmp/.X11-unix
    mute_socket "/tmp/.X11-unix/X$X_NUMBER"
    X_SOCKET_PID=$!
    for _ in $(seq 1 100); do [ -S "/tmp/.X11-unix/X$X_NUMBER" ] && break; sleep 0.05; done
    mute_x_env() {
        env -u WAYLAND_DISPLAY -u PULSE_SERVER DISPLAY=":$X_NUMBER" HOME="$WORK" \
            XDG_CONFIG_HOME="$WORK/config" "$@"
    }
    launch "$WORK/mute-x" mute_x_env
    stop_run "silent X server" "$WORK/mute-x" TERM "Start..."
else
    echo "skipped the silent X server: no free display number in 700..799"
fi

# --- a silent compositor is given up for the X server ---------------------
# Without a stop request the wait on it ends after 5 s and the window opens on
# the X server.
xvfb_start 640x480
fallback_env() {
    env -u PULSE_SERVER XDG_RUNTIME_DIR="$WORK/run" WAYLAND_DISPLAY=wayland-mute DISPLAY="$XVFB_DISPLAY" \
        HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" "$@"
}
launch "$WORK/fallback" fallback_env
stop_run "silent compositor, X server beside it" "$WORK/fallback" TERM "And so, it begins..."
waited=$(( $(show_stamp_of "$WORK/fallback/out" "...") - $(show_stamp_of "$WORK/fallback/out" "Start...") ))
echo "silent compositor, X server beside it: the window opened $waited ms after \"Start...\""
if [ "$waited" -lt 4500 ] || [ "$waited" -gt 10000 ]; then
    fail "the X window opened $waited ms after \"Start...\", expected after the 5 s wait for the compositor"
fi

# --- a sound server that is stopped ---------------------------------------
audio_rig_start
kill -STOP "$AUDIO_RIG_PID"
STOPPED_PID=$AUDIO_RIG_PID
sound_env() { DISPLAY=$XVFB_DISPLAY audio_rig_env "$@"; }
launch "$WORK/sound" sound_env
stop_run "stopped sound server" "$WORK/sound" TERM "Preparing audio..."
kill -CONT "$AUDIO_RIG_PID"
STOPPED_PID=

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all start-up stop checks passed"
