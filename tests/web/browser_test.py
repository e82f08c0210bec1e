#!/usr/bin/env python3
"""The web client in a real browser: headless Chromium opens the page that the
real game server serves (--web), with the practice bot on the same server.
A new player types a nickname into the page, presses Play Now and plays a
whole match (the self-player makes the moves, through the same touches);
the server's database then holds every word the page reported. The page is
reloaded and the same player, known by the device key kept in the browser's
storage, sees the finished match without being asked for a nickname.
Pictures at 405x720 and 720x1280 go to the shots folder.

  browser_test.py SERVER BOT WEBDIR WORKDIR [SHOTSDIR]"""

import os
import re
import shutil
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

DESIGN_WIDTH, DESIGN_HEIGHT = 720, 1280


def start_server(server, web, work):
    log = open(os.path.join(work, "server.log"), "w")
    process = subprocess.Popen([server, "--listen", "127.0.0.1:0", "--db",
                                os.path.join(work, "server.sqlite3"), "--web", web],
                               stdout=log, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        with open(os.path.join(work, "server.log")) as text:
            found = re.search(r"listening on 127\.0\.0\.1:(\d+)", text.read())
        if found:
            return process, int(found.group(1))
        if process.poll() is not None:
            break
        time.sleep(0.1)
    raise SystemExit("FAIL: the server did not start; see server.log")


def start_bot(bot, port, work):
    log_path = os.path.join(work, "bot.log")
    process = subprocess.Popen([bot, "--practice", "--server", "127.0.0.1:%d" % port,
                                "--identity", os.path.join(work, "bot.json"), "--think", "100"],
                               stdout=open(log_path, "w"), stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if "logged in as" in open(log_path).read():
            return process
        time.sleep(0.1)
    raise SystemExit("FAIL: the bot did not sign in")


class Page:
    """The game's page in the browser, touched at design coordinates (y up)."""

    def __init__(self, browser):
        self.browser = browser

    def shows(self, text):
        return bool(self.browser.evaluate(
            "(function(){ if (!Module.calledRun) return 0; var n = lengthBytesUTF8(%r) + 1;"
            " var p = _malloc(n); stringToUTF8(%r, p, n);"
            " var shown = Module._glyphmoorIsTextShown(p); _free(p); return shown; })()"
            % (text, text)))

    def await_text(self, text, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.shows(text):
                    return
            except devtools.DevToolsError:
                pass  # the page is still loading
            self.browser.pump(0.2)
        raise devtools.DevToolsError("the page never showed %r" % text)

    def tap(self, x, y):
        box = self.browser.evaluate(
            "(function(){ var r = Module.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        left, top, width, height = box
        self.browser.tap(left + x * width / DESIGN_WIDTH,
                         top + (DESIGN_HEIGHT - y) * height / DESIGN_HEIGHT)


def words_in_database(work):
    db = sqlite3.connect(os.path.join(work, "server.sqlite3"))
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
        browser.open(url + "?autoplay=Web")
        page.await_text("New Game", 120)
        browser.screenshot(os.path.join(shots, "web-405x720-main.png"))
        page.tap(360, 1160)
        page.await_text("Please Write Your Nickname!")
        browser.pump(0.5)
        focused = browser.evaluate("document.activeElement && document.activeElement.id")
        if focused != "text":
            raise SystemExit("FAIL: the nickname field did not focus the page's text entry "
                             "(focused: %r)" % focused)
        browser.type_text("Webby")
        browser.pump(0.3)
        browser.screenshot(os.path.join(shots, "web-405x720-nickname.png"))
        page.tap(360, 693)
        page.await_text("RECENT PLAYERS")
        browser.pump(0.5)
        page.tap(360, 790)

        over = browser.wait_for_console("Web: match over", 600)
        plays = [re.match(r"Web plays (\S+)", line) for line in browser.console[:over]]
        reported = [m.group(1).lower() for m in plays if m]
        browser.pump(1.5)
        browser.screenshot(os.path.join(shots, "web-405x720-match-over.png"))
        if not reported:
            raise SystemExit("FAIL: the page reported no word played")
        stored, nicknames = words_in_database(work)
        missing = [word for word in reported if word not in stored]
        if missing:
            raise SystemExit("FAIL: words the page played are not in the database: %s" % missing)
        if "Webby" not in nicknames:
            raise SystemExit("FAIL: the nickname typed in the page is not stored: %s" % nicknames)
        print("played %d words, all stored; %s" % (len(reported), browser.console[over]))

        # The same browser again: its storage knows the player.
        browser.open(url)
        page.await_text("Practice Bot", 120)
        if page.shows("Please Write Your Nickname!"):
            raise SystemExit("FAIL: the reloaded page asked for a nickname again")
        browser.pump(1)
        browser.screenshot(os.path.join(shots, "web-405x720-reloaded.png"))
        _, again = words_in_database(work)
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
