#!/usr/bin/env python3
"""The browser client's figures, each against the desktop client in the same run:

  first load:   bytes the page's first load transfers over loopback (all
                files, compressed as the server sends them), against 4 MB;
  first frame:  navigation to the first drawn frame in headless Chromium,
                against the desktop client's start-up to its first frame
                (headless, drawn off screen, saved);
  turn frames:  the median frame of the board's end-of-turn animation in the
                browser at 405x720 (the work of each frame), against the
                desktop's (bench_turn's TurnOffscreen405x720).

  web_bench.py BUILD_DIR   (build/release)"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "web"))
import devtools  # noqa: E402
from gamepage import Page, sign_in, start_bot, start_server  # noqa: E402

RUNS = 3
TARGET_BYTES = 4 * 1000 * 1000


def first_load(url, work, run):
    browser = devtools.Browser(405, 720, profile=os.path.join(work, "load-%d" % run))
    try:
        browser.call("Network.enable")
        browser.call("Network.setCacheDisabled", {"cacheDisabled": True})
        browser.open(url)
        deadline = time.monotonic() + 120
        frame = None
        while frame is None and time.monotonic() < deadline:
            browser.pump(0.05)
            frame = browser.evaluate("typeof Module == 'object' ? Module.firstFrameAt : undefined")
        if frame is None:
            raise devtools.DevToolsError("the page drew no frame")
        transferred = sum(event["params"]["encodedDataLength"] for event in browser.events
                          if event.get("method") == "Network.loadingFinished")
        return transferred, frame
    finally:
        browser.close()


def desktop_startup(client, work):
    times = []
    for run in range(RUNS):
        shot = os.path.join(work, "first-%d.png" % run)
        start = time.monotonic()
        subprocess.run([client, "--headless", "--screenshot", shot, "--after", "0", "--data-dir",
                        os.path.join(work, "desktop"), "--server", "ws://127.0.0.1:9/"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        times.append((time.monotonic() - start) * 1000)
    return statistics.median(times)


# Each main-loop step's milliseconds while the board animates a turn.
RECORD_FRAMES = """(function() {
  window.turnFrames = [];
  var started = 0;
  Module.preMainLoop = function() { started = performance.now(); };
  Module.postMainLoop = function() {
    if (Module._glyphmoorIsBoardAnimating()) { turnFrames.push(performance.now() - started); }
  };
})()"""


def browser_turn_frames(url, bot, work):
    browser = devtools.Browser(405, 720, profile=os.path.join(work, "turns"))
    try:
        page = Page(browser)
        browser.open_with_script(url, "window.glyphmoorAutoplay = 'Bench';")
        page.await_text("New Game", 120)
        browser.evaluate(RECORD_FRAMES)
        sign_in(page, "Bench")
        browser.wait_for_console("Bench: match over", 600)
        frames = browser.evaluate("turnFrames")
        if not frames:
            raise devtools.DevToolsError("no frame of a turn's animation was seen")
        return statistics.median(frames), len(frames)
    finally:
        browser.close()


def desktop_turn_frames(bench_turn):
    out = subprocess.run([bench_turn, "--benchmark_filter=TurnOffscreen405x720",
                          "--benchmark_color=false"], check=True, capture_output=True, text=True,
                         env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    # Its reporter colours the rows whatever it is told.
    lines = [re.sub(r"\x1b\[[0-9;]*m", "", line) for line in out.stdout.splitlines()]
    header = next(line.split() for line in lines if line.startswith("Benchmark"))
    for line in lines:
        if line.startswith("TurnOffscreen405x720"):
            # The counters follow Time, CPU (each with its unit) and Iterations.
            values = line.split()
            return float(values[header.index("median_ms") + 2])
    raise SystemExit("bench_turn reported no TurnOffscreen405x720")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    server = os.path.join(build, "apps/server/glyphmoor-server")
    bot = os.path.join(build, "apps/bot/glyphmoor-bot")
    client = os.path.join(build, "apps/glyphmoor/glyphmoor")
    web = os.path.join(build, "web")
    bench_turn = os.path.join(build, "bench/sdl/bench_turn")
    with tempfile.TemporaryDirectory(prefix="glyphmoor-web-bench-") as work:
        server_process, port = start_server(server, web, work)
        children = [server_process]
        try:
            children.append(start_bot(bot, port, work))
            url = "http://127.0.0.1:%d/" % port
            loads = [first_load(url, work, run) for run in range(RUNS)]
            transferred = statistics.median(load[0] for load in loads)
            first_frame = statistics.median(load[1] for load in loads)
            startup = desktop_startup(client, work)
            web_turn, frames = browser_turn_frames(url, bot, work)
            desktop_turn = desktop_turn_frames(bench_turn)
        finally:
            for child in children:
                child.kill()
                child.wait()
    print("first load: %d bytes; first frame %.0f ms in the browser, desktop start-up %.0f ms"
          % (transferred, first_frame, startup))
    print("turn animation at 405x720: median frame %.2f ms in the browser (%d frames), "
          "%.2f ms on the desktop" % (web_turn, frames, desktop_turn))
    print("ratio web_first_load_bytes_over_4MB = %.3f" % (transferred / TARGET_BYTES))
    print("ratio web_first_frame_over_desktop_startup = %.3f" % (first_frame / startup))
    print("ratio web_turn_frame_over_desktop_405x720 = %.3f" % (web_turn / desktop_turn))


if __name__ == "__main__":
    main()
