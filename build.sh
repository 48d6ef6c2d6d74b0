#!/usr/bin/env bash
# Set-up, build and test entry of the project.
#   ./build.sh run            install the missing build packages, build the demo and the
#                             capture tool, start the demo
#   ./build.sh test           the test packages too, then the whole test suite (CTest)
#   ./build.sh test-sanitize  unit tests and a capture of the whole show under
#                             AddressSanitizer + UndefinedBehaviorSanitizer
#   ./build.sh test-arm       device-free code and its tests cross-built for armhf, arm64
#                             and armel (ARM1176), run under qemu-user
#   ./build.sh test-console   the demo on a Linux console (KMS, evdev, ALSA) in the test VM
#   ./build.sh test-fresh     run, test and the package on bare Debian 12 and 13 systems
#                             (debootstrap chroots; tests/fresh/fresh_check.sh)
#   ./build.sh deb            the Debian package, checked by lintian, into build/deb/
#   ./build.sh build          set-up and build only
#   ./build.sh web            the show as a web page in build/web/ (WebAssembly)
# Works from any directory, as root or as a user who may use sudo.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Debian packages: what builds the demo, and what the tests need on top.
# The Mesa EGL and GL drivers are what the demo runs on (GPU or software).
# ffmpeg is the encoder behind cathode-capture --video: the tests need it,
# the demo does not.
# The names hold on Debian 12 and 13 (pkgconf is the real package on both,
# pkg-config only a transitional one; the runtime libraries renamed for
# 64-bit time on 13 come in through these -dev packages).
BUILD_PACKAGES=(build-essential cmake pkgconf
  libegl-dev libgles-dev libx11-dev libxrandr-dev libdrm-dev libgbm-dev
  libwayland-dev wayland-protocols libwayland-bin libxkbcommon-dev
  libgl1-mesa-dri libegl-mesa0
  portaudio19-dev libasound2-dev libstb-dev libvorbis-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-utils x11-apps x11-xserver-utils imagemagick openbox xdotool
  sway xwayland wtype grim kwin-wayland
  pulseaudio pulseaudio-utils libasound2-plugins alsa-utils
  pipewire pipewire-bin wireplumber dbus
  python3 ffmpeg)
# The web build: Debian's clang and lld for WebAssembly with the WASI C
# library and LLVM's C++ library built for it; its test drives Debian's
# Chromium through the DevTools protocol (python3-websocket). llvm brings
# llvm-ar: binutils' ar writes no symbol index for WebAssembly objects, and
# wasm-ld refuses such archives. The music decoder and the image code come
# from libstb-dev's headers there.
WEB_PACKAGES=(cmake make clang lld llvm wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 libstb-dev)
WEB_TEST_PACKAGES=(chromium python3-websocket)
# ALSA's PipeWire plugin (package pipewire-alsa) would replace PulseAudio when
# installed: the tests unpack Debian's package into the build tree instead.
# The package build (debian/control's Build-Depends are the build packages)
# and its check.
DEB_PACKAGES=(debhelper dpkg-dev lintian)
# The fresh-machine check: bare systems made by debootstrap, the demo shown
# on a virtual X server outside them.
FRESH_PACKAGES=(debootstrap debian-archive-keyring git xvfb x11-utils)

# unpack_pipewire_alsa DIR: DIR/pipewire-alsa/root holds the unpacked package.
unpack_pipewire_alsa() {
  local cache=$1/pipewire-alsa
  [ -d "$cache/root/usr" ] && return 0
  mkdir -p "$cache"
  if ! ls "$cache"/pipewire-alsa_*.deb >/dev/null 2>&1; then
    echo "build.sh: fetching Debian's pipewire-alsa package for the tests (unpacked, not installed)"
    (cd "$cache" && apt-get download pipewire-alsa >/dev/null 2>&1) || {
      local sudo=()
      [ "$(id -u)" -ne 0 ] && sudo=(sudo)
      "${sudo[@]}" apt-get update -q >/dev/null
      (cd "$cache" && apt-get download pipewire-alsa >/dev/null)
    }
  fi
  dpkg-deb -x "$(ls "$cache"/pipewire-alsa_*.deb | head -n 1)" "$cache/root.new"
  mv "$cache/root.new" "$cache/root"
}

install_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "build.sh: installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  # Another apt run (an unattended upgrade, a second build) may hold the
  # lock: wait for it instead of failing.
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 \
    install -y -q --no-install-recommends "${missing[@]}"
}

# armhf stands for ARMv7 boards, arm64 for 64-bit ones, armel (built for the
# ARM1176) for the ARMv6 boards. armhf and arm64 take their target libraries
# from Debian's multiarch packages; armel needs none (see toolchain-armel.cmake)
# and its cross compiler is installed in an apt run of its own, so that a
# problem of one set does not hold up the other.
ARM_ARCHES=(armhf arm64 armel)
MULTIARCH_ARCHES=(armhf arm64)
ARM_PACKAGES=(crossbuild-essential-armhf crossbuild-essential-arm64 qemu-user googletest
  libstb-dev:armhf libstb-dev:arm64)
ARMEL_PACKAGES=(crossbuild-essential-armel)

enable_foreign_architectures() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  for arch in "${MULTIARCH_ARCHES[@]}"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
  done
}

configure_and_build() { # build-dir [cmake options...]
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

build_web() {
  configure_and_build build-web -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-wasm32.cmake" \
    -DCATHODE_WEB_OUTPUT="$ROOT/build/web"
}

# build_deb: the source and binary packages from a copy of the source tree (the build
# writes its products beside the tree: they land in build/deb/), then lintian.
build_deb() {
  local out=$ROOT/build/deb
  rm -rf "$out"
  mkdir -p "$out/src"
  tar -C "$ROOT" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$out/src" -xf -
  (cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$JOBS" dpkg-buildpackage -us -uc)
  rm -rf "$out/src"
  echo "build.sh: lintian"
  lintian --fail-on error --info "$out"/*.changes
  ls "$out"/*.deb
}

mode=${1:-run}
case "$mode" in
  run)
    install_packages "${BUILD_PACKAGES[@]}"
    # The two programs alone: the tests and benchmarks are configured only
    # where their packages are there (see CATHODE_TESTS in CMakeLists.txt).
    cmake -S "$ROOT" -B build >/dev/null
    cmake --build build -j "$JOBS" --target cathode-requiem cathode-capture
    exec ./build/cathode-requiem
    ;;
  build)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build build -DCATHODE_TESTS=ON
    ;;
  test)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
    configure_and_build build -DCATHODE_TESTS=ON
    build_web
    unpack_pipewire_alsa build
    # CATHODE_SKIP_SYNC=1 leaves out the sound timing runs (label sync, about
    # eleven minutes of whole shows that run alone): the fresh-machine check
    # sets it, after the host's own suite has run them.
    exclude=console
    [ "${CATHODE_SKIP_SYNC:-}" = 1 ] && exclude='console|sync'
    ctest --test-dir build --output-on-failure -j "$JOBS" -LE "$exclude"
    ;;
  web)
    install_packages "${WEB_PACKAGES[@]}"
    build_web
    echo "build.sh: the page is in build/web/; serve it, e.g. python3 -m http.server -d build/web"
    ;;
  test-sanitize)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATHODE_SANITIZE=ON \
      -DCATHODE_TESTS=ON
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-sanitize --output-on-failure -j "$JOBS" -L '^(unit|show)$'
    ;;
  test-console)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build build -DCATHODE_TESTS=ON
    ctest --test-dir build --output-on-failure -V -L console
    ;;
  test-arm)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    enable_foreign_architectures
    install_packages "${ARM_PACKAGES[@]}"
    install_packages "${ARMEL_PACKAGES[@]}"
    for arch in "${ARM_ARCHES[@]}"; do
      echo "build.sh: $arch"
      configure_and_build "build-$arch" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$arch.cmake" \
        -DCATHODE_PURE_ONLY=ON -DCATHODE_TESTS=ON
      ctest --test-dir "build-$arch" --output-on-failure -j "$JOBS" -L unit
    done
    ;;
  deb)
    install_packages "${BUILD_PACKAGES[@]}" "${DEB_PACKAGES[@]}"
    build_deb
    ;;
  test-fresh)
    install_packages "${FRESH_PACKAGES[@]}"
    JOBS=$JOBS bash "$ROOT/tests/fresh/fresh_check.sh" "${@:2}"
    ;;
  *)
    echo "usage: $0 run|test|test-sanitize|test-console|test-arm|test-fresh|deb|build|web" >&2
    exit 2
    ;;
esac
