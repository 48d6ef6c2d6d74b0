#!/usr/bin/env bash
# The demo at home: on a Linux text console with a DRM/KMS display, an evdev
# keyboard and an ALSA sound card, inside the test virtual machine. Checks
# the console output, the picture geometry, the escape key, the sound and the
# console afterwards, in one run per display mode; then the console after the
# demo was killed in four ways, all in one more run; then, in a last one,
# whether it holds the keyboards on the console and lets go of them with its
# window on an X server; and, in a whole show, whether the music stays in
# step with the picture through the console's sound card.
set -euo pipefail
BIN=${CATHODE_BIN:?} SRC=${CATHODE_SOURCE_DIR:?} BUILD=${CATHODE_BUILD_DIR:?}
TOOLS=${CATHODE_E2E_TOOLS:?}
HERE=$(cd "$(dirname "$0")" && pwd)
# The rig lives in shared/ beside the checkout (or beside the folder of
# worktrees), unless CATHODE_VMRIG names it.
RIG=${CATHODE_VMRIG:-}
if [ -z "$RIG" ]; then
    for RIG in "$SRC/../shared/vm" "$SRC/../../shared/vm"; do [ -x "$RIG/vm-run.sh" ] && break; done
fi
export VMRIG_WORK=$BUILD/vmrig
OUT=$BUILD/console-runs
[ -x "$RIG/vm-run.sh" ] || { echo "no VM rig at $RIG (set CATHODE_VMRIG)"; exit 1; }
mkdir -p "$VMRIG_WORK" "$OUT"

echo "== building the VM (log: $VMRIG_WORK/build.log)"
SECONDS=0
"$RIG/vm-build.sh" >"$VMRIG_WORK/build.log" 2>&1 || { tail -30 "$VMRIG_WORK/build.log"; exit 1; }
echo "   ${SECONDS} s"

# The VM image has the usual graphics and sound libraries; the few others the
# demo links against come through the shared build folder.
LIBS=$OUT/libs
rm -rf "$LIBS" && mkdir -p "$LIBS"
in_image() { case $1 in /lib/* | /lib64/* | /bin/*) set -- "/usr$1" ;; esac; grep -qxF -- "$1" "$VMRIG_WORK/build/rootfs.files"; }
ldd "$BIN" | awk '$2 == "=>" && $3 ~ /^\// {print $3}' | while read -r lib; do
    in_image "$lib" || cp -L "$lib" "$LIBS/"
done
SWAP_CLOCK=$TOOLS/libswap_clock.so EXIT_THREADS=$TOOLS/libexit_threads.so
for lib in "$SWAP_CLOCK" "$EXIT_THREADS"; do [ -f "$lib" ] || { echo "missing $lib"; exit 1; }; done

MARKER="console text written before the show"
FAILED=0

# run NAME RES CLASS SCREEN AREA ESCAPE-OPTION VALUE [RIG OPTIONS]: one
# show, ended by the escape key the rig option (--key or --monitor) sends 6 s
# after it began.
run() {
    local name=$1 res=$2 class=$3 screen=$4 area=$5 escape=("$6" "$7") dir=$OUT/$1
    shift 7
    echo "== $name: ${res}"
    SECONDS=0
    local status attempt
    # The show's clock starts at "And so, it begins...": a key at 3 s that
    # must be ignored, escape at 6 s. From 9 s on, a screen dump every
    # second until the VM is gone; the check looks at the console in the
    # first one taken 1.5 s or more after the exit, while the VM lingers (on
    # a busy host the exit comes seconds after the escape). A VM that failed
    # to come up (status 125) is tried once more.
    for attempt in 1 2; do
        rm -rf "$dir" && mkdir -p "$dir"
        status=0
        "$RIG/vm-run.sh" --quiet --share "$BUILD" --out "$dir" --res "$res" "$@" \
            --boot-timeout 90 --timeout 120 --linger 4 \
            --t0 '^And so, it begins' --shot 4.5 --key a@3 "${escape[@]}" --shot "$(seq -s, 9 30)" \
            /bin/sh -c 'printf "%s\n" "$1" >/dev/tty1
                export LD_LIBRARY_PATH="$2" LD_PRELOAD="$3" VMCHECK_SWAP_LOG="$4" VMCHECK_EXIT_THREADS="$5"
                exec "$6"' sh "$MARKER" "$LIBS" "$SWAP_CLOCK:$EXIT_THREADS" "$dir/swaps.txt" \
            "$dir/exit-threads.txt" "$BIN" ||
            status=$?
        [ "$status" -ne 125 ] && break
        echo "   the VM failed (attempt $attempt)"
    done
    echo "   vm-run status $status, ${SECONDS} s; $(tr '\n' ' ' <"$dir/timing.txt")"
    if ! python3 "$HERE/check_run.py" "$dir" --mode "$res" --class "$class" --screen "$screen" \
        --area "$area" --picture shot-4.5.ppm --timing --after-exit 1.5 \
        --exit-threads exit-threads.txt --prune; then
        FAILED=1
        echo "   results in $dir"
    fi
    # The music plays from its start, shortly before the show's clock line,
    # until the escape key 6 s after that line. Under the emulated CPU on a
    # busy host the sound card underruns (the rig's own GL-and-tone program
    # then gets 30 dropouts in 8 s), and each underrun delays the rest.
    if ! "$TOOLS/wav_music_match" "$dir/audio.wav" 3 0.97; then
        FAILED=1
        echo "   FAIL: the sound of the show is not the music; results in $dir"
    fi
}

# The two display drivers of the VM, each in another mode; the keys come from
# the PS/2 keyboard in the first run and from a USB keyboard in the second,
# where escape is held for 1.5 s: its auto-repeat goes on while the demo
# ends, and the keyboard watcher must still be stopped before the exit. The
# first takes the demo's own GL path (1.x, which the VM's Mesa makes), the
# second is made to draw through OpenGL ES 2.0.
run vga-4-3 1024x768 "4:3" 1024x768 1024x576 --key esc@6
run virtio-16-9 1280x720 "16:9" 1280x720 1280x720 --monitor 'sendkey esc 1500@6' --gpu virtio --kbd usb \
    --env CATHODE_GLES=2

# short_run NAME RES APPEND CHECK-OPTIONS...: a few seconds of show on a
# console whose mode the kernel command line chose (video=...), ended by the
# escape key 3 s after the show began; the kernel's display state before and
# after the demo and its atomic debug messages (drm.debug=0x10, which name
# every mode change) are kept for the check.
short_run() {
    local name=$1 res=$2 append=$3 dir=$OUT/$1 status attempt
    shift 3
    echo "== $name: ${res}, $append"
    SECONDS=0
    for attempt in 1 2; do
        rm -rf "$dir" && mkdir -p "$dir"
        cp "$HERE/screen_state.sh" "$dir/"
        status=0
        "$RIG/vm-run.sh" --quiet --share "$BUILD" --out "$dir" --res "$res" \
            --append "$append drm.debug=0x10" --kernel-loglevel 8 --boot-timeout 90 --timeout 90 \
            --linger 3 \
            --t0 '^And so, it begins' --shot 2 --key esc@3 --shot "$(seq -s, 5 15)" \
            /bin/sh -c 'export LD_LIBRARY_PATH="$1"; exec /bin/sh "$2" "$3" "$4" "$5"' \
            sh "$LIBS" "$dir/screen_state.sh" "$MARKER" "$BIN" "$dir" || status=$?
        [ "$status" -ne 125 ] && break
        echo "   the VM failed (attempt $attempt)"
    done
    echo "   vm-run status $status, ${SECONDS} s; $(tr '\n' ' ' <"$dir/timing.txt")"
    if ! python3 "$HERE/check_run.py" "$dir" "$@" --picture shot-2.ppm --after-exit 1.5 \
        --same-console-mode --prune; then
        FAILED=1
        echo "   results in $dir"
    fi
}

# The console's own mode, chosen on the kernel command line, is kept though
# the screen prefers another: no mode change from the start to the end.
short_run kept-mode 1024x768 "video=Virtual-1:800x600" --mode 800x600 --class "4:3" \
    --screen 800x600 --area 800x450
# A screen mounted on its side: the picture turned a quarter counter-clockwise
# on the 1024 x 768 mode, laid out for a 768 x 1024 screen. Its orientation is
# checked against the show's first 8 seconds as the capture tool draws them.
rm -rf "$OUT/rotated-frames" && mkdir -p "$OUT/rotated-frames"
"$BUILD/tools/cathode-capture" --raw "$OUT/rotated-frames" --frames 400 >/dev/null
short_run rotated 1024x768 "video=Virtual-1:1024x768,rotate=90" --mode 768x1024 --class Default \
    --screen 768x1024 --area 768x432 --rotate 90 --frames "$OUT/rotated-frames"
rm -rf "$OUT/rotated-frames"

# The demo ended by SIGTERM (the control), by its output pipe closing, by
# SIGQUIT (after a stop request) and by SIGSEGV sent with kill, one after the
# other in one VM (kill_runs.sh); a screen dump every second, of which the
# check takes the ones between each end and the next start.
kill_runs() {
    local dir=$OUT/kills status attempt
    echo "== kills: 800x600"
    SECONDS=0
    for attempt in 1 2; do
        rm -rf "$dir" && mkdir -p "$dir"
        cp "$HERE/kill_runs.sh" "$dir/"
        status=0
        "$RIG/vm-run.sh" --quiet --share "$BUILD" --out "$dir" --res 800x600 \
            --boot-timeout 90 --timeout 150 --t0 '^@@kills begin' --shot "$(seq -s, 1 120)" \
            /bin/sh -c 'export LD_LIBRARY_PATH="$1"; exec /bin/sh "$2" "$3" "$4"' \
            sh "$LIBS" "$dir/kill_runs.sh" "$BIN" "$dir/logs" || status=$?
        [ "$status" -ne 125 ] && break
        echo "   the VM failed (attempt $attempt)"
    done
    echo "   vm-run status $status, ${SECONDS} s; $(tr '\n' ' ' <"$dir/timing.txt")"
    if ! python3 "$HERE/check_kills.py" "$dir" --prune; then
        FAILED=1
        echo "   results in $dir"
    fi
}
kill_runs

# Another program's grab on the keyboards while the show runs: refused
# (EBUSY) on the bare console, where the demo holds them; granted with the
# demo's window on an X server in the VM (Xvfb), where it lets go of them.
keyboard_runs() {
    local dir=$OUT/keyboard xdir=$OUT/xvfb status attempt tool
    echo "== keyboard grabs: console and X server"
    SECONDS=0
    rm -rf "$xdir" && mkdir -p "$xdir/lib"
    for tool in /usr/bin/Xvfb /usr/bin/xkbcomp; do
        cp -L "$tool" "$xdir/"
        ldd "$tool" | awk '$2 == "=>" && $3 ~ /^\// {print $3}' | while read -r lib; do
            in_image "$lib" || cp -L "$lib" "$xdir/lib/"
        done
    done
    cp -rL /usr/share/X11/xkb "$xdir/xkb"
    for attempt in 1 2; do
        rm -rf "$dir" && mkdir -p "$dir"
        cp "$HERE/keyboard_grabs.sh" "$dir/"
        status=0
        "$RIG/vm-run.sh" --quiet --share "$BUILD" --out "$dir" --res 800x600 \
            --boot-timeout 90 --timeout 150 \
            /bin/sh -c 'export LD_LIBRARY_PATH="$1"; exec /bin/sh "$2" "$3" "$4" "$5" "$6"' \
            sh "$LIBS" "$dir/keyboard_grabs.sh" "$BIN" "$TOOLS/grab_probe" "$xdir" "$dir/logs" ||
            status=$?
        [ "$status" -ne 125 ] && break
        echo "   the VM failed (attempt $attempt)"
    done
    echo "   vm-run status $status, ${SECONDS} s"
    local log=$dir/console.log ok=1
    grab_lines() { sed -n "/@@keyboard $1 probe/,/@@keyboard $1 exit/p" "$log" | grep '^@@grab' || true; }
    if [ -z "$(grab_lines console)" ] || grab_lines console | grep -qv ' busy$'; then
        echo "   FAIL: on the console the keyboard was not held: $(grab_lines console | tr '\n' ' ')"
        ok=0
    fi
    if [ -z "$(grab_lines desktop)" ] || grab_lines desktop | grep -qv ' free$'; then
        echo "   FAIL: with a window on the X server the keyboard was held: $(grab_lines desktop | tr '\n' ' ')"
        ok=0
    fi
    local run
    for run in console desktop; do
        grep -q "^@@keyboard $run exit status=0" "$log" || {
            echo "   FAIL: the $run run did not end with status 0"; ok=0; }
    done
    if [ "$ok" -eq 1 ]; then
        echo "   console: $(grab_lines console | tr '\n' ' ')"
        echo "   desktop: $(grab_lines desktop | tr '\n' ' ')"
    else
        FAILED=1
        echo "   results in $dir"
        grep '^@@' "$log" || true
    fi
}
keyboard_runs

# A whole show with its clock traced, the music's lag behind the show clock
# taken at its start, middle and end. The VM's sound card is heard when the
# emulator writes it into audio.wav; vm_sound_stamps notes on the host when
# that file grows, and when the guest's clock lines (clock_ticks) come over
# the serial line, which puts the guest's clock trace on the host's clock.
# The emulated card plays everything later than it tells the guest, by what
# the emulator holds in buffers of its own; click_marks, played before the
# show, measures that (click_lag). The lag must be the designed 514 ms plus
# that within 20 ms, as on the desktops' sound servers.
STAMPER=
stop_stamper() {
    if [ -n "$STAMPER" ]; then kill -TERM "$STAMPER" 2>/dev/null || true; wait "$STAMPER" 2>/dev/null || true; fi
    STAMPER=
}
trap stop_stamper EXIT
sync_runs() {
    local dir=$OUT/sync status attempt
    echo "== sync: 800x600, a whole show"
    SECONDS=0
    for attempt in 1 2; do
        rm -rf "$dir" && mkdir -p "$dir"
        "$TOOLS/vm_sound_stamps" "$dir/console.log" "$dir/audio.wav" "$dir/stamps" "$dir/clock" &
        STAMPER=$!
        status=0
        "$RIG/vm-run.sh" --quiet --share "$BUILD" --out "$dir" --res 800x600 \
            --boot-timeout 90 --timeout 180 --linger 2 \
            /bin/sh -c 'export LD_LIBRARY_PATH="$1" CATHODE_CLOCK_TRACE="$2/trace"
                "$3" 200 &
                "$4" "$2/clicks" || echo "click_marks failed"
                exec "$5"' sh "$LIBS" "$dir" "$TOOLS/clock_ticks" "$TOOLS/click_marks" "$BIN" ||
            status=$?
        stop_stamper
        [ "$status" -ne 125 ] && break
        echo "   the VM failed (attempt $attempt)"
    done
    echo "   vm-run status $status, ${SECONDS} s; $(wc -l <"$dir/clock") clock lines"
    local ok=1 before last hidden
    [ "$status" -eq 0 ] || { echo "   FAIL: the demo's status was $status"; ok=0; }
    # The show ends when the music's last frame is due on the show clock
    # (90479 ms): its last frame is the first drawn from then on (give or
    # take 20 ms), however far apart the frames of an emulated CPU come.
    read -r before last < <(tail -n 2 "$dir/trace" 2>/dev/null | awk '{ printf "%s ", $2 } END { print "" }') || true
    echo "   the last two frames at show times ${before:-none} and ${last:-none} ms (the music's end is due at 90479 ms)"
    if [ -z "$last" ] || [ "$last" -lt 90459 ] || [ "$before" -ge 90499 ]; then
        echo "   FAIL: the show did not end with the music's end"; ok=0
    fi
    "$TOOLS/click_lag" "$dir/audio.wav" "$dir/stamps" "$dir/clicks" "$dir/clock" > "$dir/click_lag.txt" || true
    sed 's/^/   /' "$dir/click_lag.txt"
    hidden=$(awk '$1 == "median" { print $2 }' "$dir/click_lag.txt")
    if [ -z "$hidden" ]; then
        echo "   FAIL: the sound card's own delay was not measured"; ok=0
    else
        echo "   the emulated card plays ${hidden} ms later than it says: the music's lag must be $((514 + hidden)) ms"
        "$TOOLS/music_lag" "$dir/audio.wav" "$dir/stamps" "$dir/trace" 1 45 85 --guest-clock "$dir/clock" \
            --expect $((514 + hidden)) --within 20 | sed 's/^/   /' || { echo "   FAIL: the music is out of step"; ok=0; }
    fi
    if [ "$ok" -eq 0 ]; then FAILED=1; echo "   results in $dir"; fi
}
sync_runs
exit $FAILED
