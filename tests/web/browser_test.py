#!/usr/bin/env python3
"""The web client in a real browser: headless Chromium opens the page that the
real game server serves (--web), with the practice bot on the same server.
A new player types a nickname into the page, presses Play Now and plays a
whole match (the self-player makes the moves, through the same touches);
sound starts with the first touch, and the server's database then holds
every word the page reported. The server is killed and started again: the
page shows it is offline and reconnects. The page is opened again and the
same player, known by the device key kept in the browser's storage, sees the
finished match without being asked for a nickname; a finger opens More and
the browser's Back returns; a wide, dense window letterboxes the game at
full resolution. Pictures at 405x720 and 720x1280 go to the shots folder.

  browser_test.py SERVER BOT WEBDIR WORKDIR [SHOTSDIR]"""

import os
import re
import shutil
import signal
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from gamepage import DESIGN_HEIGHT, DESIGN_WIDTH, Page, sign_in, start_bot, start_server  # noqa: E402

def words_in_database(server_process, work):
    """The stored words and nicknames, from the copy the running server
    writes on SIGUSR1: it holds its own file exclusively."""
    log = os.path.join(work, "server.log")
    before = os.path.getsize(log)
    server_process.send_signal(signal.SIGUSR1)
    deadline = time.monotonic() + 30
    while True:
        with open(log) as text:
            text.seek(before)
            written = re.search(r"(no )?backup written", text.read())
        if written and not written.group(1):
            break
        if written or time.monotonic() > deadline:
            raise devtools.DevToolsError("the server wrote no backup; see server.log")
        time.sleep(0.1)
    db = sqlite3.connect(os.path.join(work, "server.sqlite3.backup"))
    try:
        return [row[0].lower() for row in db.execute("SELECT word FROM turns")], \
            [row[0] for row in db.execute("SELECT nickname FROM users")]
    finally:
        db.close()


def main():
    server, bot, web, work = sys.argv[1:5]
    shots = sys.argv[5] if len(sys.argv) > 5 else os.path.join(work, "shots")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.makedirs(shots, exist_ok=True)
    if not os.path.isfile(os.path.join(web, "index.html")):
        raise SystemExit("FAIL: no web client in %s (scripts/web-build builds it)" % web)
    children = []
    browser = None
    try:
        server_process, port = start_server(server, web, work)
        children.append(server_process)
        children.append(start_bot(bot, port, work))
        url = "http://127.0.0.1:%d/" % port
        browser = devtools.Browser(405, 720, profile=os.path.join(work, "profile"))
        page = Page(browser)

        # A new player: nickname, then Play Now against the practice bot.
        browser.open_with_script(url, "window.glyphmoorAutoplay = 'Web';")
        page.await_text("New Game", 120)
        browser.screenshot(os.path.join(shots, "web-405x720-main.png"))
        # Browsers hold sound back until the first touch.
        sound = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        before_touch = browser.evaluate(sound)
        sign_in(page, "Webby", os.path.join(shots, "web-405x720-nickname.png"))

        after_touch = browser.evaluate(sound)
        if (before_touch, after_touch) != ("suspended", "running"):
            raise SystemExit("FAIL: the sound did not start on the first touch: %s, then %s"
                             % (before_touch, after_touch))
        over = browser.wait_for_console("Web: match over", 600)
        plays = [re.match(r"Web plays (\S+)", line) for line in browser.console[:over]]
        reported = [m.group(1).lower() for m in plays if m]
        browser.pump(1.5)
        browser.screenshot(os.path.join(shots, "web-405x720-match-over.png"))
        if not reported:
            raise SystemExit("FAIL: the page reported no word played")
        # The meanings come after the first frame, whole, where the game reads them.
        meanings = browser.evaluate("(function() { try { return FS.stat('/resources/meanings.txt').size; }"
                                    " catch (e) { return 0; } })()")
        if meanings != os.path.getsize(os.path.join(web, "meanings.txt")):
            raise SystemExit("FAIL: the page holds %s bytes of word meanings" % meanings)
        stored, nicknames = words_in_database(server_process, work)
        missing = [word for word in reported if word not in stored]
        if missing:
            raise SystemExit("FAIL: words the page played are not in the database: %s" % missing)
        if "Webby" not in nicknames:
            raise SystemExit("FAIL: the nickname typed in the page is not stored: %s" % nicknames)
        print("played %d words, all stored; %s" % (len(reported), browser.console[over]))

        # The server goes away and comes back: the page says so and reconnects
        # by itself, as the desktop does.
        server_process.kill()
        server_process.wait()
        page.await_text("Offline \u2014 reconnecting\u2026", 60)
        server_process, _ = start_server(server, web, work, port)
        children[0] = server_process
        page.await_text("Back online", 60)

        # The same browser again: its storage knows the player.
        browser.open(url)
        page.await_text("Practice Bot", 120)
        if page.shows("Please Write Your Nickname!"):
            raise SystemExit("FAIL: the reloaded page asked for a nickname again")
        browser.pump(1)
        browser.screenshot(os.path.join(shots, "web-405x720-reloaded.png"))
        _, again = words_in_database(server_process, work)
        if again.count("Webby") != 1 or len(again) != len(nicknames):
            raise SystemExit("FAIL: the reloaded page signed in as someone new: %s" % again)
        browser.close()

        # The large size, same player.
        browser = devtools.Browser(720, 1280, profile=os.path.join(work, "profile"))
        page = Page(browser)
        browser.open(url)
        page.await_text("Practice Bot", 120)
        browser.pump(1)
        browser.screenshot(os.path.join(shots, "web-720x1280-reloaded.png"))

        # A finger opens More; the browser's Back comes back to the list.
        page.touch(360, 660)
        page.await_gone("New Game")
        browser.evaluate("history.back()")
        page.await_text("New Game")

        # A wide window letterboxes the game; a dense screen gets every pixel.
        browser.resize(1000, 700, 2)
        browser.pump(0.5)
        left, top, width, height, pixels_wide, pixels_high = page.canvas_box()
        expected_width = int(DESIGN_WIDTH * 700 / DESIGN_HEIGHT)
        if (round(height), round(width)) != (700, expected_width) or \
                abs(left - (1000 - expected_width) / 2) > 1 or top != 0:
            raise SystemExit("FAIL: the game is not letterboxed in a 1000x700 window: %s"
                             % [left, top, width, height])
        if (pixels_wide, pixels_high) != (2 * expected_width, 1400):
            raise SystemExit("FAIL: the canvas is not drawn at the screen's density: %dx%d"
                             % (pixels_wide, pixels_high))
        if not page.shows("New Game"):
            raise SystemExit("FAIL: the resized page lost its screen")
        browser.screenshot(os.path.join(work, "web-1000x700.png"))
        print("reloaded: the same player sees the finished match")
        print("1 passed, 0 failed")
    except devtools.DevToolsError as error:
        if browser:
            sys.stderr.write("\n".join(browser.console[-40:]) + "\n")
            browser.screenshot(os.path.join(work, "failure.png"))
        raise SystemExit("FAIL: %s" % error)
    finally:
        if browser:
            browser.close()
        for child in children:
            child.kill()
            child.wait()


if __name__ == "__main__":
    main()
