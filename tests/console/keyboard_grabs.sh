#!/bin/sh
# Runs inside the test VM (busybox sh): whether the demo holds the console's
# keyboards, looked at by another program's grab (grab_probe) while the show
# runs. On the bare console the demo must hold them; on an X server started
# here (Xvfb, which needs no device), where its window reads the keys, it
# must have let go of them. Every step is reported on standard output as
# "@@keyboard NAME STEP" and the probe's "@@grab" lines, for the host's check.
#   keyboard_grabs.sh DEMO PROBE XDIR OUTDIR
# XDIR holds Xvfb, xkbcomp, their libraries (lib/) and the keymap data (xkb/).
BIN=$1 PROBE=$2 XDIR=$3 OUT=$4
mkdir -p "$OUT"
say() { echo "@@keyboard $*"; }

# wait_for_line FILE TEXT: until a line of FILE starts with TEXT (at most 60 s).
wait_for_line() {
    n=0
    until grep -q "^$2" "$1" 2>/dev/null; do
        [ $n -ge 600 ] && return 1
        sleep 0.1
        n=$((n + 1))
    done
}

# probe_during NAME [DISPLAY]: the demo started (on DISPLAY when given), the
# probe once the show has run for 2 s (the console's grab waits at most 1 s
# for held keys), then the demo stopped.
probe_during() {
    say "$1 start"
    if [ -n "$2" ]; then
        DISPLAY=$2 "$BIN" >"$OUT/$1.out" 2>&1 &
    else
        "$BIN" >"$OUT/$1.out" 2>&1 &
    fi
    pid=$!
    if wait_for_line "$OUT/$1.out" "And so, it begins"; then
        sleep 2
        say "$1 probe"
        "$PROBE"
    else
        say "$1 never began"
    fi
    kill -TERM $pid
    wait $pid
    say "$1 exit status=$?"
}

probe_during console

# The X server's keymap compiler and data where it looks for them.
cp "$XDIR/xkbcomp" /usr/bin/xkbcomp
mkdir -p /usr/share/X11
ln -sfn "$XDIR/xkb" /usr/share/X11/xkb
LD_LIBRARY_PATH="$XDIR/lib:$LD_LIBRARY_PATH" "$XDIR/Xvfb" :7 -screen 0 1280x720x24 -nolisten tcp \
    >"$OUT/xvfb.log" 2>&1 &
xvfb=$!
n=0
until [ -S /tmp/.X11-unix/X7 ] || [ $n -ge 300 ]; do sleep 0.1; n=$((n + 1)); done
if [ -S /tmp/.X11-unix/X7 ]; then
    probe_during desktop :7
else
    say "desktop no X server"
    cat "$OUT/xvfb.log"
fi
kill -TERM $xvfb
wait $xvfb
say done
