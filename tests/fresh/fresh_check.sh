#!/usr/bin/env bash
# The README's two commands and the Debian package on bare Debian systems
# (debootstrap's minbase variant), each step in a fresh copy, in a chroot:
#
#   run   a user with sudo starts ./build.sh run from another directory; the
#         show must begin on the X server outside the chroot (its socket
#         bound in), then SIGTERM ends it with the credits and status 0.
#         The same system then makes the package: ./build.sh deb (lintian
#         without errors).
#   deb   that package installed with apt-get install ./FILE.deb on a bare
#         system, the installed demo started from PATH as in run.
#   test  ./build.sh test as root from a clone under /root (mode 0700),
#         without the sound timing runs (CATHODE_SKIP_SYNC=1): whole shows
#         that run alone, which the host's suite has just run.
#
# Usage: fresh_check.sh [RELEASE[:STEP,...]]...
#   default: bookworm:run,deb trixie:run,deb,test (deb needs run); a release
#   alone runs all three steps there.
# The output of every step lands in build/fresh/ of this checkout.
# Environment: JOBS (build jobs), CATHODE_FRESH_CACHE (default
# /var/cache/cathode-fresh) where the debootstrap results (remade after 30
# days) and the downloaded packages of each release are kept between runs.
#
# The mirror is the one this machine's apt uses for its own release; the
# systems get the release's updates and security suites too, as an installed
# system has. All the
# mounts are made in a mount namespace of this script's own and unmounted on
# every way out; a tree is removed only once /proc/mounts shows nothing
# mounted inside it, and never across a file system boundary.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh_check.sh: debootstrap and chroot need root: running it through sudo"
    exec sudo JOBS="${JOBS:-}" CATHODE_FRESH_CACHE="${CATHODE_FRESH_CACHE:-}" bash "$0" "$@"
fi
# Mounts made in a namespace of our own vanish with its last process, even
# when this script is killed.
if [ -z "${CATHODE_FRESH_NAMESPACE:-}" ]; then
    CATHODE_FRESH_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$@"
fi

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
CACHE=${CATHODE_FRESH_CACHE:-/var/cache/cathode-fresh}
JOBS=${JOBS:-$(nproc)}
CACHE_DAYS=30
[ $# -gt 0 ] || set -- bookworm:run,deb trixie:run,deb,test

source "$SOURCE/tests/e2e/lib/xvfb.sh"

WORK=
DEMO_PID=
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
TIMES=()

# host_mirror CODENAME: the first URI of this machine's apt sources that
# serves CODENAME's main component (one-line sources.list entries, then
# deb822 *.sources stanzas).
host_mirror() {
    local codename=$1
    {
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk -v s="$codename" '$1 == "deb" {
                i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                if ($(i + 1) == s) { for (j = i + 2; j <= NF; j++) if ($j == "main") { print $i; exit } } }'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
            awk -v s="$codename" '
                function flush() {
                    if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " s " ") && (" " comps " ") ~ / main /) {
                        split(uris, u, " "); print u[1]; found = 1; exit
                    }
                    types = uris = suites = comps = ""
                }
                /^[ \t]*$/ { flush(); next }
                /^[A-Za-z-]+:/ {
                    key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
                    if (key == "types") types = $0; else if (key == "uris") uris = $0
                    else if (key == "suites") suites = $0; else if (key == "components") comps = $0
                }
                END { if (!found) flush() }'
    } | head -n 1
}

# apt_sources RELEASE: the sources.list of an installed RELEASE, as the
# installer writes it: the release, its updates and its security suite, from
# the mirrors this machine uses for its own release's.
apt_sources() {
    local release=$1 codename mirror security
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror=$(host_mirror "$codename")
    security=$(host_mirror "$codename-security")
    echo "deb $mirror $release main"
    echo "deb $mirror $release-updates main"
    if [ -n "$security" ]; then echo "deb $security $release-security main"; fi
}

# base_system RELEASE: the cached minbase system of RELEASE, made when
# missing or older than CACHE_DAYS; prints its path.
base_system() {
    local release=$1 dir=$CACHE/$1-minbase
    if [ -d "$dir" ] && [ -z "$(find "$dir" -maxdepth 0 -mtime +$CACHE_DAYS)" ]; then
        echo "$dir"
        return 0
    fi
    local codename mirror
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror=$(host_mirror "$codename")
    if [ -z "$mirror" ]; then
        echo "fresh_check.sh: no apt source of this machine serves '$codename' main" >&2
        return 1
    fi
    echo "fresh_check.sh: debootstrap $release from $mirror" >&2
    rm -rf --one-file-system "$dir.new"
    mkdir -p "$CACHE"
    debootstrap --variant=minbase "$release" "$dir.new" "$mirror" > "$CACHE/$release.log" 2>&1 || {
        echo "fresh_check.sh: debootstrap $release failed:" >&2
        tail -n 20 "$CACHE/$release.log" >&2
        rm -rf --one-file-system "$dir.new"
        return 1
    }
    rm -rf --one-file-system "$dir"
    mv "$dir.new" "$dir"
    echo "$dir"
}

# mounts_under DIR: the mount points at or below DIR, deepest first.
mounts_under() {
    awk -v d="$1" '$2 == d || index($2, d "/") == 1 { print $2 }' /proc/mounts | sort -r
}

# unmount_all DIR: everything mounted below DIR unmounted; false when a
# mount stays.
unmount_all() {
    local m
    for m in $(mounts_under "$1"); do
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    done
    [ -z "$(mounts_under "$1")" ]
}

# stop_processes_in DIR: ends what still runs inside a system at or below
# DIR (a daemon a step left behind), found by its root directory, by PID.
stop_processes_in() {
    local pid t left signal=TERM
    for t in $(seq 1 10); do
        [ "$t" -eq 10 ] && signal=KILL
        left=
        for pid in $(ls /proc | grep -E '^[0-9]+$'); do
            case "$(readlink "/proc/$pid/root" 2>/dev/null)" in
                "$1" | "$1"/*) left="$left $pid"; kill -s "$signal" "$pid" 2>/dev/null || true ;;
            esac
        done
        [ -n "$left" ] || return 0
        [ "$t" -eq 1 ] && echo "fresh_check.sh: stopping what still runs in $1:$left" >&2
        sleep 0.5
    done
}

# remove_tree DIR: DIR removed once nothing runs in it and nothing is
# mounted inside it.
remove_tree() {
    [ -e "$1" ] || return 0
    stop_processes_in "$1"
    if ! unmount_all "$1"; then
        echo "fresh_check.sh: $1 still has mounts, left in place:" >&2
        mounts_under "$1" >&2
        return 1
    fi
    rm -rf --one-file-system "$1"
}

cleanup() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; fi
    xvfb_stop
    if [ -n "$WORK" ]; then remove_tree "$WORK" || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# new_system RELEASE NAME [x]: a fresh copy of RELEASE's base system, mounts
# in place (with x, the X server's socket folder of this machine too), the
# clone of this checkout in it under /root; prints its path.
new_system() {
    local release=$1 root=$WORK/$1-$2 base archives=$CACHE/$1-archives
    # The steps run with errexit off (they report failures themselves): each
    # command here is checked.
    base=$(base_system "$release") &&
        cp -a --one-file-system "$base" "$root" &&
        mount -t proc proc "$root/proc" &&
        mount -t sysfs sysfs "$root/sys" &&
        mount --bind /dev "$root/dev" &&
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts" &&
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" &&
        mount -t tmpfs -o mode=0755 tmpfs "$root/run" &&
        mkdir -p "$archives/partial" &&
        mount --bind "$archives" "$root/var/cache/apt/archives" &&
        cp /etc/resolv.conf "$root/etc/resolv.conf" &&
        apt_sources "$release" > "$root/etc/apt/sources.list" &&
        chmod 700 "$root/root" &&
        git clone -q "$SOURCE" "$root/root/cathode" || {
            echo "fresh_check.sh: cannot set up $root" >&2
            return 1
        }
    if [ "${3:-}" = x ]; then
        mkdir -p "$root/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || return 1
    fi
    echo "$root"
}

# in_system ROOT USER DISPLAY COMMAND: COMMAND (a bash command line) inside
# ROOT as USER with a clean environment, DISPLAY set when not empty; exec's
# all the way, so the PID of a background call is COMMAND's.
in_system() {
    local root=$1 user=$2 home=/root as=() display=()
    if [ "$user" != root ]; then home=/home/$user; as=(setpriv --reuid="$user" --regid="$user" --init-groups --); fi
    if [ -n "$3" ]; then display=(DISPLAY="$3"); fi
    exec chroot "$root" "${as[@]}" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" USER="$user" \
        LANG=C.UTF-8 TERM=dumb JOBS="$JOBS" "${display[@]}" bash -c "$4"
}

# timed LABEL COMMAND...: COMMAND, its wall-clock time noted under LABEL.
timed() {
    local label=$1 start status=0
    shift
    start=$(date +%s)
    "$@" || status=$?
    TIMES+=("$(printf '%-28s %4d s  %s' "$label" $(($(date +%s) - start)) "$([ $status -eq 0 ] && echo ok || echo FAILED)")")
    return $status
}

# has_line LOG TEXT: LOG has the line TEXT (the demo ends its lines with CR LF).
has_line() { tr -d '\r' < "$1" | grep -q -x -F "$2"; }

# show_until_sigterm LABEL LOG ROOT USER COMMAND: COMMAND (which ends in the
# demo) in the background; once "And so, it begins..." is in LOG, SIGTERM
# must end it with the credits and status 0.
show_until_sigterm() {
    local label=$1 log=$2 status=0 t
    ( in_system "$3" "$4" "$XVFB_DISPLAY" "$5" ) > "$log" 2>&1 < /dev/null &
    DEMO_PID=$!
    for t in $(seq 1 36000); do
        has_line "$log" "And so, it begins..." && break
        kill -0 "$DEMO_PID" 2>/dev/null || break
        sleep 0.1
    done
    if ! has_line "$log" "And so, it begins..."; then
        kill "$DEMO_PID" 2>/dev/null || true
        wait "$DEMO_PID" 2>/dev/null || true
        DEMO_PID=
        fail "$label: the show did not begin"
        tail -n 30 "$log"
        return 1
    fi
    sleep 3
    if ! kill -TERM "$DEMO_PID" 2>/dev/null; then
        fail "$label: the show ended before SIGTERM"
        tail -n 30 "$log"
        DEMO_PID=
        return 1
    fi
    wait "$DEMO_PID" || status=$?
    DEMO_PID=
    if [ "$status" -ne 0 ]; then
        fail "$label: status $status after SIGTERM"
        tail -n 30 "$log"
        return 1
    fi
    if ! tr -d '\r' < "$log" | sed -n '/^And so, it begins...$/,$p' | grep -q -x -F "Cathode Requiem (party version)"; then
        fail "$label: no credits after SIGTERM"
        tail -n 30 "$log"
        return 1
    fi
    echo "$label: the show began and SIGTERM ended it with the credits and status 0"
}

# step_run_and_deb RELEASE: run as a user with sudo, from /, then the package.
step_run_and_deb() {
    local release=$1 root logs=$LOGS
    root=$(new_system "$release" run x) || { fail "$release: no run system"; return 1; }
    # The bare system, a user who may use sudo, and the clone in that user's home.
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive bash -c '
        apt-get update -q && apt-get install -y -q --no-install-recommends sudo &&
        useradd -m -s /bin/bash builder &&
        echo "builder ALL=(ALL) NOPASSWD: ALL" > /etc/sudoers.d/builder &&
        mv /root/cathode /home/builder/cathode && chown -R builder: /home/builder/cathode' \
        > "$logs/$release-setup.log" 2>&1 || { fail "$release: set-up of the run system"; tail -n 20 "$logs/$release-setup.log"; return 1; }
    timed "$release run" show_until_sigterm "$release run" "$logs/$release-run.log" "$root" builder \
        'cd / && exec ~/cathode/build.sh run' || true
    # The package is made and checked even when the show failed: the build went on.
    if timed "$release deb" in_system_logged "$root" builder 'cd ~/cathode && ./build.sh deb' "$logs/$release-deb.log"; then
        mkdir -p "$WORK/deb-$release"
        cp "$root"/home/builder/cathode/build/deb/cathode-requiem_*.deb "$WORK/deb-$release/"
        echo "$release deb: $(basename "$WORK/deb-$release"/*.deb); lintian:"
        sed -n '/^build.sh: lintian$/,$p' "$logs/$release-deb.log" | grep -E '^[EWIPX]: ' || echo "  no tags"
    else
        fail "$release: ./build.sh deb"
        tail -n 30 "$logs/$release-deb.log"
    fi
    remove_tree "$root"
}

# in_system_logged ROOT USER COMMAND LOG: in_system, no display, its output in LOG.
in_system_logged() { ( in_system "$1" "$2" "" "$3" ) > "$4" 2>&1 < /dev/null; }

# step_installed RELEASE: the package installed on a bare system, the demo
# from PATH.
step_installed() {
    local release=$1 root logs=$LOGS deb
    deb=$(ls "$WORK/deb-$release"/cathode-requiem_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || { fail "$release installed: no package was built"; return 1; }
    root=$(new_system "$release" installed x) || { fail "$release: no installed system"; return 1; }
    cp "$deb" "$root/root/"
    if timed "$release install .deb" in_system_logged "$root" root \
        "cd /root && apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$deb")" \
        "$logs/$release-install.log"; then
        timed "$release installed demo" show_until_sigterm "$release installed" "$logs/$release-installed.log" \
            "$root" root 'cd / && command -v cathode-requiem && exec cathode-requiem' || true
    else
        fail "$release: apt-get install ./$(basename "$deb")"
        tail -n 30 "$logs/$release-install.log"
    fi
    remove_tree "$root"
}

# step_test RELEASE: the suite, less its sound timing runs, from the clone
# under /root.
step_test() {
    local release=$1 root logs=$LOGS
    root=$(new_system "$release" test) || { fail "$release: no test system"; return 1; }
    if timed "$release test" in_system_logged "$root" root 'cd /root/cathode && CATHODE_SKIP_SYNC=1 ./build.sh test' \
        "$logs/$release-test.log"; then
        echo "$release test: $(grep -E 'tests passed|tests failed' "$logs/$release-test.log" | tail -n 1)"
    else
        fail "$release: ./build.sh test"
        # Each failed test with what it printed.
        awk '/Test +#[0-9]+: .*(\*\*\*Failed|Timeout)/ { show = 1 } / Start +[0-9]+: / { show = 0 } show' \
            "$logs/$release-test.log" | head -n 200
        sed -n '/tests passed\|tests failed/,$p' "$logs/$release-test.log"
    fi
    remove_tree "$root"
}

mkdir -p /var/tmp
WORK=$(mktemp -d /var/tmp/cathode-fresh.XXXXXX)
# The steps' whole output stays for a look: build/fresh/ of this checkout.
LOGS=$SOURCE/build/fresh
rm -rf "$LOGS"
mkdir -p "$LOGS"
xvfb_start 1280x720
echo "fresh_check.sh: X server $XVFB_DISPLAY, $JOBS build jobs, work in $WORK"
for spec in "$@"; do
    release=${spec%%:*}
    steps=${spec#*:}
    [ "$steps" = "$spec" ] && steps=run,deb,test
    echo "=== $release: $steps"
    timed "$release base system" base_system "$release" > /dev/null || { fail "$release: no base system"; continue; }
    case ",$steps," in *,run,*) step_run_and_deb "$release" || true ;; esac
    case ",$steps," in *,deb,*) step_installed "$release" || true ;; esac
    case ",$steps," in *,test,*) step_test "$release" || true ;; esac
done

echo "=== times ($JOBS build jobs, $(nproc) processors)"
printf '%s\n' "${TIMES[@]}"
if [ "$failures" -ne 0 ]; then echo "$failures fresh-machine check(s) failed"; exit 1; fi
echo "all fresh-machine checks passed"
