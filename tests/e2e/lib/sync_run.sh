# One whole show with its sound recorded on the sink's monitor, for the sync
# checks (source this file after show_run.sh and a rig's library).
#
#   sync_monitor_config DIR SERVER_SOCKET    # an XDG_CONFIG_HOME whose ALSA "monitor"
#                                            # records test_sink's monitor on that server
#   sync_run DIR ENV_FUNCTION MONITOR_CONFIG [STALL_FUNCTION STALL_AT_S]
#   sync_lags DIR SECOND...                  # music_lag on the run's files
#   sync_longest_gap DIR                     # the longest wait between two monitor reads, ms
#
# sync_run starts the timestamped recorder, then the demo with its clock
# traced, waits for its end and stops the recorder. DIR gets rec.wav and
# stamps (the monitor and when it was captured), trace (the show clock),
# out (console lines with their arrival times), err and status. Given a
# STALL_FUNCTION, it is called with the demo's PID STALL_AT_S seconds after
# "About to start...".

sync_monitor_config() { # dir server_socket
    mkdir -p "$1/alsa"
    cat > "$1/alsa/asoundrc" <<ALSA
pcm.monitor { type pulse  server "unix:$2"  device "test_sink.monitor" }
ALSA
}

sync_run() { # dir env_function monitor_config [stall_function stall_at_s]
    local dir=$1 environment=$2 monitor=$3 stall=${4:-} stallAt=${5:-0}
    mkdir -p "$dir"
    env -u PULSE_SERVER HOME="$dir" XDG_CONFIG_HOME="$monitor" \
        "$CATHODE_E2E_TOOLS/monitor_record" monitor "$dir/rec.wav" "$dir/stamps" 2> "$dir/recorder.err" &
    local recorder=$!
    sleep 0.5
    ( CATHODE_CLOCK_TRACE=$dir/trace DISPLAY=$XVFB_DISPLAY "$environment" bash -c 'echo $$ > "$0"; exec "$@"' \
          "$dir/pid" timeout 300 "$CATHODE_BIN" 2> "$dir/err" | show_stamp_lines > "$dir/out"
      echo "${PIPESTATUS[0]}" > "$dir/status" ) &
    local demo=$!
    if [ -n "$stall" ]; then
        local start= _
        for _ in $(seq 1 1500); do
            start=$(show_stamp_of "$dir/out" "About to start..." 2>/dev/null || true)
            if [ -n "$start" ] || ! kill -0 "$demo" 2>/dev/null; then break; fi
            sleep 0.02
        done
        if [ -n "$start" ]; then
            while [ $(( ${EPOCHREALTIME/./} / 1000 - start )) -lt $((stallAt * 1000)) ] && kill -0 "$demo" 2>/dev/null; do
                sleep 0.02
            done
            "$stall" "$(cat "$dir/pid")"
        fi
    fi
    wait "$demo" || true
    sleep 0.3
    kill -INT "$recorder" 2>/dev/null || true
    wait "$recorder" 2>/dev/null || true
}

sync_lags() { # dir second...
    local dir=$1; shift
    "$CATHODE_E2E_TOOLS/music_lag" "$dir/rec.wav" "$dir/stamps" "$dir/trace" "$@"
}

# sync_longest_gap DIR: the longest time between two stamps of the run's
# recording in ms, which shows how long its sink stopped.
sync_longest_gap() {
    awk 'NR > 1 && $2 - t > gap { gap = $2 - t } { t = $2 } END { print int(gap / 1000) }' "$1/stamps"
}

# sync_stop_process PID SECONDS: stops the demo that PID (timeout) runs for
# SECONDS, then lets it go on.
sync_stop_process() {
    local demo
    demo=$(pgrep -P "$1" | head -n 1)
    [ -n "$demo" ] || return 0
    kill -STOP "$demo"
    sleep "$2"
    kill -CONT "$demo"
}

# sync_check LABEL DIR ENV_FUNCTION MONITOR_CONFIG STALL_FUNCTION STALL_AT_S SECOND...:
# a whole show (sync_run), then its checks: a clean end, the end when the
# music's last frame is due on the show clock, and the music's lag behind the
# show clock at each SECOND of the music, 514 ms within 20 ms.
# A failed run's files are kept in $KEPT/LABEL.
sync_check() {
    local label=$1 dir=$2 environment=$3 monitor=$4 stall=$5 stallAt=$6
    shift 6
    sync_run "$dir" "$environment" "$monitor" "$stall" "$stallAt"
    local before=$failures
    show_check_end "$label" "$dir/out" "$dir/err" "$(cat "$dir/status")"
    # The show ends when the music's last frame is due on the show clock
    # (90479 ms): its last frame is drawn within a frame of that. On the
    # monotonic clock the show lasts that less the clock's correction, which
    # grows where underruns delay the music.
    local last length
    last=$(tail -n 1 "$dir/trace" | awk '{ print $2 }')
    length=$(show_length "$dir/out")
    echo "$label: the last frame at show time $last ms, $length ms after \"About to start...\" (the music's end is due at 90479 ms)"
    if [ -z "$last" ] || [ "$last" -lt 90459 ] || [ "$last" -gt 90519 ]; then
        fail "$label: the show did not end with the music's end"
    fi
    sync_lags "$dir" "$@" --expect 514 --within 20 || fail "$label: the music is out of step"
    if [ "$failures" -ne "$before" ]; then
        mkdir -p "$KEPT" && cp -r "$dir" "$KEPT/$label"
    fi
}
