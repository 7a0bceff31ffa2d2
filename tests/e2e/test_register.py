"""Registration end to end: the real client under Wine against the scripted
server. The title bar's 注册 opens RegisterWindow; the box rules, the four
checks, the request on the wire and every status of the reply."""
import re

import pytest

from harness.config_file import config_path
from harness.script_server import Scenario
from test_login import TAGS, controls

MAIN = "墨澜"
REGISTER = "注册"
REPLY = TAGS + "注册账号返回<||||>"
SUCCESS = REPLY + "账号注册成功<||||>"
QUESTION = "我最喜欢的一本书的名字是什么呢请写全名吧谢谢你好吗"  # 25 characters: 50 bytes of GBK
ANSWER = "《红楼梦》第一回abcdefghij甄士隐梦幻识通灵abcdefgh"  # 50 bytes of GBK


def register_frames(server):
    return [f for f in server.frames() if f.startswith((TAGS + "注册账号<||||>").encode("gbk"))]


def open_register(driver, server, client, scenario):
    server.start(scenario)
    client.start()
    driver.wait_window(MAIN)
    driver.click(MAIN, "超级按钮_注册")
    driver.wait_window(REGISTER)


def fill(driver, account="abc12345", password="Passw0rd", repeat=None, question=QUESTION, answer=ANSWER):
    driver.set_text(REGISTER, "编辑框_账号", account)
    driver.set_text(REGISTER, "编辑框_密码", password)
    driver.set_text(REGISTER, "编辑框_重复密码", password if repeat is None else repeat)
    driver.set_text(REGISTER, "编辑框_安全问题", question)
    driver.set_text(REGISTER, "编辑框_安全答案", answer)


AGREEMENT = "用户协议"


def agree(driver):
    """A real click on the agreement box: it toggles and opens the agreement, which is closed again."""
    driver.click(REGISTER, "选择框_阅读并同意用户协议", mouse=True)
    driver.wait_window(AGREEMENT)
    driver.click(AGREEMENT, "超级按钮_确定")
    driver.wait_gone(AGREEMENT)


def expect_box(driver, text, title, icon):
    box = driver.msgbox()
    assert (box["text"], box["title"], box["icon"]) == (text, title, icon)
    driver.msgbox_press("1")


def test_registration_sends_every_field_byte_exact_and_success_closes(driver, script_server, client):
    open_register(driver, script_server, client, Scenario().rule("注册账号").reply(SUCCESS))
    assert driver.get_text(REGISTER, "编辑框_账号") == "8-16位大/小写字母、数字"
    driver.screenshot("register-window")
    before = config_path(client).read_bytes()
    fill(driver)
    agree(driver)
    assert driver.get_text(REGISTER, "标签_提示") == ""
    driver.screenshot("register-filled")
    driver.click(REGISTER, "超级按钮_注册")
    frame = script_server.wait_for(register_frames, what="the registration request")[0]
    fields = (QUESTION + "<||||>" + ANSWER + "<||||>").encode("gbk")
    assert len(QUESTION.encode("gbk")) == 50 and len(ANSWER.encode("gbk")) == 50
    prefix = re.escape((TAGS + "注册账号<||||>abc12345<||||>Passw0rd<||||>").encode("gbk") + fields)
    assert re.fullmatch(prefix + rb"[0-9A-F]{41}<\|\|\|\|>", frame), frame
    expect_box(driver, "账号注册成功", "提示", "information")
    driver.wait_gone(REGISTER)
    # Registration changes nothing outside its window.
    c = controls(driver)
    assert c["超级按钮_登录"]["visible"] and c["超级按钮_注册"]["visible"] and not c["外形框_账户"]["visible"]
    assert config_path(client).read_bytes() == before


@pytest.mark.parametrize("status, text, title, icon", [
    ("服务器网络繁忙", "服务器网络繁忙，请稍后重试", "提示", "information"),
    ("账号已被使用", "账号已被使用", "警告", "warning"),
    ("信息不匹配", "信息不匹配，账号注册失败", "警告", "warning"),
    ("暂停注册", "暂停注册，账号注册失败", "警告", "warning"),
    ("注册数量超出限制", "注册数量超出限制，账号注册失败", "警告", "warning"),
    ("账号注册失败", "账号注册失败", "警告", "warning"),
])
def test_each_refusal_shows_its_message_and_the_window_stays(driver, script_server, client, status, text, title,
                                                             icon):
    open_register(driver, script_server, client, Scenario().rule("注册账号").reply(REPLY + status + "<||||>"))
    fill(driver)
    agree(driver)
    driver.click(REGISTER, "超级按钮_注册")
    expect_box(driver, text, title, icon)
    assert driver.no_message_box()
    driver.wait_window(REGISTER, timeout_ms=2000)
    assert driver.get_text(REGISTER, "编辑框_账号") == "abc12345"  # the typed texts stay


def test_an_unlisted_status_shows_nothing_and_the_window_stays(driver, script_server, client):
    open_register(driver, script_server, client, Scenario().rule("注册账号").reply(REPLY + "账号已冻结<||||>"))
    fill(driver)
    agree(driver)
    driver.click(REGISTER, "超级按钮_注册")
    script_server.wait_for(register_frames, what="the registration request")
    assert driver.no_message_box(3000)
    driver.wait_window(REGISTER, timeout_ms=2000)


def test_the_four_checks_in_order_send_nothing(driver, script_server, client):
    open_register(driver, script_server, client, Scenario().rule("注册账号").reply(SUCCESS))
    # Pressed at once: no mark has been set yet.
    driver.click(REGISTER, "超级按钮_注册")
    expect_box(driver, "账号非法", "警告", "warning")
    driver.set_text(REGISTER, "编辑框_账号", "abc_1234")
    assert driver.get_text(REGISTER, "标签_提示") == "账号文本仅支持大写字母A-Z、小写字母a-z、数字0-9"
    driver.click(REGISTER, "超级按钮_注册")
    expect_box(driver, "账号非法", "警告", "warning")
    driver.set_text(REGISTER, "编辑框_账号", "abc12345")
    assert driver.get_text(REGISTER, "标签_提示") == ""
    driver.set_text(REGISTER, "编辑框_密码", "short")
    assert driver.get_text(REGISTER, "标签_提示") == "密码文本长度不能小于8位"
    driver.click(REGISTER, "超级按钮_注册")
    expect_box(driver, "密码非法", "警告", "warning")
    driver.set_text(REGISTER, "编辑框_密码", "Passw0rd")
    driver.set_text(REGISTER, "编辑框_重复密码", "passw0rd")
    assert driver.get_text(REGISTER, "标签_提示") == "两次输入的密码不一致"
    driver.click(REGISTER, "超级按钮_注册")
    expect_box(driver, "两次输入的密码不一致", "警告", "warning")
    driver.set_text(REGISTER, "编辑框_重复密码", "Passw0rd")
    # A 51-byte question empties the box; a 50-byte one stays.
    driver.set_text(REGISTER, "编辑框_安全问题", QUESTION + "a")
    assert driver.get_text(REGISTER, "编辑框_安全问题") == ""
    assert driver.get_text(REGISTER, "标签_提示") == "安全问题长度超出限制"
    driver.set_text(REGISTER, "编辑框_安全答案", ANSWER + "啊")
    assert driver.get_text(REGISTER, "编辑框_安全答案") == ""
    assert driver.get_text(REGISTER, "标签_提示") == "安全答案长度超出限制"
    driver.click(REGISTER, "超级按钮_注册")
    expect_box(driver, "仔细阅读并同意用户协议方可注册", "警告", "warning")
    # Ticked and unticked again: each click opens the agreement, the box keeps its new state.
    agree(driver)
    agree(driver)
    driver.click(REGISTER, "超级按钮_注册")
    expect_box(driver, "仔细阅读并同意用户协议方可注册", "警告", "warning")
    assert register_frames(script_server) == []
    # With the agreement ticked, empty question and answer go as empty fields.
    agree(driver)
    driver.click(REGISTER, "超级按钮_注册")
    frame = script_server.wait_for(register_frames, what="the registration request")[0]
    assert frame.startswith((TAGS + "注册账号<||||>abc12345<||||>Passw0rd<||||><||||><||||>").encode("gbk"))
    expect_box(driver, "账号注册成功", "提示", "information")
    driver.wait_gone(REGISTER)


@pytest.mark.time_limit(120)
def test_a_success_after_no_reply_still_closes_the_window(driver, script_server, client):
    # The test build's poll unit makes the 5000-poll wait about 5 s.
    open_register(driver, script_server, client, Scenario().rule("注册账号").delay(9000).reply(SUCCESS))
    fill(driver)
    agree(driver)
    driver.click(REGISTER, "超级按钮_注册")
    box = driver.msgbox(timeout_ms=30000)
    assert (box["text"], box["title"], box["icon"]) == ("注册账号未响应", "警告", "warning")
    driver.msgbox_press("1")
    box = driver.msgbox(timeout_ms=20000)
    assert (box["text"], box["title"]) == ("账号注册成功", "提示")
    driver.msgbox_press("1")
    driver.wait_gone(REGISTER)
