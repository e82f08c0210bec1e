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
With --https the same match is played on a page served over TLS, by a
server that speaks TLS alone, with a certificate from an authority made for
this run, and the page's WebSocket must be a wss:// one.

  browser_test.py [--https] SERVER BOT WEBDIR WORKDIR [SHOTSDIR]"""

import base64
import hashlib
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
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


class Transport:
    """How the page, the server and the bot meet: plain http:// and ws://, or
    TLS with a throw-away authority and a certificate for 127.0.0.1."""

    def __init__(self, https, folder):
        self.scheme = "https" if https else "http"
        self.server_options, self.bot_options, self.browser_flags = [], [], []
        if not https:
            return
        here = os.path.dirname(os.path.abspath(__file__))
        subprocess.run(["bash", "-c", 'source "$0/../e2e/test_ca.sh" && test_ca "$1" test && '
                        'test_cert "$1" test server IP:127.0.0.1', here, folder], check=True)
        certificate = os.path.join(folder, "server.pem")
        self.server_options = ["--tls-cert", certificate,
                               "--tls-key", os.path.join(folder, "server.key")]
        self.bot_options = ["--ca", os.path.join(folder, "test-ca.pem")]
        public_key = subprocess.run(["openssl", "x509", "-in", certificate, "-pubkey", "-noout"],
                                    check=True, capture_output=True).stdout
        der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public_key,
                             check=True, capture_output=True).stdout
        # Chromium trusts this one key and nothing else: a pin on the
        # certificate's public key, not a switch that turns checks off.
        self.browser_flags = ["--ignore-certificate-errors-spki-list="
                              + base64.b64encode(hashlib.sha256(der).digest()).decode()]


def check_wss(browser, port, work):
    """The page came over https:// and its WebSocket is a wss:// one, to a
    server that speaks TLS alone."""
    protocol = browser.evaluate("location.protocol")
    sockets = [event["params"]["url"] for event in browser.events
               if event.get("method") == "Network.webSocketCreated"]
    with open(os.path.join(work, "server.log")) as text:
        log = text.read()
    if protocol != "https:" or not sockets or \
            any(not url.startswith("wss://127.0.0.1:%d/" % port) for url in sockets):
        raise SystemExit("FAIL: the page is not on https:// with a wss:// WebSocket: %s, %s"
                         % (protocol, sockets))
    listening = re.search(r"listening on 127\.0\.0\.1:%d .*, TLS only" % port, log)
    if not listening or " opened" not in log:
        raise SystemExit("FAIL: the server opened no WebSocket over TLS alone; see server.log")
    print("the page's WebSocket: %s" % sockets[0])


def main():
    arguments = sys.argv[1:]
    https = "--https" in arguments
    if https:
        arguments.remove("--https")
    with tempfile.TemporaryDirectory(prefix="glyphmoor-tls-") as folder:
        play(Transport(https, folder), *arguments)


def play(transport, server, bot, web, work, shots=None):
    shots = shots or os.path.join(work, "shots")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.makedirs(shots, exist_ok=True)
    if not os.path.isfile(os.path.join(web, "index.html")):
        raise SystemExit("FAIL: no web client in %s (scripts/web-build builds it)" % web)
    children = []
    browser = None
    try:
        server_process, port = start_server(server, web, work, options=transport.server_options)
        children.append(server_process)
        children.append(start_bot(bot, port, work, transport.bot_options))
        url = "%s://127.0.0.1:%d/" % (transport.scheme, port)
        browser = devtools.Browser(405, 720, profile=os.path.join(work, "profile"),
                                   flags=transport.browser_flags)
        page = Page(browser)
        browser.call("Network.enable")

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
        if transport.scheme == "https":
            check_wss(browser, port, work)

        # The server goes away and comes back: the page says so and reconnects
        # by itself, as the desktop does.
        server_process.kill()
        server_process.wait()
        page.await_text("Offline \u2014 reconnecting\u2026", 60)
        server_process, _ = start_server(server, web, work, port, transport.server_options)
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
        browser = devtools.Browser(720, 1280, profile=os.path.join(work, "profile"),
                                   flags=transport.browser_flags)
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
