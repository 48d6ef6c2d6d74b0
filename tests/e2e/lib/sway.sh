# A Wayland desktop for end-to-end scripts: sway on its headless back end,
# with Xwayland for X clients (source this file).
#
#   source "$CATHODE_SOURCE_DIR/tests/e2e/lib/sway.sh"
#   trap sway_stop EXIT
#   sway_start 1280x720 [1920x1080 ...]  # one output per size, left to right;
#                                        # sets SWAY_DIR, SWAY_PID, SWAY_USER, SWAYSOCK
#   sway_launch DIR CMD...               # CMD started inside the session (see below)
#   sway_wait_line DIR TEXT [SECONDS]    # until CMD printed the line TEXT
#   sway_key Escape                      # a key typed into the focused window
#   sway_keyboard_count                  # keyboards the seat has now
#   sway_screenshot FILE [OUTPUT]        # the output (default: all of them) as PNG
#   sway_run swaymsg workspace 2         # any command as the session's user
#   sway_copy FILE                       # a copy the session's user may read; prints its path
#   sway_stop
#
# sway refuses to run as root: as root, the session runs as the user
# $SWAY_USER (created when missing). That user may not be able to read the
# source and build trees (a clone under /root): what it runs comes from
# copies in SWAY_DIR (see sway_copy), removed with the session. Each session
# has its own runtime directory, so several scripts can run sessions at the
# same time. The compositor and its Xwayland are stopped
# by their PIDs only.
#
# sway_launch runs CMD the way a desktop user starts a program from the
# session: with WAYLAND_DISPLAY and DISPLAY (Xwayland) of the session, and no
# sound device (HOME and XDG_CONFIG_HOME in DIR). DIR must be a directory
# sway_dir made; CMD's standard output lands in DIR/out, each line after its
# wall-clock time in ms (show_stamp_lines), standard error in DIR/err, its PID
# in DIR/pid and its exit status in DIR/status.

SWAY_USER=${SWAY_USER:-cathode-sway}
SWAY_DIR=
SWAY_PID=
SWAY_RUN=
SWAYSOCK=
SWAY_WAYLAND=
SWAY_OUTPUTS=()

# The user the session runs as: this one, or $SWAY_USER when this one is
# root. setpriv execs its command, so a PID taken of it is the command's.
SWAY_AS=()
if [ "$(id -u)" -eq 0 ]; then
    SWAY_AS=(setpriv --reuid="$SWAY_USER" --regid="$SWAY_USER" --init-groups --)
fi

sway_ensure_user() {
    [ "$(id -u)" -eq 0 ] || return 0
    id -u "$SWAY_USER" >/dev/null 2>&1 && return 0
    # Another script may create it at the same moment.
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$SWAY_USER" 2>/dev/null || id -u "$SWAY_USER" >/dev/null 2>&1
}

# sway_run COMMAND...: COMMAND as the session's user, as a client of it.
sway_run() {
    "${SWAY_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR/home" XDG_RUNTIME_DIR="$SWAY_RUN" \
        WAYLAND_DISPLAY="$SWAY_WAYLAND" SWAYSOCK="$SWAYSOCK" "$@"
}

# sway_copy FILE: a copy of FILE in SWAY_DIR/files, readable (and, for a
# program, runnable) by the session's user; prints its path.
sway_copy() {
    local d=$SWAY_DIR/files
    mkdir -p "$d"
    chmod 755 "$d"
    cp "$1" "$d/"
    chmod a+rX "$d/$(basename "$1")"
    echo "$d/$(basename "$1")"
}

# sway_dir NAME: a fresh directory SWAY_DIR/NAME that the session's user may
# write to; prints its path.
sway_dir() {
    local d=$SWAY_DIR/$1
    rm -rf "$d"
    mkdir -p "$d/home" "$d/config"
    if [ "$(id -u)" -eq 0 ]; then chown -R "$SWAY_USER" "$d"; fi
    echo "$d"
}

sway_start() { # SIZE...
    [ $# -ge 1 ] || { echo "sway.sh: sway_start needs at least one output size" >&2; return 1; }
    sway_ensure_user || { echo "sway.sh: cannot create the user $SWAY_USER" >&2; return 1; }
    SWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/cathode-sway.XXXXXX")
    chmod 755 "$SWAY_DIR"
    SWAY_RUN=$SWAY_DIR/run
    mkdir -m 700 "$SWAY_RUN"
    mkdir -p "$SWAY_DIR/home"
    SWAY_OUTPUTS=()
    local cfg=$SWAY_DIR/sway.cfg x=0 i=1 size
    {
        for size in "$@"; do
            echo "output HEADLESS-$i resolution $size position $x 0"
            SWAY_OUTPUTS+=("HEADLESS-$i")
            x=$((x + ${size%x*}))
            i=$((i + 1))
        done
        echo "xwayland enable"
        echo "default_border none"
        echo "focus_follows_mouse no"
    } > "$cfg"
    if [ "$(id -u)" -eq 0 ]; then chown -R "$SWAY_USER" "$SWAY_RUN" "$SWAY_DIR/home"; fi

    # Its own session keeps terminal signals away from it (see xvfb.sh for
    # why setsid is left out under job control). setpriv and env exec, so $!
    # is the compositor's PID.
    local detach=(setsid)
    if [[ $- == *m* ]]; then detach=(); fi
    "${detach[@]}" "${SWAY_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR/home" \
        XDG_RUNTIME_DIR="$SWAY_RUN" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$# \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$cfg" </dev/null >"$SWAY_DIR/sway.log" 2>&1 &
    SWAY_PID=$!
    # sway 1.7 may crash while it exits (seen after a client closed on a
    # scaled output); out of the job table, that ends without a word from
    # this shell, and the stop below does not depend on its exit status.
    disown "$SWAY_PID"

    local t socket
    for t in $(seq 1 200); do
        if ! kill -0 "$SWAY_PID" 2>/dev/null; then
            echo "sway.sh: sway exited at start:" >&2
            cat "$SWAY_DIR/sway.log" >&2
            SWAY_PID=
            return 1
        fi
        socket=$(find "$SWAY_RUN" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit 2>/dev/null)
        SWAY_WAYLAND=$(find "$SWAY_RUN" -maxdepth 1 -name 'wayland-[0-9]*' ! -name '*.lock' \
                           -printf '%f\n' -quit 2>/dev/null)
        if [ -n "$socket" ] && [ -n "$SWAY_WAYLAND" ]; then
            SWAYSOCK=$socket
            # Ready once every output has its size.
            if [ "$(sway_output_rects | wc -l)" -eq $# ]; then return 0; fi
        fi
        sleep 0.05
    done
    echo "sway.sh: sway did not come up within 10 s:" >&2
    cat "$SWAY_DIR/sway.log" >&2
    sway_stop
    return 1
}

# sway_output_rects: one line per active output: NAME WIDTH HEIGHT X Y (pixels).
sway_output_rects() {
    sway_run swaymsg -r -t get_outputs 2>/dev/null | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    if o.get("active") and o.get("current_mode"):
        m, r = o["current_mode"], o["rect"]
        print(o["name"], m["width"], m["height"], r["x"], r["y"])' 2>/dev/null || true
}

# sway_window_output APP_ID_OR_CLASS: the output a window of that Wayland
# app_id or X11 class is on, empty when there is none.
sway_window_output() {
    sway_run swaymsg -r -t get_tree 2>/dev/null | python3 -c '
import json, sys
want = sys.argv[1]
def walk(node, output):
    if node.get("type") == "output":
        output = node["name"]
    props = node.get("window_properties") or {}
    if node.get("app_id") == want or props.get("class") == want:
        print(output)
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)
walk(json.load(sys.stdin), None)' "$1" 2>/dev/null || true
}

sway_launch() { # DIR CMD...
    local d=$1; shift
    local q
    printf -v q '%q ' "$@"
    # The status is written once the stamping of the last line is done.
    cat > "$d/launch.sh" <<EOF
#!/usr/bin/env bash
source $(printf '%q' "$(sway_copy "$CATHODE_SOURCE_DIR/tests/e2e/lib/show_run.sh")")
cd $(printf '%q' "$d")
export HOME=$(printf '%q' "$d/home") XDG_CONFIG_HOME=$(printf '%q' "$d/config")
unset PULSE_SERVER
( echo \$BASHPID > pid; exec $q ) 2> err | show_stamp_lines > out
echo "\${PIPESTATUS[0]}" > status.part && mv status.part status
EOF
    if [ "$(id -u)" -eq 0 ]; then chown "$SWAY_USER" "$d/launch.sh"; fi
    sway_run swaymsg exec "bash $(printf '%q' "$d/launch.sh")" >/dev/null
}

# sway_wait_line DIR TEXT [SECONDS]: waits until DIR/out has the line TEXT
# or the program ended; false when the line did not come.
sway_wait_line() {
    local d=$1 text=$2 limit=${3:-30} t
    for t in $(seq 1 $((limit * 20))); do
        if sed 's/^[0-9]* //' "$d/out" 2>/dev/null | tr -d '\r' | grep -q -x -F "$text"; then
            return 0
        fi
        [ -f "$d/status" ] && return 1
        sleep 0.05
    done
    return 1
}

# sway_wait_status DIR [SECONDS]: waits until the program started by
# sway_launch has ended; prints its exit status (empty when it did not end).
sway_wait_status() {
    local d=$1 limit=${2:-30} t
    for t in $(seq 1 $((limit * 20))); do
        if [ -f "$d/status" ]; then cat "$d/status"; return 0; fi
        sleep 0.05
    done
}

# sway_kill_program DIR: ends a program started by sway_launch that still runs.
sway_kill_program() {
    local pid
    pid=$(cat "$1/pid" 2>/dev/null || true)
    if [ -n "$pid" ] && [ ! -f "$1/status" ]; then kill "$pid" 2>/dev/null || true; fi
}

# The headless seat has no keyboard until wtype makes its virtual one: the
# pause lets the focused client take the new keyboard before the key comes.
# The keyboard goes when wtype ends, so each key comes on a keyboard the seat
# gains anew, with wtype's own keymap: the first key it types sits on code 1
# (escape's evdev code), whatever its name.
sway_key() { sway_run wtype -s 300 -k "$1"; }

sway_keyboard_count() {
    sway_run swaymsg -r -t get_inputs 2>/dev/null | python3 -c '
import json, sys
print(sum(1 for i in json.load(sys.stdin) if i.get("type") == "keyboard"))' 2>/dev/null || echo 0
}

sway_screenshot() { # FILE [OUTPUT]
    local shot=$SWAY_DIR/home/shot.$$.png
    if [ -n "${2:-}" ]; then sway_run grim -o "$2" "$shot"; else sway_run grim "$shot"; fi
    mv "$shot" "$1"
}

# The session's Xwayland: the compositor starts it through a double fork, so
# it is no child of the compositor's; it is the Xwayland with the session's
# runtime directory in its environment.
sway_xwayland_pids() {
    local pid user
    user=$(id -u)
    if [ "$user" -eq 0 ]; then user=$SWAY_USER; fi
    for pid in $(pgrep -u "$user" -x Xwayland || true); do
        if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -q -x -F "XDG_RUNTIME_DIR=$SWAY_RUN"; then
            echo "$pid"
        fi
    done
}

# sway_stop: ends the session started by sway_start, with its Xwayland (safe
# to call twice).
sway_stop() {
    if [ -n "$SWAY_PID" ]; then
        local xwayland t
        xwayland=$(sway_xwayland_pids)
        sway_run swaymsg exit >/dev/null 2>&1 || kill "$SWAY_PID" 2>/dev/null || true
        for t in $(seq 1 100); do
            kill -0 "$SWAY_PID" 2>/dev/null || break
            sleep 0.05
        done
        kill "$SWAY_PID" 2>/dev/null || true
        local pid
        for pid in $xwayland; do
            kill "$pid" 2>/dev/null || true
            for t in $(seq 1 40); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.05
            done
        done
    fi
    SWAY_PID=
    if [ -n "$SWAY_DIR" ]; then rm -rf "$SWAY_DIR"; fi
    SWAY_DIR=
    SWAY_RUN=
    SWAYSOCK=
    SWAY_WAYLAND=
}
