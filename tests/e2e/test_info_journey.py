"""The announcement and feedback against the real server: molan-server sends
the announcement configured on it, which NoticeWindow shows exactly; feedback
from a logged-in user is stored: `molan-server admin list-feedback` shows it
(on one line, its line break escaped) and the database holds its GBK bytes exactly."""
import sqlite3

import pytest

from harness import molan_server as server
from harness.client_steps import LOGIN, MAIN, log_in
from harness.waiting import wait_for

MENU = ["公告", "版本升级", "反馈留言", "设置", "关于"]
ANNOUNCEMENT = ["【墨澜公告】", "1. 今晚 22:00 至 23:00 服务器维护，期间无法识别。", "2. 高精度识别已支持竖排文字。", "",
                "感谢您的支持！"]
FEEDBACK = "截图识别很好用。\r\n希望增加表格识别！"


@pytest.fixture
def molan_server(port_lock, tmp_path):
    exe = server.executable()
    data = tmp_path / "server-data"
    notice = tmp_path / "announcement.txt"
    notice.write_text("\n".join(ANNOUNCEMENT), encoding="utf-8")  # the server sends it as GBK with CR LF
    server.admin(exe, data, "create-account", "notice01", "notice2026", "10")
    with server.serving(exe, data, tmp_path / "server.log", "--announcement", notice):
        yield exe, data


def as_listed(message: str) -> str:
    """How list-feedback prints a message: on one line, with CR, LF, TAB and the backslash
    as \\r, \\n, \\t, \\\\ and every other control character escaped (C0 and DEL as \\xNN,
    C1 as \\u00NN), so that a message can neither drive the operator's terminal nor forge
    entries of the listing. This message has only CR LF."""
    assert all(c >= " " or c in "\r\n" for c in message)
    return message.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


@pytest.mark.time_limit(300)
def test_announcement_and_feedback_with_the_real_server(driver, client, molan_server):
    exe, data = molan_server
    client.start()
    driver.wait_window(MAIN, timeout_ms=60000)

    driver.click(MAIN, "图形按钮_综合")
    driver.menu(MENU, "公告")
    driver.wait_window("公告")
    expected = "\r\n".join(ANNOUNCEMENT)
    assert driver.wait_text("公告", "超级编辑框_公告", expected, timeout_s=20) == expected
    driver.screenshot("notice-from-server")
    driver.close("公告")

    log_in(driver, "notice01", "notice2026")
    driver.wait_gone(LOGIN, timeout_ms=30000)
    wait_for(lambda: driver.get_text(MAIN, "透明标签_账户") == "notice01", what="the login")

    driver.click(MAIN, "图形按钮_综合")
    driver.menu(MENU, "反馈留言")
    driver.wait_window("反馈留言")
    driver.set_text("反馈留言", "编辑框_留言", FEEDBACK)
    driver.click("反馈留言", "超级按钮_确定")
    box = driver.msgbox(timeout_ms=30000)
    assert (box["text"], box["title"]) == ("反馈留言已成功提交", "提示")
    driver.msgbox_press("1")
    driver.wait_gone("反馈留言")

    listed = server.admin(exe, data, "list-feedback").stdout
    entries = [e for e in listed.decode("utf-8").split("\n\n") if e.strip()]
    assert len(entries) == 1
    header, _, text = entries[0].partition("\n")
    assert "notice01" in header
    assert text == as_listed(FEEDBACK)
    # And what is stored is the GBK message as typed, byte for byte.
    with sqlite3.connect(data / "molan.db") as db:
        stored = db.execute("SELECT account, text FROM feedback").fetchall()
    assert stored == [("notice01", FEEDBACK.encode("gbk"))]
