"""The account panel end to end: the real pointer over the title bar's account
box drops the panel 8 px under it with the account and balance; it stays
while the pointer crosses the gap into it and closes once the pointer has
left both; 退出登录 and 修改密码 log out locally."""
import time

from harness.config_file import config_path
from harness.driver import DriverError
from harness.script_server import Scenario
from harness.waiting import wait_for
from test_login import TAGS, account_shown, controls

MAIN = "墨澜"
PANEL = "账户"
CHECK = "安全验证"
LOGIN_PUSH = TAGS + "登录返回<||||>账号密码正确<||||>abc12345<||||>120<||||>"


def logged_in(driver, server, client):
    server.start(Scenario())
    client.start()
    driver.wait_window(MAIN)
    server.push(LOGIN_PUSH)
    wait_for(lambda: account_shown(driver), what="the login")
    driver.pointer(MAIN, "选择夹_主", 600, 400)  # away from the title bar


def panel_open(driver):
    try:
        return any(c["name"] == "外形框_标题栏2" and c["visible"] for c in driver.list(PANEL))
    except DriverError:
        return False


def hover_account_box(driver):
    """The pointer moves across the account picture, as a hand would, until the panel shows (a move
    the window system merged away is made again; at most three passes)."""
    for attempt in range(3):
        driver.pointer(MAIN, "图片框_账户", [4, 8, 12, 16], [6 + attempt, 10, 12, 14])
        try:
            driver.wait_window(PANEL, timeout_ms=3000)
            return
        except DriverError:
            if attempt == 2:
                raise


def test_panel_opens_under_the_box_stays_across_the_gap_and_closes_after_leaving(driver, script_server, client):
    logged_in(driver, script_server, client)
    hover_account_box(driver)
    box = driver.rect(MAIN, "外形框_账户")["screen"]
    top = driver.rect(PANEL, "外形框_标题栏2")["screen"]
    assert top[0] == box[0] and top[1] == box[3] + 8  # left-aligned, 8 px below
    assert driver.get_text(PANEL, "透明标签_账户") == "abc12345"
    label = driver.rect(PANEL, "透明标签_账户")["parent"]
    assert label[2] - label[0] == 64
    assert driver.get_text(PANEL, "透明标签_水滴") == "120"
    assert driver.get_text(PANEL, "超级按钮_修改密码") == "修改密码" + " " * 20
    driver.screenshot("account-panel")
    # Down from the box over the gap into the panel: the panel stays. The move jumps the 8-px gap
    # as a quick hand does; a pause inside the gap that a 300-ms check happens to catch may close
    # the panel by design, and a loaded machine stretches the driver's 10-ms steps into such pauses.
    picture = driver.rect(MAIN, "图片框_账户")["screen"]
    steps = [12, box[3] - picture[1] - 1, top[1] - picture[1] + 2, top[1] - picture[1] + 60]
    driver.pointer(MAIN, "图片框_账户", [12] * len(steps), steps)
    time.sleep(2.5)
    assert panel_open(driver)
    # Away from both: closed by the next 1000-ms tick after a 300-ms check.
    driver.pointer(MAIN, "选择夹_主", 600, 400)
    left = time.monotonic()
    driver.wait_gone(PANEL, timeout_ms=10000)
    closed = time.monotonic() - left
    print(f"panel closed {closed:.2f} s after the pointer left (the UI driver's own start included)")
    assert closed < 4
    # Hovering again opens a new panel.
    hover_account_box(driver)


def test_log_out_restores_the_title_bar_and_recognition_asks_for_a_login(driver, script_server, client):
    logged_in(driver, script_server, client)
    before = config_path(client).read_bytes()
    hover_account_box(driver)
    driver.click(PANEL, "超级按钮_退出登录")
    wait_for(lambda: not panel_open(driver), what="the panel closing")
    c = controls(driver)
    assert c["超级按钮_注册"]["visible"] and c["超级按钮_登录"]["visible"] and not c["外形框_账户"]["visible"]
    # Logging out is local: nothing but the start-up version request went to the server.
    assert [f for f in script_server.frames() if not f.startswith((TAGS + "取推送版本号<||||>").encode("gbk"))] == []
    assert config_path(client).read_bytes() == before
    driver.click(MAIN, "超级按钮_通用_通用文字识别_标准_识别")
    box = driver.msgbox()
    assert (box["text"], box["title"], box["icon"]) == ("登录后才能使用识别功能", "提示", "information")
    driver.msgbox_press("1")


def test_change_password_logs_out_then_opens_the_security_check(driver, script_server, client):
    logged_in(driver, script_server, client)
    hover_account_box(driver)
    driver.click(PANEL, "超级按钮_修改密码")
    driver.wait_window(CHECK)
    assert not panel_open(driver)
    assert not controls(driver)["外形框_账户"]["visible"]
    driver.click(CHECK, "图形按钮_关闭")
    driver.wait_gone(CHECK)
    assert driver.no_message_box(1000)
    assert not controls(driver)["外形框_账户"]["visible"]  # abandoning the check leaves the user logged out
