"""The game's page for the browser test and benchmark: the real server and
bot started on loopback, and the page touched at design coordinates."""

import os
import re
import subprocess
import time

import devtools

DESIGN_WIDTH, DESIGN_HEIGHT = 720, 1280


def start_server(server, web, work, port=0, options=()):
    """The game server serving the page, with more OPTIONS; its process and
    port (a free one unless given). Its log goes on in server.log."""
    path = os.path.join(work, "server.log")
    before = os.path.getsize(path) if os.path.exists(path) else 0
    process = subprocess.Popen([server, "--listen", "127.0.0.1:%d" % port, "--db",
                                os.path.join(work, "server.sqlite3"), "--web", web, *options],
                               stdout=open(path, "a"), stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        with open(path) as text:
            text.seek(before)
            found = re.search(r"listening on 127\.0\.0\.1:(\d+)", text.read())
        if found:
            return process, int(found.group(1))
        if process.poll() is not None:
            break
        time.sleep(0.1)
    raise devtools.DevToolsError("the server did not start; see server.log")


def start_bot(bot, port, work, options=()):
    log_path = os.path.join(work, "bot.log")
    process = subprocess.Popen([bot, "--practice", "--server", "127.0.0.1:%d" % port,
                                "--identity", os.path.join(work, "bot.json"), "--think", "100",
                                *options],
                               stdout=open(log_path, "w"), stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if "logged in as" in open(log_path).read():
            return process
        time.sleep(0.1)
    raise devtools.DevToolsError("the bot did not sign in")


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

    def await_gone(self, text, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.shows(text):
                return
            self.browser.pump(0.2)
        raise devtools.DevToolsError("the page still shows %r" % text)

    def canvas_box(self):
        return self.browser.evaluate(
            "(function(){ var r = Module.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height, Module.canvas.width,"
            " Module.canvas.height]; })()")

    def to_page(self, x, y):
        left, top, width, height = self.canvas_box()[:4]
        return (left + x * width / DESIGN_WIDTH, top + (DESIGN_HEIGHT - y) * height / DESIGN_HEIGHT)

    def touch(self, x, y):
        self.browser.touch(*self.to_page(x, y))

    def tap(self, x, y):
        box = self.browser.evaluate(
            "(function(){ var r = Module.canvas.getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        left, top, width, height = box
        self.browser.tap(left + x * width / DESIGN_WIDTH,
                         top + (DESIGN_HEIGHT - y) * height / DESIGN_HEIGHT)



def sign_in(page, nickname, picture=None):
    """A new player on the main screen: New Game, the nickname typed into the
    page's text entry, Ok, then Play Now against the practice bot."""
    browser = page.browser
    page.await_text("New Game", 120)
    page.tap(360, 1160)
    page.await_text("Please Write Your Nickname!")
    browser.pump(0.5)
    focused = browser.evaluate("document.activeElement && document.activeElement.id")
    if focused != "text":
        raise devtools.DevToolsError("the nickname field did not focus the page's text entry "
                                     "(focused: %r)" % focused)
    browser.type_text(nickname)
    browser.pump(0.3)
    if picture:
        browser.screenshot(picture)
    page.tap(360, 693)
    page.await_text("RECENT PLAYERS")
    browser.pump(0.5)
    page.tap(360, 790)
