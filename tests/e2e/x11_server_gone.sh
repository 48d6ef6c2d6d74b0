#!/usr/bin/env bash
# The X server going away under the running demo, again and again so that
# every moment of a frame gets hit: killed (SIGKILL or SIGTERM) a fraction
# of a second to a second and a half into the show, on Xvfb and on the
# Xwayland of a Wayland session (sway, which starts a new one for the next
# client). Every run must end within 1 s with the credits, status 0 and one
# line on standard error saying the X server closed the connection, never
# spinning on or dying with the connection. Then a server that stops
# answering (SIGSTOP) must end the show too, within the stall limit and a
# second, with a line saying so. Each run lasts about two seconds.
set -euo pipefail
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
source "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh"
RUNS=${CATHODE_SERVER_GONE_RUNS:-20}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cathode-xgone.XXXXXX")
chmod 755 "$WORK"
DEMO_DIR=
STOPPED_PID=
cleanup() {
    if [ -n "$DEMO_DIR" ]; then sway_kill_program "$DEMO_DIR"; fi
    if [ -n "$STOPPED_PID" ]; then kill -CONT "$STOPPED_PID" 2>/dev/null || true; fi
    sway_stop
    xvfb_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# The n-th run's delay after the show began, spread over 200..1500 ms.
delay_of() { local ms=$((200 + ($1 * 461) % 1300)); printf '%d.%03d' $((ms / 1000)) $((ms % 1000)); }

# launch_on_xvfb NAME: the demo on the running Xvfb, as sway_launch starts
# it (pid, out, err, status in the directory); sets DEMO_DIR.
launch_on_xvfb() {
    DEMO_DIR=$WORK/$1
    mkdir -p "$DEMO_DIR"
    ( cd "$DEMO_DIR"
      ( echo "$BASHPID" > pid; DISPLAY=$XVFB_DISPLAY exec "$CATHODE_BIN" ) 2> err | show_stamp_lines > out
      echo "${PIPESTATUS[0]}" > status.part && mv status.part status ) &
}

# wait_begun LABEL: until the show has begun; false (counted) when it ended
# or did not begin in 30 s.
wait_begun() {
    if ! sway_wait_line "$DEMO_DIR" "And so, it begins..." 30; then
        fail "$1: the show did not begin"
        cat "$DEMO_DIR/err" "$DEMO_DIR/out" 2>/dev/null || true
        return 1
    fi
}

# check_ends LABEL SENT_MS LIMIT_MS NAME LINE: the demo ended within LIMIT_MS
# of SENT_MS, with the credits and status 0, and LINE as all of its standard
# error; a demo still running is stopped.
check_ends() {
    local label=$1 sent=$2 limit=$3 line=$5 status took
    status=$(sway_wait_status "$DEMO_DIR" $(( limit / 1000 + 5 )))
    took=$(( $(now_ms) - sent ))
    if [ -z "$status" ]; then
        fail "$label: still running $took ms after the server went"
        # A spinning demo may not get to its stop request.
        kill -KILL "$(cat "$DEMO_DIR/pid")" 2>/dev/null || true
        sway_wait_status "$DEMO_DIR" 5 >/dev/null
        DEMO_DIR=
        return
    fi
    DEMO_DIR=
    echo "$label: ended after $took ms"
    [ "$took" -le "$limit" ] || fail "$label: ended $took ms after the server went (limit $limit)"
    show_check_end "$label" "$WORK/$4/out" /dev/null "$status"
    [ "$(cat "$WORK/$4/err")" = "cathode-requiem: $line" ] \
        || fail "$label: standard error was: $(head -c 500 "$WORK/$4/err")"
}

# --- Xvfb -------------------------------------------------------------------
for run in $(seq 1 "$RUNS"); do
    signal=KILL
    if [ $((run % 2)) -eq 0 ]; then signal=TERM; fi
    name=xvfb-$run
    xvfb_start 1280x720
    launch_on_xvfb "$name"
    if wait_begun "$name"; then
        sleep "$(delay_of "$run")"
        sent=$(now_ms)
        kill -"$signal" "$XVFB_PID"
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
        check_ends "$name (SIG$signal)" "$sent" 1000 "$name" "the X server closed the connection"
    fi
    xvfb_stop
done

# An X server that stops answering.
xvfb_start 1280x720
launch_on_xvfb xvfb-stopped
if wait_begun xvfb-stopped; then
    sleep 1
    sent=$(now_ms)
    STOPPED_PID=$XVFB_PID
    kill -STOP "$STOPPED_PID"
    check_ends "xvfb stopped" "$sent" 3500 xvfb-stopped "the X server stopped answering"
    kill -CONT "$STOPPED_PID"
    STOPPED_PID=
fi
xvfb_stop

# --- Xwayland ---------------------------------------------------------------
# Runs as the session's user: the work directories are sway_dir's.
sway_start 1280x720
WORK_SWAY=$SWAY_DIR
# A copy the session's user can run (the build tree may be closed to it).
SESSION_BIN=$(sway_copy "$CATHODE_BIN")
for run in $(seq 1 "$RUNS"); do
    signal=KILL
    if [ $((run % 2)) -eq 0 ]; then signal=TERM; fi
    name=xwayland-$run
    DEMO_DIR=$(sway_dir "$name")
    sway_launch "$DEMO_DIR" env -u WAYLAND_DISPLAY "$SESSION_BIN"
    if wait_begun "$name"; then
        sleep "$(delay_of "$run")"
        server=$(sway_xwayland_pids)
        sent=$(now_ms)
        # shellcheck disable=SC2086 # one PID, or none when it went already
        kill -"$signal" $server
        ln -sfn "$WORK_SWAY/$name" "$WORK/$name"
        check_ends "$name (SIG$signal)" "$sent" 1000 "$name" "the X server closed the connection"
    fi
done

DEMO_DIR=$(sway_dir xwayland-stopped)
sway_launch "$DEMO_DIR" env -u WAYLAND_DISPLAY "$SESSION_BIN"
if wait_begun xwayland-stopped; then
    sleep 1
    STOPPED_PID=$(sway_xwayland_pids)
    sent=$(now_ms)
    kill -STOP "$STOPPED_PID"
    ln -sfn "$WORK_SWAY/xwayland-stopped" "$WORK/xwayland-stopped"
    check_ends "xwayland stopped" "$sent" 3500 xwayland-stopped "the X server stopped answering"
    kill -CONT "$STOPPED_PID"
    STOPPED_PID=
fi

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all server-gone checks passed"
