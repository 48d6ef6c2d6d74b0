# Virtual X server for end-to-end scripts (source this file).
#
#   source "$CATHODE_SOURCE_DIR/tests/e2e/lib/xvfb.sh"
#   trap xvfb_stop EXIT
#   xvfb_start 1920x1080            # sets XVFB_DISPLAY (":N") and XVFB_PID
#   DISPLAY=$XVFB_DISPLAY "$CATHODE_BIN"
#   xvfb_screenshot shot.png        # the whole screen as PNG
#   xvfb_pixel shot.png 10 10       # -> srgb(0,0,76)
#   xvfb_stop
#
# The server picks a free display number itself (-displayfd), so several
# scripts and developers can run servers at the same time. It is started in
# its own session and stopped by its PID only.

XVFB_DISPLAY=
XVFB_PID=
XVFB_DIR=

# xvfb_start SIZE [DEPTH]: SIZE as WIDTHxHEIGHT, DEPTH defaults to 24.
xvfb_start() {
    local size=$1 depth=${2:-24}
    XVFB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/cathode-xvfb.XXXXXX")
    : > "$XVFB_DIR/display"
    # Its own session keeps terminal signals away from it. With job control
    # on, the job already has a process group of its own and setsid would
    # fork, so that $! would no longer be the server's PID.
    local detach=(setsid)
    if [[ $- == *m* ]]; then detach=(); fi
    "${detach[@]}" Xvfb -displayfd 3 -screen 0 "${size}x${depth}" -nolisten tcp -noreset \
        3>"$XVFB_DIR/display" </dev/null >"$XVFB_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # The server writes its display number (and a new line) once it accepts
    # connections.
    local i number=
    for i in $(seq 1 200); do
        if [ "$(wc -l < "$XVFB_DIR/display")" -ge 1 ]; then
            number=$(head -n 1 "$XVFB_DIR/display")
            break
        fi
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "xvfb.sh: Xvfb exited at start:" >&2
            cat "$XVFB_DIR/xvfb.log" >&2
            XVFB_PID=
            return 1
        fi
        sleep 0.05
    done
    if [ -z "$number" ]; then
        echo "xvfb.sh: Xvfb gave no display number within 10 s" >&2
        xvfb_stop
        return 1
    fi
    XVFB_DISPLAY=":$number"
    for i in $(seq 1 200); do
        if xdpyinfo -display "$XVFB_DISPLAY" >/dev/null 2>&1; then return 0; fi
        sleep 0.05
    done
    echo "xvfb.sh: $XVFB_DISPLAY does not answer" >&2
    xvfb_stop
    return 1
}

# xvfb_stop: ends the server started by xvfb_start (safe to call twice).
xvfb_stop() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    XVFB_PID=
    XVFB_DISPLAY=
    if [ -n "$XVFB_DIR" ]; then rm -rf "$XVFB_DIR"; fi
    XVFB_DIR=
}

# xvfb_screenshot FILE: the whole screen of the running server as PNG.
xvfb_screenshot() {
    xwd -root -display "$XVFB_DISPLAY" -silent | convert xwd:- "png:$1"
}

# xvfb_pixel FILE X Y: the colour at (X, Y) of an image, as srgb(r,g,b).
xvfb_pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]\n" info:
}
