"""Steps a user takes in the client's windows, shared by the tests that go
through them on the way to what they check: logging in through the login
window, opening a picture through the real open dialog on the general
recognition page, recognising it, and drawing a picture of text to read."""
import subprocess
import time
from pathlib import Path

MAIN = "墨澜"
LOGIN = "登录"
OPEN = "打开"
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def open_login_window(driver):
    """登录 in the main window's title bar, until the login window is there."""
    driver.click(MAIN, "超级按钮_登录")
    driver.wait_window(LOGIN)


def fill_login(driver, account: str, password: str):
    driver.set_text(LOGIN, "编辑框_账号", account)
    driver.set_text(LOGIN, "编辑框_密码", password)


def log_in(driver, account: str, password: str):
    """Opens the login window, types the account and password and presses 登录;
    what the reply brings is the caller's to wait for."""
    open_login_window(driver)
    fill_login(driver, account, password)
    driver.click(LOGIN, "超级按钮_登录")


def open_picture(driver, wine, kind: str, path: Path):
    """图片 of the variant `kind`, whose page is showing, then the real open
    dialog: the file's path typed, 打开 pressed."""
    driver.click(MAIN, f"超级按钮_通用_通用文字识别_{kind}_图片")
    driver.wait_window(OPEN)
    driver.set_text(OPEN, "#1148", wine.windows_path(path))
    driver.click(OPEN, "打开(&O)")
    driver.wait_gone(OPEN)


def result_lines(driver, kind: str):
    """The non-empty lines of the variant's result box, stripped; None while it
    is empty or shows a status (a text starting with "**")."""
    text = driver.get_text(MAIN, f"编辑框_通用_通用文字识别_{kind}_结果")
    if not text or text.lstrip().startswith("**"):
        return None
    return [line.strip() for line in text.splitlines() if line.strip()]


def recognise(driver, kind: str, timeout_s: float = 60) -> list:
    """识别 of the variant `kind`; the result's lines once they come."""
    driver.click(MAIN, f"超级按钮_通用_通用文字识别_{kind}_识别")
    deadline = time.monotonic() + timeout_s
    while (lines := result_lines(driver, kind)) is None:
        assert time.monotonic() < deadline, "no recognition result"
        time.sleep(0.3)
    return lines


def draw_text_picture(path: Path, lines: list):
    """A 1280 x 400 white picture with the lines in black, 36-point, 110 px apart."""
    command = ["convert", "-size", "1280x400", "xc:white", "-font", FONT, "-pointsize", "36", "-fill", "black"]
    for i, line in enumerate(lines):
        command += ["-annotate", f"+60+{130 + i * 110}", line]
    subprocess.run(command + [str(path)], check=True)
