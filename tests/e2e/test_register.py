"""Registration end to end: the real client under Wine against the scripted
server. The title bar's 注册 opens RegisterWindow; the box rules, the four
checks, the request on the wire and every status of the reply."""
import re

import pytest

from harness.script_server import Scenario
from harness.waiting import wait_for
from test_login import TAGS, config_path, controls, no_message_box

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


def agree(driver):
    driver.click(REGISTER, "选择框_阅读并同意用户协议", wait=True)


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
