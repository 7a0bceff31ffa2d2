"""The account journey against molan-server, driven as a user would: register
a new account (the agreement ticked with a real click and closed again), log
in with it, recognise a picture, see the balance in the account panel under
the real pointer, change the password through the security check, then find
the old password refused and the new one accepted."""
import pytest

from harness import client_steps
from harness import molan_server as server
from harness.client_steps import LOGIN, MAIN, draw_text_picture, open_picture, recognise
from test_journey import LINES, molan_server  # noqa: F401 (molan_server is a fixture)
from test_account_panel import hover_account_box
from test_register import AGREEMENT

REGISTER = "注册"
PANEL = "账户"
CHECK = "安全验证"
NEW = "设置新密码"
ACCOUNT, OLD, NEW_PASSWORD = "walker2026", "FirstPass1", "SecondPass2"
QUESTION, ANSWER = "我的第一只猫叫什么", "小花"


def press_box(driver, text, title, timeout_ms=30000):
    box = driver.msgbox(timeout_ms=timeout_ms)
    assert (box["text"], box["title"]) == (text, title)
    driver.msgbox_press("1")


def log_in(driver, password):
    client_steps.log_in(driver, ACCOUNT, password)


@pytest.mark.time_limit(420)
def test_register_log_in_recognise_see_the_balance_and_change_the_password(driver, wine, client, molan_server,
                                                                          tmp_path):
    exe, data, log = molan_server
    picture = tmp_path / "journey.png"
    draw_text_picture(picture, LINES)
    client.start()
    driver.wait_window(MAIN, timeout_ms=60000)

    # Register.
    driver.click(MAIN, "超级按钮_注册")
    driver.wait_window(REGISTER)
    driver.set_text(REGISTER, "编辑框_账号", ACCOUNT)
    driver.set_text(REGISTER, "编辑框_密码", OLD)
    driver.set_text(REGISTER, "编辑框_重复密码", OLD)
    driver.set_text(REGISTER, "编辑框_安全问题", QUESTION)
    driver.set_text(REGISTER, "编辑框_安全答案", ANSWER)
    driver.click(REGISTER, "选择框_阅读并同意用户协议", mouse=True)
    driver.wait_window(AGREEMENT)
    driver.click(AGREEMENT, "超级按钮_确定")
    driver.wait_gone(AGREEMENT)
    driver.click(REGISTER, "超级按钮_注册")
    press_box(driver, "账号注册成功", "提示")
    driver.wait_gone(REGISTER)

    # Log in with it and recognise a picture.
    log_in(driver, OLD)
    driver.wait_gone(LOGIN, timeout_ms=30000)
    assert driver.get_text(MAIN, "透明标签_账户") == ACCOUNT
    open_picture(driver, wine, "标准", picture)
    # Both lines come back, each on a result line of its own.
    assert recognise(driver, "标准") == LINES

    # The account panel under the real pointer shows the balance of the login.
    accounts = server.admin(exe, data, "list-accounts", text=True).stdout
    assert ACCOUNT in accounts
    hover_account_box(driver)
    balance = driver.get_text(PANEL, "透明标签_水滴")
    assert balance.isdigit() and int(balance) > 0
    driver.screenshot("journey-account-panel")

    # 修改密码: logged out, then the security check with the registered question and answer.
    driver.click(PANEL, "超级按钮_修改密码")
    driver.wait_window(CHECK)
    driver.set_text(CHECK, "编辑框_账号", ACCOUNT)
    driver.set_text(CHECK, "编辑框_安全问题", QUESTION)
    driver.set_text(CHECK, "编辑框_安全答案", ANSWER)
    driver.click(CHECK, "超级按钮_下一步")
    driver.wait_window(NEW, timeout_ms=30000)
    driver.set_text(NEW, "编辑框_新密码", NEW_PASSWORD)
    driver.set_text(NEW, "编辑框_重复密码", NEW_PASSWORD)
    driver.click(NEW, "超级按钮_设置新密码")
    press_box(driver, "设置新密码成功", "提示")
    driver.wait_gone(NEW)

    # The old password is refused; the new one logs in.
    log_in(driver, OLD)
    press_box(driver, "密码错误", "警告")
    driver.set_text(LOGIN, "编辑框_密码", NEW_PASSWORD)
    driver.click(LOGIN, "超级按钮_登录")
    driver.wait_gone(LOGIN, timeout_ms=30000)
    assert driver.get_text(MAIN, "透明标签_账户") == ACCOUNT
    server_log = log.read_text(errors="replace")
    assert "注册账号" in server_log and "设置新密码" in server_log
    driver.close(MAIN)
    assert client.wait_exit() == 0
