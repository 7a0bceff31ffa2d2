"""Python face of tools/uidriver (uidriver.exe), run in the session's prefix.
Every call is bounded: the driver's own --timeout plus a margin for starting
a Wine process; a failure raises DriverError with the driver's message."""
import json
import subprocess
import time
from pathlib import Path

from . import paths

START_MARGIN_S = 30  # a Wine process start, even on a loaded machine


class DriverError(AssertionError):
    def __init__(self, args, code, message):
        super().__init__(f"uidriver {' '.join(map(str, args))} failed ({code}): {message.strip()}")
        self.code = code
        self.message = message


class UiDriver:
    def __init__(self, wine, exe: Path, screenshot_prefix: str = ""):
        self.wine = wine
        self.exe = exe
        self.screenshot_prefix = screenshot_prefix

    def run(self, command: str, *args, timeout_ms: int = 5000) -> str:
        # Options first: everything after a "--" in args is taken as text.
        args = (command, *args)
        argv = [self.exe, command, "--timeout", str(timeout_ms), *map(str, args[1:])]
        try:
            done = self.wine.run(argv, timeout=timeout_ms / 1000 + START_MARGIN_S)
        except subprocess.TimeoutExpired as e:
            raise DriverError(args, "timeout", "uidriver itself did not finish") from e
        if done.returncode != 0:
            raise DriverError(args, done.returncode, done.stderr.decode("utf-8", "replace"))
        return done.stdout.decode("utf-8")

    # Windows -------------------------------------------------------------
    def wait_window(self, title: str, timeout_ms: int = 15000) -> str:
        return self.run("wait-window", title, timeout_ms=timeout_ms).strip()

    def wait_gone(self, title: str, timeout_ms: int = 10000):
        self.run("wait-gone", title, timeout_ms=timeout_ms)

    def close(self, title: str):
        self.run("close", title)

    def place(self, title: str, x: int, y: int, width: int, height: int) -> list:
        """Moves and sizes a top-level window; its rectangle afterwards, [left, top, right, bottom]."""
        return json.loads(self.run("place", title, x, y, width, height))

    def list(self, title: str) -> list:
        """The controls of a window: dicts with name, class, caption, id, rect, visible, enabled."""
        return [json.loads(line) for line in self.run("list", title).splitlines() if line.strip()]

    # Controls ------------------------------------------------------------
    def click(self, title: str, control: str, wait: bool = False, mouse: bool = False, repeat: int = 1,
              timeout_ms: int = 5000):
        """repeat > 1 clicks that many times in a row from one driver process."""
        flags = (["--wait"] if wait else []) + (["--mouse"] if mouse else []) + \
            (["--repeat", repeat] if repeat != 1 else [])
        self.run("click", title, control, *flags, timeout_ms=timeout_ms)

    def menu(self, items: list, item: str, timeout_ms: int = 5000):
        """Chooses `item` in the popup menu that is open, whose items are `items` in order
        (keyboard: Down up to it, Enter; another process cannot read a menu's texts under Wine)."""
        self.run("menu", items.index(item) + 1, timeout_ms=timeout_ms)

    def set_text(self, title: str, control: str, text: str):
        self.run("set-text", title, control, "--", text)

    def get_text(self, title: str, control: str) -> str:
        return self.run("get-text", title, control)

    def wait_text(self, title: str, control: str, expected: str, timeout_s: float = 10) -> str:
        """Polls the control's text until it equals `expected`; returns the last text seen."""
        deadline = time.monotonic() + timeout_s
        while True:
            text = self.get_text(title, control)
            if text == expected or time.monotonic() > deadline:
                return text
            time.sleep(0.1)

    def rect(self, title: str, control: str) -> dict:
        """{"screen": [l, t, r, b], "parent": [l, t, r, b]}"""
        return json.loads(self.run("rect", title, control))

    def mouse(self, title: str, control: str, action: str, x: int, y: int):
        self.run("mouse", title, control, action, "--", x, y)

    def pointer(self, title: str, control: str, x, y) -> list:
        """Moves the real mouse pointer to (x, y) of the control's client area, or through each point of
        the lists x and y in turn (10 ms apart, in one driver run); gives its last screen position."""
        xs = ",".join(str(v) for v in x) if isinstance(x, (list, tuple)) else x
        ys = ",".join(str(v) for v in y) if isinstance(y, (list, tuple)) else y
        return json.loads(self.run("pointer", title, control, "--", xs, ys))

    def key(self, title: str, vk, control: str = None):
        self.run("key", title, vk, *(["--control", control] if control else []))

    # Message boxes -------------------------------------------------------
    def clipboard(self, ansi: bool = False) -> str:
        """The clipboard's text as another program reads it (Unicode, or the local code page)."""
        return self.run("clipboard", *(["--ansi"] if ansi else []))

    def clipboard_picture(self, bmp_path):
        """Puts a BMP file's bitmap on the clipboard (CF_DIB)."""
        self.run("clipboard-picture", self.wine.windows_path(bmp_path))

    def clipboard_save(self, bmp_path) -> dict:
        """Saves the clipboard's picture (CF_DIB) as a BMP file: {"width", "height", "bits", "bitmap"},
        where bitmap says whether the CF_BITMAP format is on the clipboard."""
        return json.loads(self.run("clipboard-save", self.wine.windows_path(bmp_path)))

    def paste(self, title: str, control: str):
        """WM_PASTE to a control."""
        self.run("paste", title, control)

    def msgbox(self, title: str = None, timeout_ms: int = 10000) -> dict:
        """The current message box: {"title", "text", "icon", "buttons": [{"id", "caption"}]}."""
        return json.loads(self.run("msgbox", *(["--title", title] if title else []), timeout_ms=timeout_ms))

    def msgbox_press(self, button, title: str = None, timeout_ms: int = 10000):
        self.run("msgbox-press", *(["--title", title] if title else []), "--", button, timeout_ms=timeout_ms)

    def no_message_box(self, timeout_ms: int = 1500) -> bool:
        """True when no message box shows within timeout_ms (a box that does show is left open)."""
        try:
            self.msgbox(timeout_ms=timeout_ms)
        except DriverError:
            return True
        return False

    # Pictures ------------------------------------------------------------
    def screenshot(self, name: str, window: str = None) -> Path:
        """Saves a PNG into the kept screenshot folder and returns its path."""
        self.wine.ensure_compositor()
        path = paths.screenshot_dir() / f"{self.screenshot_prefix}{name}.png"
        self.run("screenshot", self.wine.windows_path(path), *(["--window", window] if window else []))
        return path
