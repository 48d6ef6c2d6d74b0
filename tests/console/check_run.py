#!/usr/bin/env python3
"""Checks one run of the demo in the test VM from what the rig collected:
the console lines, the screen dumps, the timing of the escape key and the
buffer swaps. Prints the measured figures; exits 1 when any check failed."""
import argparse
import glob
import os
import re
import sys

CREDITS = ["Cathode Requiem (party version)", "A little demo by Zephyr Loopworks",
           "Released at Brightwater 12", "On July 2015!"]


FAILURES = []


def fail(message):
    print("FAIL: " + message)
    FAILURES.append(message)


def read_ppm(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("FAIL: %s: not an 8-bit binary PPM" % path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


def is_clear_blue(pixels, offset):
    # The clear colour: red 0, green 0, blue 0.3 (76 or 77 after rounding).
    return pixels[offset] <= 2 and pixels[offset + 1] <= 2 and 74 <= pixels[offset + 2] <= 79


def picture_rectangle(mode_w, mode_h, screen_w, screen_h, area_w, area_h):
    """Where the quad lands on the screen: the viewport is
    (ox, oy, area_w + ox, area_h + oy) from the bottom left, the orthographic
    projection maps 0..area to it with y down, and the quad runs from
    (ox - 1, oy - 1) to (area_w, area_h)."""
    ox = int((screen_w - area_w) / 2)
    oy = int((screen_h - area_h) / 2)
    vx, vy, vw, vh = ox, oy, area_w + ox, area_h + oy
    view_top = mode_h - (vy + vh)
    x0 = vx + (ox - 1) * vw / area_w
    x1 = vx + vw
    y0 = view_top + (oy - 1) * vh / area_h
    y1 = view_top + vh
    x0, x1 = max(x0, vx, 0), min(x1, vx + vw, mode_w)
    y0, y1 = max(y0, view_top, 0), min(y1, view_top + vh, mode_h)
    return x0, y0, x1, y1


def check_console(run, expect):
    with open(os.path.join(run, "console.log"), "rb") as f:
        text = f.read().decode("utf-8", "replace")
    lines = text.split("\n")
    try:
        start = next(i for i, l in enumerate(lines) if l.startswith("@@vmrig program-start"))
        end = next(i for i, l in enumerate(lines) if l.startswith("@@vmrig program-exit"))
    except StopIteration:
        fail("console.log lacks the program's start or exit line")
        return
    got = lines[start + 1:end]
    if "Keyboard not found!" in got or "Input device not found!" in got:
        fail("the keyboard thread found no keyboard: " + repr(got))
    w, h = expect["mode"]
    want = ["< Cathode Requiem >", "Start...", "...", str(w), str(h), "...", expect["class"],
            "Here we go...", "But first...", "Precalcing...", "Preparing audio...",
            "Unpacking music...", "Music loaded...", "About to start...", "And so, it begins..."] + CREDITS
    if got != want:
        print("console lines of the program:")
        for line in got:
            print("  | " + line)
        fail("the console output differs from the start-up sequence and credits")
        return
    m = re.search(r"status=(\d+)", lines[end])
    if not m or m.group(1) != "0":
        fail("exit line: " + lines[end])
    print("console: start-up sequence (%s, %dx%d) and credits, nothing else, status 0" % (expect["class"], w, h))


def turned_size(size, rotate):
    return (size[1], size[0]) if rotate in (90, 270) else size


def turn_point(u, v, upright, rotate):
    """Where the point (u, v) of the upright picture (y down) lies on the
    screen it is turned onto, counter-clockwise by rotate degrees."""
    w, h = upright
    if rotate == 90:
        return v, w - u
    if rotate == 180:
        return w - u, h - v
    if rotate == 270:
        return h - v, u
    return u, v


def turned_rectangle(rect, upright, rotate):
    x0, y0, x1, y1 = rect
    xs, ys = zip(*(turn_point(u, v, upright, rotate) for u in (x0, x1) for v in (y0, y1)))
    return min(xs), min(ys), max(xs), max(ys)


def check_picture(path, expect):
    if read_ppm(path) is None:
        fail("no screen dump %s (the VM ended before it?)" % os.path.basename(path))
        return
    width, height, pixels = read_ppm(path)
    if (width, height) != turned_size(expect["mode"], expect["rotate"]):
        fail("%s is %dx%d, the mode is %dx%d" % (path, width, height, *turned_size(expect["mode"], expect["rotate"])))
        return
    upright = picture_rectangle(*expect["mode"], *expect["screen"], *expect["area"])
    x0, y0, x1, y1 = turned_rectangle(upright, expect["mode"], expect["rotate"])
    margin = 3
    stray_outside = inside_blue = inside_total = outside_total = 0
    for y in range(height):
        row = y * width * 3
        for x in range(width):
            blue = is_clear_blue(pixels, row + x * 3)
            if x0 + margin <= x < x1 - margin and y0 + margin <= y < y1 - margin:
                inside_total += 1
                inside_blue += blue
            elif not (x0 - margin <= x < x1 + margin and y0 - margin <= y < y1 + margin):
                outside_total += 1
                stray_outside += not blue
    print("picture %s: expected at x %.1f..%.1f, y %.1f..%.1f; clear colour inside %d of %d pixels, "
          "other colours outside %d of %d" % (os.path.basename(path), x0, x1, y0, y1, inside_blue,
                                             inside_total, stray_outside, outside_total))
    if stray_outside > outside_total // 1000:
        fail("the area around the picture is not the dark blue clear colour")
    if inside_blue > inside_total // 100:
        fail("the picture does not cover its area")


def read_frame(path):
    """A 400 x 227 RGB565 frame of the capture tool as rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    words = [data[i] | data[i + 1] << 8 for i in range(0, len(data), 2)]
    return [((w >> 11) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3) for w in words]


def check_orientation(path, expect, frames_dir):
    """The picture on the turned screen, read back upright, must match the
    show's frames better than the same read turned by 180 degrees or
    mirrored: each reading is sampled on a grid and compared with the
    closest of the captured frames."""
    width, height, pixels = read_ppm(path)
    x0, y0, x1, y1 = picture_rectangle(*expect["mode"], *expect["screen"], *expect["area"])
    cols, rows = 80, 45
    inset = 0.06  # away from the filtered edges

    def grid(flip_u, flip_v):
        samples = []
        for j in range(rows):
            fv = inset + (1 - 2 * inset) * (j + 0.5) / rows
            for i in range(cols):
                fu = inset + (1 - 2 * inset) * (i + 0.5) / cols
                su = 1 - fu if flip_u else fu
                sv = 1 - fv if flip_v else fv
                x, y = turn_point(x0 + su * (x1 - x0), y0 + sv * (y1 - y0), expect["mode"], expect["rotate"])
                x, y = min(int(x), width - 1), min(int(y), height - 1)
                o = (y * width + x) * 3
                samples.append((pixels[o], pixels[o + 1], pixels[o + 2]))
        return samples

    readings = {"upright": grid(False, False), "turned by 180": grid(True, True),
                "mirrored left to right": grid(True, False), "mirrored top to bottom": grid(False, True)}
    frame_samples = []
    for frame_path in sorted(glob.glob(os.path.join(frames_dir, "frame_*.rgb565"))):
        frame = read_frame(frame_path)
        samples = []
        for j in range(rows):
            fy = int(225 * (inset + (1 - 2 * inset) * (j + 0.5) / rows))
            for i in range(cols):
                fx = int(400 * (inset + (1 - 2 * inset) * (i + 0.5) / cols))
                samples.append(frame[fy * 400 + fx])
        frame_samples.append(samples)
    if not frame_samples:
        fail("no captured frames in %s" % frames_dir)
        return
    best = {}
    for name, reading in readings.items():
        best[name] = min(sum(abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])
                             for a, b in zip(reading, frame)) / len(reading) for frame in frame_samples)
    others = min(v for k, v in best.items() if k != "upright")
    print("orientation: mean difference to the closest frame " +
          ", ".join("%s %.1f" % (k, v) for k, v in best.items()))
    if not best["upright"] < 0.7 * others:
        fail("the picture is not shown turned by %d degrees" % expect["rotate"])


def check_same_console_mode(run):
    """The kernel's display state before and after the demo, and no mode
    change in its atomic debug messages while the demo ran."""
    before, after = (os.path.join(run, n) for n in ("state-before.txt", "state-after.txt"))
    if not (os.path.exists(before) and os.path.exists(after)):
        fail("the display state before or after the demo was not recorded")
        return
    with open(before) as f:
        before_lines = [l.strip() for l in f]
    with open(after) as f:
        after_lines = [l.strip() for l in f]
    modes = lambda lines: [l for l in lines if l.startswith("mode:")]
    print("console mode before: %s; after: %s" % (modes(before_lines), modes(after_lines)))
    if not modes(before_lines) or modes(before_lines) != modes(after_lines):
        fail("the console's mode after the demo is not the one before it")
    if "allocated by = [fbcon]" not in after_lines:
        fail("the console's framebuffer is not shown after the demo")
    with open(os.path.join(run, "console.log"), "rb") as f:
        log = f.read().decode("utf-8", "replace")
    start, end = guest_uptime(log, "program-start"), guest_uptime(log, "program-exit")
    changes = 0
    commits = 0
    with open(os.path.join(run, "kernel.log"), "rb") as f:
        for line in f.read().decode("utf-8", "replace").split("\n"):
            m = re.match(r"\[\s*([0-9.]+)\]", line)
            if not m or start is None or end is None or not start <= float(m.group(1)) <= end:
                continue
            commits += "committing" in line
            changes += "mode changed" in line
    print("kernel: %d atomic commits while the demo ran, %d of them with a mode change" % (commits, changes))
    if commits == 0:
        fail("no atomic commit was logged while the demo ran (drm.debug=0x10 missing?)")
    if changes:
        fail("the display mode was changed while the demo ran")


def guest_uptime(log, line):
    """Guest uptime of the rig's program-start or program-exit line."""
    m = re.search(r"^@@vmrig %s\b.*? uptime=([0-9.]+)" % line, log, re.M)
    return float(m.group(1)) if m else None


def screen_dumps(run, start_uptime):
    """(guest uptime, path) of each screen dump written, in the order taken.
    The host notes the program's start a few tens of milliseconds after the
    guest wrote it, so these times are that much early."""
    dumps = []
    with open(os.path.join(run, "events.log")) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 3 and fields[1] == "screendump":
                path = os.path.join(run, os.path.basename(fields[2]))
                if os.path.exists(path):
                    dumps.append((start_uptime + float(fields[0]), path))
    return dumps


def prune_dumps(run, used):
    """Deletes the screen dumps (PPM and PNG) whose PPM is not in used."""
    kept = {os.path.basename(path) for path in used}
    for path in glob.glob(os.path.join(run, "shot-*.ppm")) + glob.glob(os.path.join(run, "shot-*.png")):
        if os.path.basename(os.path.splitext(path)[0]) + ".ppm" not in kept:
            os.remove(path)


def dump_after_exit(run, delay):
    """The first screen dump taken at least delay seconds after the
    program's exit, or None."""
    with open(os.path.join(run, "console.log"), "rb") as f:
        log = f.read().decode("utf-8", "replace")
    start, end = guest_uptime(log, "program-start"), guest_uptime(log, "program-exit")
    if start is None or end is None:
        fail("console.log lacks the program's start or exit line")
        return None
    later = [path for t, path in screen_dumps(run, start) if t >= end + delay]
    if not later:
        fail("no screen dump taken %.1f s or more after the exit (the VM ended before it?)" % delay)
        return None
    return later[0]


def check_console_back(path, marker_rows, expect):
    width, height, pixels = read_ppm(path)
    blue = sum(is_clear_blue(pixels, i) for i in range(0, len(pixels), 3))
    # Text of the console font in its default grey, in the rows of the text
    # written before the show (the kernel turns its console as the demo
    # turns its picture).
    mode_w, _ = expect["mode"]
    x0, y0, x1, y1 = turned_rectangle((0, 0, mode_w, marker_rows), expect["mode"], expect["rotate"])
    text = 0
    for y in range(int(y0), int(y1)):
        row = y * width * 3
        text += sum(1 for x in range(int(x0), int(x1)) if pixels[row + x * 3:row + x * 3 + 3] == b"\xaa\xaa\xaa")
    print("console after exit %s: %d text pixels in the top line, %d dark blue pixels" %
          (os.path.basename(path), text, blue))
    if blue > 0:
        fail("the last picture is still on the screen after the exit")
    if text < 200:
        fail("the console text from before the show is not back on the screen")


def check_timing(run):
    """Escape time, exit time and the buffer swaps, all in guest seconds."""
    with open(os.path.join(run, "console.log"), "rb") as f:
        text = f.read().decode("utf-8", "replace")
    start_uptime = guest_uptime(text, "program-start")
    exit_uptime = guest_uptime(text, "program-exit")
    sent = {}
    t0 = 0.0
    with open(os.path.join(run, "events.log")) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2 and fields[1] == "t0:":
                t0 = float(fields[0])
            if len(fields) >= 3 and fields[1] == "sendkey":
                sent.setdefault(fields[2], float(fields[0]))
    if "esc" not in sent:
        fail("the escape key was never sent (the show ended before it?)")
        return
    # The host notes the program's start when it reads the line, a few tens
    # of milliseconds after the guest wrote it; the escape is sent that much
    # later in guest time than these figures say.
    escape = start_uptime + sent["esc"]
    swaps = []
    path = os.path.join(run, "swaps.txt")
    if os.path.exists(path):
        with open(path) as f:
            swaps = [int(l) / 1e6 for l in f if l.strip()]
    shown = start_uptime + t0
    frames = [s for s in swaps if shown <= s <= escape]
    after = [s for s in swaps if s > escape]
    fps = (len(frames) - 1) / (frames[-1] - frames[0]) if len(frames) > 1 else 0.0
    print("timing: escape sent %.2f s after the show began, exit %.3f s after the escape; "
          "%d frames (%.1f per second) before it, %d after" %
          (sent["esc"] - t0, exit_uptime - escape, len(frames), fps, len(after)))
    if not swaps:
        fail("no buffer swap was recorded")
        return
    # The frame in flight when the key comes, at most one more begun before
    # the key reached the queue, and the last one drawn on the pass that
    # takes it; then the credits and the exit. The frame time is the median
    # over the whole show, those after the key included: on a starved host
    # only two or three frames come before it, and frame times vary twofold.
    shown_frames = frames + after
    gaps = sorted(b - a for a, b in zip(shown_frames, shown_frames[1:]))
    interval = gaps[len(gaps) // 2] if gaps else 0.0
    if len(after) > 3:
        fail("%d frames were drawn after the escape key" % len(after))
    if exit_uptime - escape > 3 * interval + 0.5:
        fail("the show did not end at the escape key (%.3f s later, frames every %.3f s)" %
             (exit_uptime - escape, interval))
    if exit_uptime < escape:
        fail("the show ended before the escape key")


def check_exit_threads(path):
    """The threads the preloaded exit_threads library found at the exit."""
    if not os.path.exists(path):
        fail("no list of the threads at the exit (%s)" % os.path.basename(path))
        return
    with open(path) as f:
        names = [l.strip() for l in f if l.strip()]
    print("threads at the exit: " + ", ".join(names))
    if "keyboard" in names:
        fail("the keyboard watcher thread was still running after main returned")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("run")
    p.add_argument("--mode", required=True)
    p.add_argument("--class", dest="cls", required=True)
    p.add_argument("--screen", required=True)
    p.add_argument("--area", required=True)
    p.add_argument("--picture", help="screen dump of the show")
    p.add_argument("--after-exit", type=float, metavar="SECONDS",
                   help="check the console in the first screen dump this long after the exit")
    p.add_argument("--timing", action="store_true", help="check the escape key and the frames")
    p.add_argument("--exit-threads", help="list of the threads running at the exit")
    p.add_argument("--rotate", type=int, default=0, help="the picture is turned by these degrees")
    p.add_argument("--frames", help="captured frames to check the turned picture's orientation against")
    p.add_argument("--same-console-mode", action="store_true",
                   help="check that the demo changed no display mode")
    p.add_argument("--prune", action="store_true",
                   help="delete the screen dumps not looked at when every check passed")
    a = p.parse_args()
    size = lambda s: tuple(int(v) for v in s.split("x"))
    expect = {"mode": size(a.mode), "class": a.cls, "screen": size(a.screen), "area": size(a.area),
              "rotate": a.rotate}
    check_console(a.run, expect)
    used = set()
    if a.picture:
        used.add(os.path.join(a.run, a.picture))
        check_picture(os.path.join(a.run, a.picture), expect)
        if a.frames and not FAILURES:
            check_orientation(os.path.join(a.run, a.picture), expect, a.frames)
    if a.timing:
        check_timing(a.run)
    if a.after_exit is not None:
        after = dump_after_exit(a.run, a.after_exit)
        if after:
            used.add(after)
            check_console_back(after, 16, expect)
    if a.same_console_mode:
        check_same_console_mode(a.run)
    if a.exit_threads:
        check_exit_threads(os.path.join(a.run, a.exit_threads))
    if a.prune and not FAILURES:
        prune_dumps(a.run, used)
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()
