#!/usr/bin/env bash
# Set-up, build and test entry of the project.
#   ./build.sh run            install missing Debian packages, build, start the demo
#   ./build.sh test           the same set-up, then the whole test suite (CTest)
#   ./build.sh test-sanitize  unit tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   ./build.sh build          set-up and build only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages: what builds the demo, and what the tests need on top.
BUILD_PACKAGES=(build-essential cmake pkg-config
  libegl-dev libgles-dev libx11-dev libdrm-dev libgbm-dev
  portaudio19-dev libasound2-dev libstb-dev libvorbis-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-utils x11-apps imagemagick
  pulseaudio pulseaudio-utils libasound2-plugins alsa-utils
  libgl1-mesa-dri libegl-mesa0 python3)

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
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure_and_build() { # build-dir [cmake options...]
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

mode=${1:-run}
case "$mode" in
  run)
    install_packages "${BUILD_PACKAGES[@]}"
    configure_and_build build
    exec ./build/cathode-requiem
    ;;
  build)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build build
    ;;
  test)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build build
    ctest --test-dir build --output-on-failure -j "$JOBS" -LE console
    ;;
  test-sanitize)
    install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATHODE_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-sanitize --output-on-failure -j "$JOBS" -L unit
    ;;
  *)
    echo "usage: $0 run|test|test-sanitize|build" >&2
    exit 2
    ;;
esac
