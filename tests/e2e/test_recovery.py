"""Password recovery end to end against the scripted server: 忘记密码 opens
the security check; a passed check hands over to the new-password window,
whose request carries the checked account; the remembered password follows a
new one only when 记住密码 is 是."""
import pytest

from harness.client_steps import LOGIN, MAIN, open_login_window
from harness.config_file import config_bytes, config_path, rc4, write_config
from harness.script_server import Scenario
from test_login import TAGS

CHECK = "安全验证"
NEW = "设置新密码"
CHECK_REPLY = TAGS + "安全验证返回<||||>"
CHECK_PASSED = CHECK_REPLY + "账号安全问答验证通过<||||>"
NEW_REPLY = TAGS + "设置新密码返回<||||>"
NEW_SET = NEW_REPLY + "设置新密码成功<||||>"


def frames_of(server, command):
    return [f for f in server.frames() if f.startswith((TAGS + command + "<||||>").encode("gbk"))]


def expect_box(driver, text, title, icon):
    box = driver.msgbox()
    assert (box["text"], box["title"], box["icon"]) == (text, title, icon)
    driver.msgbox_press("1")


def open_check(driver, server, client, scenario):
    server.start(scenario)
    client.start()
    driver.wait_window(MAIN)
    open_login_window(driver)
    driver.click(LOGIN, "透明标签_忘记密码")
    driver.wait_gone(LOGIN)
    driver.wait_window(CHECK)


def pass_check(driver, server, account="abc12345"):
    driver.set_text(CHECK, "编辑框_账号", account)
    driver.set_text(CHECK, "编辑框_安全问题", "我的小学")
    driver.set_text(CHECK, "编辑框_安全答案", "实验小学")
    driver.click(CHECK, "超级按钮_下一步")
    driver.wait_gone(CHECK)
    driver.wait_window(NEW)


def type_new_password(driver, password="Fresh2026", repeat=None):
    driver.set_text(NEW, "编辑框_新密码", password)
    driver.set_text(NEW, "编辑框_重复密码", password if repeat is None else repeat)


def recover(driver, server, client, scenario):
    """The whole recovery to its success: 忘记密码, the check passed, the new password set."""
    open_check(driver, server, client, scenario)
    pass_check(driver, server)
    type_new_password(driver)
    driver.click(NEW, "超级按钮_设置新密码")
    expect_box(driver, "设置新密码成功", "提示", "information")
    driver.wait_gone(NEW)


def test_the_check_request_and_the_new_password_for_the_checked_account(driver, script_server, client):
    scenario = Scenario().rule("安全验证").reply(CHECK_PASSED).rule("设置新密码").reply(NEW_SET)
    open_check(driver, script_server, client, scenario)
    driver.screenshot("security-check")
    # An empty account is refused before anything is sent.
    driver.click(CHECK, "超级按钮_下一步")
    expect_box(driver, "账号不能为空", "警告", "warning")
    assert frames_of(script_server, "安全验证") == []
    pass_check(driver, script_server)
    assert frames_of(script_server, "安全验证") == [
        (TAGS + "安全验证<||||>abc12345<||||>我的小学<||||>实验小学<||||>").encode("gbk")]
    driver.screenshot("new-password")
    # Pressed at once: no mark has been set yet.
    driver.click(NEW, "超级按钮_设置新密码")
    expect_box(driver, "新密码非法", "警告", "warning")
    type_new_password(driver, repeat="Fresh2025")
    assert driver.get_text(NEW, "标签_提示") == "两次输入的密码不一致"
    driver.click(NEW, "超级按钮_设置新密码")
    expect_box(driver, "两次输入的密码不一致", "警告", "warning")
    type_new_password(driver)
    assert driver.get_text(NEW, "标签_提示") == ""
    driver.click(NEW, "超级按钮_设置新密码")
    expect_box(driver, "设置新密码成功", "提示", "information")
    driver.wait_gone(NEW)
    assert frames_of(script_server, "设置新密码") == [
        (TAGS + "设置新密码<||||>abc12345<||||>Fresh2026<||||>").encode("gbk")]


@pytest.mark.parametrize("status, text, title, icon", [
    ("服务器网络繁忙", "服务器网络繁忙，请稍后重试", "提示", "information"),
    ("账号不存在", "账号不存在", "警告", "warning"),
    ("安全问题错误", "安全问题错误", "警告", "warning"),
    ("安全答案错误", "安全答案错误", "警告", "warning"),
    ("账号已冻结", None, None, None),
])
def test_each_check_status(driver, script_server, client, status, text, title, icon):
    open_check(driver, script_server, client, Scenario().rule("安全验证").reply(CHECK_REPLY + status + "<||||>"))
    driver.set_text(CHECK, "编辑框_账号", "abc12345")
    driver.click(CHECK, "超级按钮_下一步")
    if text:
        expect_box(driver, text, title, icon)
    else:
        script_server.wait_for(lambda s: frames_of(s, "安全验证"), what="the check request")
    assert driver.no_message_box(2000)
    driver.wait_window(CHECK, timeout_ms=2000)
    assert driver.get_text(CHECK, "编辑框_账号") == "abc12345"


@pytest.mark.parametrize("status, text, title, icon", [
    ("服务器网络繁忙", "服务器网络繁忙，请稍后重试", "提示", "information"),
    ("账号不存在", "账号不存在", "警告", "warning"),
    ("设置新密码失败", "设置新密码失败", "警告", "warning"),
    ("已设置", None, None, None),
])
def test_each_new_password_status_after_an_earlier_success(driver, script_server, client, status, text, title, icon):
    # The first new password succeeds; the second gets the status under test
    # and counts as not set, whatever happened before.
    scenario = (Scenario().rule("安全验证").reply(CHECK_PASSED).rule("设置新密码").reply(NEW_SET)
                .rule("设置新密码").reply(NEW_REPLY + status + "<||||>"))
    recover(driver, script_server, client, scenario)
    open_login_window(driver)
    driver.click(LOGIN, "透明标签_忘记密码")
    driver.wait_window(CHECK)
    pass_check(driver, script_server, account="xyz98765")
    type_new_password(driver, "Another77")
    driver.click(NEW, "超级按钮_设置新密码")
    if text:
        expect_box(driver, text, title, icon)
    else:
        script_server.wait_for(lambda s: len(frames_of(s, "设置新密码")) == 2, what="the second request")
    assert driver.no_message_box(2000)
    driver.wait_window(NEW, timeout_ms=2000)
    assert frames_of(script_server, "设置新密码")[1] == (TAGS + "设置新密码<||||>xyz98765<||||>Another77<||||>").encode("gbk")


@pytest.mark.parametrize("remember", ["是", "否"])
def test_the_remembered_password_follows_only_when_remembering(driver, script_server, client, remember):
    # The remembered account differs from the recovered one: only the password changes.
    before = config_bytes(remember, "否", rc4(b"other123"), rc4(b"Older2025"))
    write_config(client, before)
    scenario = Scenario().rule("安全验证").reply(CHECK_PASSED).rule("设置新密码").reply(NEW_SET)
    recover(driver, script_server, client, scenario)
    expected = config_bytes(remember, "否", rc4(b"other123"), rc4(b"Fresh2026")) if remember == "是" else before
    assert config_path(client).read_bytes() == expected


def test_a_remembered_password_that_cannot_be_written_is_reported(driver, script_server, client):
    write_config(client, config_bytes("是", "否", rc4(b"abc12345"), rc4(b"Older2025")))
    scenario = Scenario().rule("安全验证").reply(CHECK_PASSED).rule("设置新密码").reply(NEW_SET)
    open_check(driver, script_server, client, scenario)
    pass_check(driver, script_server)
    # The settings file is replaced through 配置.ini.tmp: a folder of that name
    # makes every write fail while reading still works.
    blocker = config_path(client).with_name("配置.ini.tmp")
    blocker.mkdir()
    try:
        type_new_password(driver)
        driver.click(NEW, "超级按钮_设置新密码")
        expect_box(driver, "设置新密码成功", "提示", "information")
        expect_box(driver, "设置记忆密码失败", "警告", "warning")
        driver.wait_gone(NEW)
    finally:
        blocker.rmdir()
    assert config_path(client).read_bytes() == config_bytes("是", "否", rc4(b"abc12345"), rc4(b"Older2025"))
