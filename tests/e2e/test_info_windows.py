"""The information windows end to end, against the scripted server: the
announcement (公告) and feedback (反馈留言) with their replies, busy and
no-reply cases, the 200-byte box; messages (消息); share (分享) with what the
clipboard holds, read by other programs (the QR picture decoded by zbarimg);
about (关于) with the version of the build; the user agreement; settings.
Screenshots of each window are kept."""
import shutil
import subprocess
import time

import pytest
from PIL import Image

from harness import client_steps
from harness.client_steps import LOGIN
from harness.driver import DriverError
from harness.script_server import Scenario
from harness.waiting import wait_for

MAIN = "墨澜"
MENU = ["公告", "版本升级", "反馈留言", "设置", "关于"]  # the menu behind 图形按钮_综合, in order
TAGS = "青柯<||||>墨澜<||||>"
NOTICE = TAGS + "取公告返回<||||>"
FEEDBACK = TAGS + "反馈留言返回<||||>"
BUSY_TEXT = "服务器网络繁忙，请稍后重试"
LOGIN_SUCCESS = TAGS + "登录返回<||||>账号密码正确<||||>abc12345<||||>120<||||>"
SHARE_LINK = "https://molan.example.com/get"  # MOLAN_SHARE_LINK of the test build
ZBARIMG = shutil.which("zbarimg")


def open_from_menu(driver, item, title):
    driver.click(MAIN, "图形按钮_综合")
    driver.menu(MENU, item)
    driver.wait_window(title)


def frames_of(server, command):
    return [f for f in server.frames() if f.startswith((TAGS + command + "<||||>").encode("gbk"))]


def start(driver, server, client, scenario):
    server.start(scenario)
    client.start()
    driver.wait_window(MAIN)


def log_in(driver, server):
    client_steps.log_in(driver, "abc12345", "Passw0rd")
    driver.wait_gone(LOGIN)
    wait_for(lambda: driver.get_text(MAIN, "透明标签_账户") == "abc12345", what="the account in the title bar")


def expect_box(driver, text, title, icon):
    box = driver.msgbox(timeout_ms=20000)
    assert (box["text"], box["title"], box["icon"]) == (text, title, icon)
    driver.msgbox_press("1")


# 公告 ---------------------------------------------------------------------

@pytest.mark.parametrize("reply, shown", [
    ("今晚22点至23点服务器维护。\r\n维护期间无法识别，请提前保存结果。\r\n\r\n——墨澜", None),
    ("", ""),                                  # a reply ending with the separator: empty view
    ("旧公告<||||>新公告：识别更快了", "新公告：识别更快了"),  # only what follows the last separator
    ("第一行\n第二行", "第一行\r\n第二行"),    # bare line feeds still break lines
], ids=["lines", "empty", "separator-inside", "bare-lf"])
def test_notice_shows_what_follows_the_last_separator(driver, script_server, client, reply, shown):
    start(driver, script_server, client, Scenario().rule("取公告").reply(NOTICE + "开始发送公告文件<||||>" + reply))
    open_from_menu(driver, "公告", "公告")
    expected = reply if shown is None else shown
    assert driver.wait_text("公告", "超级编辑框_公告", expected) == expected
    assert frames_of(script_server, "取公告") == [(TAGS + "取公告<||||>").encode("gbk")]
    if shown is None:
        driver.screenshot("notice-window")
    driver.key("公告", "ESCAPE", control="超级编辑框_公告")
    driver.wait_gone("公告")
    # Every opening fetches it again.
    open_from_menu(driver, "公告", "公告")
    assert driver.wait_text("公告", "超级编辑框_公告", expected) == expected
    assert len(frames_of(script_server, "取公告")) == 2


@pytest.mark.parametrize("case", ["busy", "no-reply"])
def test_notice_busy_and_no_reply_leave_the_view_empty(driver, script_server, client, case):
    scenario = Scenario().rule("取公告")
    if case == "busy":
        scenario.reply(NOTICE + "服务器网络繁忙<||||>")
    start(driver, script_server, client, scenario)
    open_from_menu(driver, "公告", "公告")
    if case == "busy":
        expect_box(driver, BUSY_TEXT, "提示", "information")
    else:  # the test build's 5000 polls last about 5 s
        expect_box(driver, "取公告未响应", "警告", "warning")
    assert driver.get_text("公告", "超级编辑框_公告") == ""
    assert driver.no_message_box()


# 反馈留言 -----------------------------------------------------------------

def open_feedback(driver):
    open_from_menu(driver, "反馈留言", "反馈留言")


@pytest.mark.parametrize("message, sent", [
    ("123456789", False),     # 9 bytes: 留言太短, nothing sent
    ("1234567890", True),     # 10 ASCII bytes
    ("希望更快些", True),     # 5 Chinese characters, 10 bytes
    ("识别很准确，谢谢！\r\n希望支持竖排文字。", True),
], ids=["9-ascii", "10-ascii", "5-chinese", "line-break"])
def test_feedback_length_check_and_request(driver, script_server, client, message, sent):
    start(driver, script_server, client,
          Scenario().rule("登录").reply(LOGIN_SUCCESS).rule("反馈留言").reply(FEEDBACK + "反馈留言已成功提交<||||>"))
    log_in(driver, script_server)
    open_feedback(driver)
    driver.set_text("反馈留言", "编辑框_留言", message)
    if message == "1234567890":
        driver.screenshot("feedback-window")
    driver.click("反馈留言", "超级按钮_确定")
    if not sent:
        expect_box(driver, "留言太短", "警告", "warning")
        time.sleep(1)
        assert frames_of(script_server, "反馈留言") == []
        driver.wait_window("反馈留言", timeout_ms=2000)
        assert driver.get_text("反馈留言", "编辑框_留言") == message
        return
    expect_box(driver, "反馈留言已成功提交", "提示", "information")
    driver.wait_gone("反馈留言")  # accepted: the window closes
    assert frames_of(script_server, "反馈留言") == [(TAGS + "反馈留言<||||>" + message + "<||||>").encode("gbk")]


@pytest.mark.parametrize("case", ["busy", "no-reply"])
def test_feedback_busy_and_no_reply_keep_the_window_with_the_message(driver, script_server, client, case):
    scenario = Scenario().rule("登录").reply(LOGIN_SUCCESS).rule("反馈留言")
    if case == "busy":
        scenario.reply(FEEDBACK + "服务器网络繁忙<||||>")
    start(driver, script_server, client, scenario)
    log_in(driver, script_server)
    open_feedback(driver)
    driver.set_text("反馈留言", "编辑框_留言", "请增加表格识别功能")
    driver.click("反馈留言", "超级按钮_确定")
    if case == "busy":
        expect_box(driver, BUSY_TEXT, "提示", "information")
    else:
        expect_box(driver, "反馈留言未响应", "警告", "warning")
    assert driver.no_message_box()
    driver.wait_window("反馈留言", timeout_ms=2000)
    assert driver.get_text("反馈留言", "编辑框_留言") == "请增加表格识别功能"
    assert len(frames_of(script_server, "反馈留言")) == 1


def test_feedback_logged_out_is_refused_and_nothing_sent(driver, script_server, client):
    start(driver, script_server, client, Scenario().rule("反馈留言").reply(FEEDBACK + "反馈留言已成功提交<||||>"))
    open_feedback(driver)
    for message in ("", "a message long enough to be sent"):
        driver.set_text("反馈留言", "编辑框_留言", message)
        driver.click("反馈留言", "超级按钮_确定")
        expect_box(driver, "请先登录再留言", "提示", "information")
    time.sleep(1)
    assert frames_of(script_server, "反馈留言") == []
    driver.wait_window("反馈留言", timeout_ms=2000)


def test_feedback_box_holds_at_most_200_bytes(driver, script_server, client):
    start(driver, script_server, client, Scenario())
    open_feedback(driver)
    driver.set_text("反馈留言", "编辑框_留言", "汉" * 120)  # 240 bytes
    assert driver.get_text("反馈留言", "编辑框_留言") == "汉" * 100
    driver.set_text("反馈留言", "编辑框_留言", "a" * 199)
    driver.key("反馈留言", "B", control="编辑框_留言")  # one more byte fits (typed where the caret is)
    wait_for(lambda: sorted(driver.get_text("反馈留言", "编辑框_留言")) == ["a"] * 199 + ["b"], what="the 200th byte")
    driver.key("反馈留言", "C", control="编辑框_留言")  # the 201st does not
    driver.key("反馈留言", "RETURN", control="编辑框_留言")  # nor a line break
    time.sleep(0.5)
    assert sorted(driver.get_text("反馈留言", "编辑框_留言")) == ["a"] * 199 + ["b"]


# 消息 ---------------------------------------------------------------------

def test_messages_need_a_login_and_send_nothing(driver, script_server, client):
    start(driver, script_server, client, Scenario().rule("登录").reply(LOGIN_SUCCESS))
    driver.click(MAIN, "图形按钮_消息")
    expect_box(driver, "登录后才能接收并查看消息", "提示", "information")
    with pytest.raises(DriverError):
        driver.wait_window("消息", timeout_ms=1000)
    log_in(driver, script_server)
    driver.click(MAIN, "图形按钮_消息")
    driver.wait_window("消息")
    assert driver.get_text("消息", "超级编辑框_消息") == ""
    driver.screenshot("message-window")
    time.sleep(1)
    # Nothing sent but the login (and the start-up version request, which has its own timing).
    sent = [f for f in script_server.frames() if not f.startswith((TAGS + "取推送版本号<||||>").encode("gbk"))]
    assert sent == frames_of(script_server, "登录")
    driver.click("消息", "图形按钮_关闭")
    driver.wait_gone("消息")


# 分享 ---------------------------------------------------------------------

def test_share_copies_the_link_as_text_and_the_qr_picture(driver, script_server, client, tmp_path):
    start(driver, script_server, client, Scenario())
    driver.click(MAIN, "图形按钮_分享")
    driver.wait_window("分享")
    assert driver.get_text("分享", "编辑框_链接") == SHARE_LINK
    shot = driver.screenshot("share-window")

    driver.click("分享", "超级按钮_复制链接")
    expect_box(driver, "已将链接复制到剪贴板，可在QQ、微信、邮箱等社交工具直接粘贴分享给朋友", "信息：", "none")
    assert driver.clipboard() == SHARE_LINK          # as a Unicode program reads it
    assert driver.clipboard(ansi=True) == SHARE_LINK  # and in the local code page

    driver.click("分享", "超级按钮_复制二维码")
    expect_box(driver, "已将二维码复制到剪贴板，可在QQ、微信、邮箱等社交工具直接粘贴分享给朋友", "信息：", "none")
    saved = tmp_path / "qr.bmp"
    info = driver.clipboard_save(saved)
    assert info["bitmap"] and (info["width"], info["height"]) == (200, 200)

    # What is shown: the picture box's pixels on screen are the same 200 x 200 picture.
    left, top, right, bottom = driver.rect("分享", "图片框_二维码")["screen"]
    assert (right - left, bottom - top) == (200, 200)
    shown = Image.open(shot).convert("L").crop((left, top, right, bottom))
    copied = Image.open(saved).convert("L")
    assert list(shown.getdata()) == list(copied.getdata())
    assert set(copied.getdata()) == {0, 255}  # crisp: only black and white, no scaling
    if ZBARIMG is None:
        pytest.skip("zbarimg (zbar-tools) is not installed")
    decoded = subprocess.run([ZBARIMG, "-q", "--raw", str(saved)], capture_output=True, text=True, check=True)
    assert decoded.stdout.strip() == SHARE_LINK
    driver.close("分享")
    driver.wait_gone("分享")


# 关于, 用户协议, 设置 -----------------------------------------------------

def patched_version(exe, version: str) -> bytes:
    """The executable with its FileVersion string replaced by one of the same length."""
    data = exe.read_bytes()
    key = "FileVersion\0".encode("utf-16-le")
    old = "1.0.0.1".encode("utf-16-le")
    at = data.index(old, data.index(key))
    assert len(version) == 7
    return data[:at] + version.encode("utf-16-le") + data[at + len(old):]


@pytest.mark.parametrize("file_version, shown", [("1.0.0.1", "1.0"), ("2.7.0.3", "2.7")])
def test_about_shows_the_short_version_of_the_build(driver, script_server, client, file_version, shown):
    if file_version != "1.0.0.1":
        client.exe.write_bytes(patched_version(client.exe, file_version))
    start(driver, script_server, client, Scenario())
    open_from_menu(driver, "关于", "关于墨澜")
    assert driver.get_text("关于墨澜", "标签_版本号") == shown
    assert driver.get_text("关于墨澜", "标签1") == "墨澜 （文字识别  OCR）"
    if file_version == "1.0.0.1":
        driver.screenshot("about-window")
    driver.key("关于墨澜", "RETURN")
    driver.wait_gone("关于墨澜")


def visible_part(driver, title, control, name):
    left, top, right, bottom = driver.rect(title, control)["screen"]
    return Image.open(driver.screenshot(name)).crop((left, top, right, bottom))


def test_agreement_from_about_is_modal_read_only_scrolls_and_returns(driver, script_server, client):
    start(driver, script_server, client, Scenario())
    open_from_menu(driver, "关于", "关于墨澜")
    driver.click("关于墨澜", "透明标签_查看用户协议")
    driver.wait_window("用户协议")
    text = driver.get_text("用户协议", "编辑框1")
    lines = text.split("\r\n")
    assert lines[0] == "墨澜服务协议" and lines[1] == "欢迎您使用墨澜文字识别软件及服务！"
    assert lines[-1] == "更新日期：2020年12月22日"
    assert 5200 <= len(text.encode("gbk")) <= 5800 and "\n" not in text.replace("\r\n", "")
    assert [line[:2] for line in lines if line[1:2] == "、"] == ["一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、"]

    # Typing changes nothing.
    for key in ("A", "BACK", "DELETE", "SPACE"):
        driver.key("用户协议", key, control="编辑框1")
    time.sleep(0.5)
    assert driver.get_text("用户协议", "编辑框1") == text
    # It scrolls: Page Down shows another part of the text.
    top = visible_part(driver, "用户协议", "编辑框1", "agreement-window")
    driver.key("用户协议", "0x22", control="编辑框1")  # VK_NEXT
    wait_for(lambda: visible_part(driver, "用户协议", "编辑框1", "agreement-scrolled").tobytes() != top.tobytes(),
             what="the agreement scrolled")
    # About waits underneath and stays open when the agreement closes (Enter presses 确定).
    driver.key("用户协议", "RETURN", control="编辑框1")
    driver.wait_gone("用户协议")
    driver.wait_window("关于墨澜", timeout_ms=2000)
    assert driver.get_text("关于墨澜", "标签_版本号") == "1.0"
    driver.click("关于墨澜", "超级按钮_确定")
    driver.wait_gone("关于墨澜")


def test_settings_has_only_ok(driver, script_server, client):
    start(driver, script_server, client, Scenario())
    open_from_menu(driver, "设置", "设置")
    names = {c["name"] for c in driver.list("设置")}
    assert names == {"外形框_标题栏1", "图片框_图标1", "透明标签_标题2", "图形按钮_关闭", "超级按钮_确定"}
    driver.screenshot("settings-window")
    driver.click("设置", "超级按钮_确定")
    driver.wait_gone("设置")
    open_from_menu(driver, "设置", "设置")
    driver.key("设置", "ESCAPE")
    driver.wait_gone("设置")
