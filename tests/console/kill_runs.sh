#!/bin/sh
# Runs inside the test VM (busybox sh): the demo ended four ways, one after
# the other, each time once it holds the console and the screen; after each
# end a line is written to the console on a row of its own, and the host's
# screen dumps show whether it appeared. Every step is reported on standard
# output as "@@kills NAME STEP ... uptime=S" for the host's check.
#   kill_runs.sh DEMO OUTDIR
BIN=$1 OUT=$2
mkdir -p "$OUT"
# Job control: each demo gets a process group of its own, as from an
# interactive shell. Without it a background job starts with SIGINT and
# SIGQUIT ignored, and stop signals to it are discarded (its group would be
# orphaned), which would hide what these runs look at.
set -m
say() { echo "@@kills $* uptime=$(cut -d' ' -f1 /proc/uptime)"; }

# wait_for_line FILE TEXT: until a line of FILE starts with TEXT (at most 60 s).
wait_for_line() {
    n=0
    until grep -q "^$2" "$1" 2>/dev/null; do
        [ $n -ge 600 ] && return 1
        sleep 0.1
        n=$((n + 1))
    done
}

# ended NAME ROW PID: waits for the demo, then clears the console and writes
# a line on row ROW (a different row each time, so that an old screen cannot
# pass for a new one), and leaves it there for the host's screen dumps.
ended() {
    wait "$3"
    say "$1 exit status=$?"
    printf '\033[2J\033[%d;1Hthe console is alive after the %s run ================' "$2" "$1" >/dev/tty1
    say "$1 line written"
    sleep 2.5
}

# signalled NAME SIGNAL ROW: the demo ended by SIGNAL once its display is up.
signalled() {
    say "$1 start"
    "$BIN" >"$OUT/$1.out" 2>&1 &
    pid=$!
    wait_for_line "$OUT/$1.out" "But first" || say "$1 never showed its display"
    sleep 1
    if [ "$2" = QUIT ]; then
        # A stop request first: on the console it must not stop the process.
        kill -TSTP $pid
        sleep 1
        say "$1 after-stop-request state=$(cut -d' ' -f3 /proc/$pid/stat)"
        kill -CONT $pid
    fi
    kill -"$2" $pid
    ended "$1" "$3" $pid
}

# The output pipe closes once the display is taken; the lines after it fail.
closed_pipe() {
    say pipe start
    rm -f /tmp/demo-out
    mkfifo /tmp/demo-out
    (while IFS= read -r line; do
        echo "$line"
        case $line in "Here we go..."*) exit 0 ;; esac
    done) </tmp/demo-out >"$OUT/pipe.out" &
    reader=$!
    "$BIN" >/tmp/demo-out 2>"$OUT/pipe.err" &
    pid=$!
    wait $reader
    sleep 3
    kill -TERM $pid 2>/dev/null
    ended pipe "$1" $pid
}

say begin
signalled term TERM 2
closed_pipe 6
signalled quit QUIT 10
signalled segv SEGV 14
say end
