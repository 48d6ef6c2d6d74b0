#!/bin/sh
# Runs inside the test VM (busybox sh): the demo between two records of the
# kernel's display state (the CRTC's mode and who made the framebuffer it
# shows), so that the host can compare the console's mode before and after.
# The console marker line is written first, as for every run.
#   screen_state.sh MARKER DEMO OUTDIR
MARKER=$1 BIN=$2 OUT=$3
mount -t debugfs none /sys/kernel/debug 2>/dev/null
state() { grep -E '^\s*(mode:|allocated by|size=)' /sys/kernel/debug/dri/0/state >"$OUT/$1" 2>&1; }
state state-before.txt
printf "%s\n" "$MARKER" >/dev/tty1
"$BIN"
status=$?
state state-after.txt
exit $status
