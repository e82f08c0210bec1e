"""A small client of Chromium's DevTools protocol over --remote-debugging-pipe:
Debian's chromium, headless, nothing downloaded. Messages are JSON, each
ended by a NUL, read from the browser's fd 4 and written to its fd 3."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time


class DevToolsError(Exception):
    pass


class Browser:
    def __init__(self, width, height, profile=None, chromium=None, flags=()):
        self.chromium = chromium or os.environ.get("GLYPHMOOR_CHROMIUM") or shutil.which("chromium")
        if not self.chromium:
            raise DevToolsError("chromium not found: install Debian's chromium package")
        self.profile = profile or tempfile.mkdtemp(prefix="glyphmoor-chromium-")
        os.makedirs(self.profile, exist_ok=True)
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def wire():
            # Moved out of the way first: a pipe may already be fd 3 or 4.
            read_end = os.dup(to_browser_read)
            write_end = os.dup(from_browser_write)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        self.process = subprocess.Popen(
            [self.chromium, "--headless", "--no-sandbox", "--enable-unsafe-swiftshader",
             "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
             "--window-size=%d,%d" % (width, height), "--no-first-run",
             "--no-default-browser-check", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", *flags,
             "about:blank"],
            preexec_fn=wire, close_fds=False, stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.profile, "chromium.log"), "ab"))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.console = []
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True})["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise DevToolsError("the browser did not answer in time")
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise DevToolsError("the browser closed its pipe (it stopped)")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def _note(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get(
                "description", details.get("text", "")))
        else:
            self.events.append(message)

    def call(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise DevToolsError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            self._note(answer)

    def pump(self, seconds):
        """Lets the page run, gathering its console lines."""
        deadline = time.monotonic() + seconds
        self.call("Runtime.evaluate", {"expression": "1"})
        while time.monotonic() < deadline:
            time.sleep(0.05)
            self.call("Runtime.evaluate", {"expression": "1"})

    def wait_for_console(self, needle, timeout, start=0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for index in range(start, len(self.console)):
                if needle in self.console[index]:
                    return index
            self.pump(0.2)
        raise DevToolsError("the page never printed %r" % needle)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise DevToolsError("%s failed: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", {"url": url})

    def open_with_script(self, url, source):
        """Opens `url` with `source` run before the page's own scripts, this
        once."""
        added = self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        self.open(url)
        self.pump(0.5)
        self.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})

    def reload(self):
        self.call("Page.reload", {"ignoreCache": True})

    def tap(self, x, y):
        # As a real mouse does: SDL takes a press's place from the moves.
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        self.pump(0.05)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})
            self.pump(0.1)

    def touch(self, x, y):
        """A finger's tap, as a phone's screen gives it."""
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.pump(0.1)
        self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        self.pump(0.1)

    def resize(self, width, height, scale=1):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    def type_text(self, text):
        self.call("Input.insertText", {"text": text})

    def press_key(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": key_code})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
