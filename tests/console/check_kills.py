#!/usr/bin/env python3
"""Checks the run of kill_runs.sh in the test VM: each way of ending the demo
gives the exit status it should, and after each the line written to the
console appears in a screen dump taken between that end and the next start.
Prints what it found; exits 1 when any check failed."""
import argparse
import os
import re
import sys

from check_run import fail, FAILURES, read_ppm, is_clear_blue, guest_uptime, screen_dumps, prune_dumps

FONT_ROWS = 16  # pixel rows of a console text row
TEXT_GREY = b"\xaa\xaa\xaa"
# name, console row of its line, exit status: the signals that end the show
# cleanly give 0, SIGSEGV keeps its own (128 + 11).
RUNS = [("term", 2, 0), ("pipe", 6, 0), ("quit", 10, 0), ("segv", 14, 139)]


def text_pixels(shot, row):
    width, _, pixels = shot
    count = 0
    for y in range((row - 1) * FONT_ROWS, row * FONT_ROWS):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        count += sum(1 for x in range(width) if line[x * 3:x * 3 + 3] == TEXT_GREY)
    return count


def main():
    p = argparse.ArgumentParser()
    p.add_argument("run")
    p.add_argument("--prune", action="store_true", help="delete the screen dumps not looked at")
    a = p.parse_args()
    with open(os.path.join(a.run, "console.log"), "rb") as f:
        log = f.read().decode("utf-8", "replace")
    start_uptime = guest_uptime(log, "program-start")
    # "@@kills NAME [STEP [DETAILS]] uptime=S" -> (NAME, STEP): (DETAILS, S)
    steps = {}
    for m in re.finditer(r"^@@kills (\S+)(?: (\S+))?(.*?) uptime=([0-9.]+)$", log, re.M):
        steps.setdefault((m.group(1), m.group(2) or ""), (m.group(3).strip(), float(m.group(4))))
    shots = screen_dumps(a.run, start_uptime)
    used = set()
    for index, (name, row, status) in enumerate(RUNS):
        exit_step = steps.get((name, "exit"))
        written = steps.get((name, "line"))
        if exit_step is None or written is None:
            fail("%s: the run did not end (steps seen: %s)" % (name, sorted(k for k in steps if k[0] == name)))
            continue
        got = int(re.search(r"status=(\d+)", exit_step[0]).group(1))
        if got != status:
            fail("%s: exit status %d, expected %d" % (name, got, status))
        # The next run's start, or the end of the script.
        following = RUNS[index + 1][0] if index + 1 < len(RUNS) else None
        until = steps.get((following, "start") if following else ("end", ""), (None, written[1] + 2.5))[1]
        inside = [path for t, path in shots if written[1] + 0.3 <= t <= until - 0.2]
        if not inside:
            fail("%s: no screen dump between the line written at %.2f and %.2f" % (name, written[1], until))
            continue
        path = inside[-1]
        used.add(path)
        shot = read_ppm(path)
        width, height, pixels = shot
        blue = sum(is_clear_blue(pixels, i) for i in range(0, len(pixels), 3))
        here = text_pixels(shot, row)
        elsewhere = [r for _, r, _ in RUNS if r != row and text_pixels(shot, r) > 0]
        print("%s: status %d; %s: %d text pixels on row %d, text on rows %s too, %d dark blue pixels" %
              (name, got, os.path.basename(path), here, row, elsewhere or "no other", blue))
        if blue > 0 or here < 200 or elsewhere:
            fail("%s: the console did not come back (its new line is not on the screen)" % name)
    stop = steps.get(("quit", "after-stop-request"))
    print("quit: process %s after the stop request" % (stop[0] if stop else "not looked at"))
    if stop is None or "state=T" in stop[0]:
        fail("quit: a stop request stopped the demo on the console (%s)" % (stop[0] if stop else "no report"))
    if a.prune:
        prune_dumps(a.run, used)
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()
