#!/usr/bin/env python3
"""The web build in headless Chromium, driven through its DevTools protocol:
the page served from a local server, started by a key typed into it, the
whole show played to its end. Checks the console lines, the hashes of the
software-drawn frames against the native golden hashes, the music handed to
Web Audio against the capture's sound, the audio clock, the picture's place
on the page at 16:9 and 4:3, and escape. Prints the page's size and frame
rate. Exits 1 when a check failed.

  web_show_check.py WEB_DIR --golden FILE --capture PROGRAM --out DIR
"""
import argparse
import base64
import functools
import glob
import hashlib
import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "console"))
import check_run  # noqa: E402  (the console run's picture and credits checks)

START_LINES = ["Start...", "...", None, None, "...", None, "Here we go...", "But first...",
               "Precalcing...", "Preparing audio...", "Unpacking music...", "Music loaded..."]
SHOW_LINES = ["About to start...", "And so, it begins..."]


def fail(message):
    check_run.fail(message)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """One headless Chromium with one page, stopped by its PID on every way out."""

    def __init__(self, profile):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise SystemExit("FAIL: no chromium on PATH")
        args = [chromium, "--headless=new", "--remote-debugging-port=0", "--user-data-dir=" + profile,
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--window-size=1280,720", "about:blank"]
        # Chromium refuses to run as root with its sandbox; users are not root.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise SystemExit("FAIL: chromium gave no DevTools port")
            time.sleep(0.05)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        return result["result"].get("value")

    def open(self, url, width, height):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)
        self.call("Page.navigate", url=url)

    def key(self, key, code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


def wait_for(browser, expression, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if browser.evaluate(expression):
            return True
        time.sleep(0.1)
    fail("%s within %d s (phase %s, error %s)" % (what, seconds, browser.evaluate("cathodeShow.phase"),
                                                  browser.evaluate("cathodeShow.error")))
    return False


def check_lines(lines, width, height, cls, ended):
    want = [l if l is not None else v for l, v in zip(START_LINES, [None, None, str(width), str(height), None,
                                                                    cls] + [None] * 6)]
    want = want + SHOW_LINES + (check_run.CREDITS if ended else [])
    if lines != want:
        fail("console lines at %dx%d: %r, expected %r" % (width, height, lines, want))


def check_shot(browser, out, name, width, height, screen, area):
    png = os.path.join(out, name + ".png")
    ppm = os.path.join(out, name + ".ppm")
    browser.screenshot(png)
    subprocess.run(["convert", png, ppm], check=True)
    check_run.check_picture(ppm, {"mode": (width, height), "screen": screen, "area": area, "rotate": 0})


def golden_steps(path):
    hashes = {}
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        digest, name = line.split()
        hashes[int(name.split("_")[1].split(".")[0])] = digest
    return hashes


def capture_sound_hash(capture, work):
    """SHA-256 of the samples of the capture's WAV of the show's music."""
    wav = os.path.join(work, "music.wav")
    subprocess.run([capture, "--wav", wav], check=True, stdout=subprocess.DEVNULL)
    data = open(wav, "rb").read()
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if chunk == b"data":
            return hashlib.sha256(data[pos + 8:pos + 8 + size]).hexdigest()
        pos += 8 + size + (size & 1)
    raise SystemExit("FAIL: the capture's WAV has no data chunk")


def whole_show(browser, base, out, golden, sound_hash):
    """16:9: started by a key, played to the music's end."""
    steps = ",".join(str(s) for s in sorted(golden))
    browser.open(base + "/index.html?hash=" + steps, 1280, 720)
    if not wait_for(browser, "window.cathodeShow && cathodeShow.phase === 'ready'", 60, "the page was ready"):
        return
    if browser.evaluate("document.getElementById('start').hidden") is not False:
        fail("no start prompt")
    browser.key("a", "KeyA")
    if not wait_for(browser, "cathodeShow.phase === 'running' && cathodeShow.steps > 60", 20, "the show ran"):
        return
    check_shot(browser, out, "16x9", 1280, 720, (1280, 720), (1280, 720))
    t0 = browser.evaluate("audio && audio.currentTime")
    time.sleep(1.0)
    t1 = browser.evaluate("audio && audio.currentTime")
    audio_state = browser.evaluate("audio && audio.state")
    print("audio: context %s, its time %.3f s then %.3f s one second later" % (audio_state, t0 or 0, t1 or 0))
    if audio_state != "running" or not t1 or t1 - t0 < 0.5:
        fail("the audio clock does not run")
    if not wait_for(browser, "cathodeShow.phase === 'ended'", 150, "the show ended at the music's end"):
        return
    shown = browser.evaluate("cathodeShow")
    print("whole show: %d steps, %d pictures presented (%.1f per second)" %
          (shown["steps"], shown["drawnFrames"], shown["drawnFrames"] / (shown["steps"] * 0.02)))
    check_lines(shown["lines"], 1280, 720, "16:9", True)
    time.sleep(0.5)  # the last digests
    hashes = browser.evaluate("cathodeShow.hashes")
    for step, digest in sorted(golden.items()):
        got = hashes.get(str(step))
        if got != digest:
            fail("frame %d: hash %s, golden %s" % (step, got, digest))
    print("frame hashes: %d of %d equal the golden hashes" %
          (sum(hashes.get(str(s)) == d for s, d in golden.items()), len(golden)))
    if shown["soundHash"] != sound_hash:
        fail("the samples handed to Web Audio (%d frames) differ from the capture's sound" % shown["soundFrames"])
    else:
        print("sound: %d frames handed to Web Audio, the capture's samples" % shown["soundFrames"])


def escape_run(browser, base, out):
    """4:3: started by a click, ended by escape."""
    browser.open(base + "/index.html", 1024, 768)
    if not wait_for(browser, "window.cathodeShow && cathodeShow.phase === 'ready'", 60, "the page was ready"):
        return
    browser.click(500, 400)
    if not wait_for(browser, "cathodeShow.phase === 'running' && cathodeShow.steps > 60", 20, "the show ran"):
        return
    check_shot(browser, out, "4x3", 1024, 768, (1024, 768), (1024, 576))
    browser.key("Escape", "Escape")
    if not wait_for(browser, "cathodeShow.phase === 'ended'", 2, "escape ended the show"):
        return
    check_lines(browser.evaluate("cathodeShow.lines"), 1024, 768, "4:3", True)
    if browser.evaluate("cathodeShow.steps") > 1000:
        fail("escape came late: %d steps" % browser.evaluate("cathodeShow.steps"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("web_dir")
    p.add_argument("--golden", required=True)
    p.add_argument("--capture", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()
    if not os.path.exists(os.path.join(a.web_dir, "index.html")):
        raise SystemExit("FAIL: %s holds no web build (./build.sh web)" % a.web_dir)
    size = sum(os.path.getsize(f) for f in glob.glob(os.path.join(a.web_dir, "*")))
    print("page: %d bytes in %s" % (size, ", ".join(sorted(os.listdir(a.web_dir)))))
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    work = tempfile.mkdtemp(prefix="cathode-web-")
    server = serve(a.web_dir)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    browser = None
    try:
        sound_hash = capture_sound_hash(a.capture, work)
        browser = Browser(os.path.join(work, "profile"))
        browser.call("Page.enable")
        escape_run(browser, base, a.out)
        whole_show(browser, base, a.out, golden_steps(a.golden), sound_hash)
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if check_run.FAILURES else 0)


if __name__ == "__main__":
    main()
