"""The whole journey against the real server: the client under Wine logs in
to molan-server (real accounts, real OCR), imports a picture through the open
dialog, recognises it, and shows the text; the server charged nothing but the
free allowance."""
import pytest

from harness import molan_server as server
from harness.client_steps import LOGIN, MAIN, draw_text_picture, log_in, open_picture, recognise

LINES = ["墨澜文字识别，把图片里的文字变成可以复制的文本。", "Molan OCR reads Chinese and English text."]


@pytest.fixture
def molan_server(port_lock, tmp_path):
    exe = server.executable()
    data = tmp_path / "server-data"
    server.admin(exe, data, "create-account", "journey1", "journey2026", "50")
    log = tmp_path / "server.log"
    with server.serving(exe, data, log):
        yield exe, data, log


@pytest.mark.time_limit(300)
def test_log_in_recognise_and_see_the_text(driver, wine, client, molan_server, tmp_path):
    exe, data, log = molan_server
    picture = tmp_path / "journey.png"
    draw_text_picture(picture, LINES)

    client.start()
    driver.wait_window(MAIN, timeout_ms=60000)
    log_in(driver, "journey1", "journey2026")
    driver.wait_gone(LOGIN, timeout_ms=30000)
    assert driver.get_text(MAIN, "透明标签_账户") == "journey1"

    open_picture(driver, wine, "标准", picture)
    lines = recognise(driver, "标准")
    driver.screenshot("journey-result")
    assert lines == LINES

    accounts = server.admin(exe, data, "list-accounts", text=True).stdout
    assert "journey1" in accounts and "50" in accounts  # the first recognition of the day is free
    server_log = log.read_text(errors="replace")
    assert "登录 账号密码正确" in server_log and "通用文字识别_标准" in server_log
    driver.close(MAIN)
    assert client.wait_exit() == 0
