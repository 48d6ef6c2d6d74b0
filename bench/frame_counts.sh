#!/usr/bin/env bash
# Instructions per frame of the whole show: x86-64 under callgrind, 32-bit ARM
# under qemu-arm with the armcount plugin, both counting drawShowFrame only.
#   bench/frame_counts.sh [x86-build-dir] [arm-build-dir] [out-dir]
# Defaults: build, build-armhf, build/frame-counts. Either architecture is
# skipped when its capture tool is missing. Writes OUT/x86.txt and OUT/arm.txt
# (one count a line, frame 1 first) and prints per-scene medians, the mean
# and the worst frame with its show time; then times a whole-show capture
# whose only output is its sound into /dev/null on this machine (the best of
# five runs).
set -euo pipefail
cd "$(dirname "$0")/.."
X86_BUILD=${1:-build}
ARM_BUILD=${2:-build-armhf}
OUT=${3:-build/frame-counts}
# The counter's sources sit next to the repository's checkout.
ARMCOUNT=${ARMCOUNT:-$(dirname "$(git rev-parse --path-format=absolute --git-common-dir)")/../shared/armcount}
FRAME_FUNCTION='drawShowFrame(int, int)'  # as callgrind names it
FRAME_SYMBOL=_Z13drawShowFrameii          # as nm does
STEP_MS=20
mkdir -p "$OUT"

# Scene starts in show time (ms), in show order: the key ticks of the scene
# changes times the 50 ms tick.
SCENE_STARTS="0 15200 30100 45200 60150"

report() { # name counts-file
  awk -v name="$1" -v step="$STEP_MS" -v starts="$SCENE_STARTS" '
    BEGIN { n = split(starts, s, " ") }
    { c[NR] = $1; sum += $1; if ($1 > worst) { worst = $1; at = NR } }
    END {
      printf "%s: %d frames, mean %.2f M, worst %.2f M (frame %d at %.2f s)\n",
             name, NR, sum / NR / 1e6, worst / 1e6, at, at * step / 1000
      for (k = 1; k <= n; ++k) {
        lo = s[k]; hi = (k < n) ? s[k + 1] : 1e12; m = 0; mx = 0
        for (i = 1; i <= NR; ++i) {
          t = i * step
          if (t >= lo && t < hi) { v[++m] = c[i]; if (c[i] > mx) mx = c[i] }
        }
        if (m == 0) continue
        # insertion sort of the scene'"'"'s counts for the median
        for (i = 2; i <= m; ++i) { x = v[i]; j = i - 1; while (j > 0 && v[j] > x) { v[j + 1] = v[j]; --j } v[j + 1] = x }
        printf "  scene %d (from %5.2f s): %4d frames, median %.2f M, worst %.2f M\n",
               k, lo / 1000, m, v[int((m + 1) / 2)] / 1e6, mx / 1e6
      }
    }' "$2"
}

if [ -x "$X86_BUILD/tools/cathode-capture" ]; then
  dumps=$(mktemp -d)
  # Counting only inside drawShowFrame, one dump after each call.
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$FRAME_FUNCTION" \
    --dump-after="$FRAME_FUNCTION" --callgrind-out-file="$dumps/cg.%p" \
    "$X86_BUILD/tools/cathode-capture" --wav /dev/null >/dev/null 2>"$dumps/log" ||
    { cat "$dumps/log" >&2; exit 1; }
  # Dump files end in .N, N counting the calls from 1.
  for f in "$dumps"/cg.*.*; do
    printf '%s %s\n' "${f##*.}" "$(awk '/^summary:|^totals:/ { print $2; exit }' "$f")"
  done | sort -n | awk '{ print $2 }' >"$OUT/x86.txt"
  rm -rf "$dumps"
  report x86-64 "$OUT/x86.txt"
fi

if [ -x "$ARM_BUILD/tools/cathode-capture" ]; then
  plugin="$OUT/frames.so"
  gcc -O2 -shared -fPIC -o "$plugin" "$ARMCOUNT/frames.c"
  addr=0x$(arm-linux-gnueabihf-nm "$ARM_BUILD/tools/cathode-capture" | awk -v s="$FRAME_SYMBOL" '$3 == s { print $1 }')
  # With sound to write the capture decodes the music up front as the demo
  # does, so the start-up counted is the demo's.
  qemu-arm -plugin "$plugin,addr=$addr,out=$OUT/arm-raw.txt" "$ARM_BUILD/tools/cathode-capture" \
    --wav "$OUT/arm-sound.wav" >/dev/null
  rm -f "$OUT/arm-sound.wav"
  # First line: start-up; last: after the last frame; between: the frames.
  sed '1d;$d' "$OUT/arm-raw.txt" >"$OUT/arm.txt"
  echo "arm start-up: $(awk 'NR == 1 { printf "%.2f G", $1 / 1e9 }' "$OUT/arm-raw.txt") instructions"
  report armhf "$OUT/arm.txt"
fi

if [ -x "$X86_BUILD/tools/cathode-capture" ]; then
  # Wall time on a shared machine varies from run to run: the best of five.
  frames=$(wc -l <"$OUT/x86.txt")
  best=
  for run in 1 2 3 4 5; do
    start=$(date +%s.%N)
    "$X86_BUILD/tools/cathode-capture" --wav /dev/null >/dev/null
    end=$(date +%s.%N)
    best=$(awk -v a="$start" -v b="$end" -v best="$best" 'BEGIN { t = b - a; print (best == "" || t < best) ? t : best }')
  done
  awk -v t="$best" -v f="$frames" -v step="$STEP_MS" \
    'BEGIN { printf "whole-show capture: %.2f s (best of 5) for %.1f s of show, %.0fx real time\n", t, f * step / 1000, f * step / 1000 / t }'
fi
