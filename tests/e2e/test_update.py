"""The update check of the real client under Wine against the scripted server:
the questions, the download into the client's folder with its progress, the
new client started and the old one ended, the refusals, and the start-up offer
to delete older copies. The client under test is the test build, FileVersion
1.0.x.x (short form 1.0); MoLanTestNext.exe is the same client with 1.1.x.x."""
import os
import shutil
import struct

import pytest

from harness import paths
from harness.script_server import Scenario
from harness.waiting import wait_for

MAIN = "墨澜"
UPDATE = "更新"
TAGS = "青柯<||||>墨澜<||||>".encode("gbk")
SEP = b"<||||>"
NEW_NAME = "墨澜_1.1.exe"
UPDATE_ERROR = ("软件更新出错", "错误", "error")
OLD_COPY_QUESTION = ("当前版本软件：{own}\r\n发现旧版本软件：{old}\r\n\r\n"
                     "请谨慎选择删除旧版本软件，确定要删除点击“确认”，不删除点击“取消”")


def version_reply(latest: str, forced: bool = False) -> str:
    return (f"青柯<||||>墨澜<||||>取推送版本号返回<||||>客户端最新版本：{latest}<||||>"
            f"是否强制更新：{'是' if forced else '否'}<||||>")


def gbk(text) -> bytes:
    return text if isinstance(text, bytes) else text.encode("gbk")


def le32(n: int) -> bytes:
    return struct.pack("<I", n & 0xFFFFFFFF)


def download_reply(status: str, *fields: bytes) -> bytes:
    return TAGS + gbk("取新版本客户端返回") + SEP + gbk(status) + SEP + b"".join(f + SEP for f in fields)


def preparation(name, size: int, chunk: int = 65536) -> bytes:
    return download_reply("传文件准备", gbk("文件名：") + gbk(name), gbk("文件大小：") + le32(size),
                          gbk("发送的块大小：") + le32(chunk))


def chunk(name, size: int, data: bytes) -> bytes:
    return (TAGS + gbk("取新版本客户端返回") + SEP + gbk("正在传文件") + SEP + gbk("文件大小：") + le32(size) + SEP
            + gbk("文件名：") + gbk(name) + SEP + data)


def end(name, size: int) -> bytes:
    return download_reply("传文件结束", gbk("文件名：") + gbk(name), gbk("文件大小：") + le32(size))


@pytest.fixture
def next_exe():
    found = paths.find_output(paths.win_build(), "MoLanTestNext.exe")
    if found is None:
        pytest.skip("MoLanTestNext.exe is not built; run scripts/build")
    return found


@pytest.fixture
def started_clients(client):
    """Kills, after the test, every client process started from the run folder
    that the test did not start itself (the downloaded client)."""
    yield
    for pid in client_pids(client.run_dir):
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass


def client_pids(run_dir) -> list:
    """Wine processes whose command line names an executable of the run folder."""
    folder = str(run_dir).replace("/", "\\").lower()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                cmdline = f.read().decode("utf-8", "replace").lower()
        except OSError:
            continue
        if folder in cmdline.replace("/", "\\") and ".exe" in cmdline:
            pids.append(int(entry))
    return pids


def offer_download(server, folder, *frames: bytes, close: bool = False):
    """Starts the scripted server offering version 1.1 and answering 取新版本客户端
    with these frames in turn (kept as files in `folder`), then closing the
    connection when `close`."""
    folder.mkdir(parents=True, exist_ok=True)
    scenario = Scenario().rule("取推送版本号").reply(version_reply("1.1")).rule("取新版本客户端")
    for i, data in enumerate(frames):
        path = folder / f"{i}.frame"
        path.write_bytes(data)
        scenario.reply_file(path)
    server.start(scenario.close() if close else scenario)


def expect_box(driver, text, title, icon, timeout_ms=15000):
    box = driver.msgbox(timeout_ms=timeout_ms)
    assert (box["text"], box["title"], box["icon"]) == (text, title, icon)
    return box


def folder_files(folder) -> set:
    return {p.name for p in folder.iterdir()}


def padded_client(next_exe) -> bytes:
    """The newer client's bytes, padded after the image to a multiple of three
    (bytes after a program's image do not change it), so three equal chunks."""
    data = next_exe.read_bytes()
    return data + b"\0" * (-len(data) % 3)


def accept_optional(driver, current="1.0", latest="1.1"):
    expect_box(driver, f"当前版本：{current}，最新可供更新版本：{latest}，确定更新请点击“确认”，不更新点击“取消”",
               "可选更新", "question")
    driver.msgbox_press("1")


@pytest.mark.time_limit(240)
def test_progress_then_the_new_client_starts_and_offers_to_delete_the_old(driver, script_server, client, next_exe,
                                                                         started_clients, tmp_path):
    data = padded_client(next_exe)
    third = len(data) // 3
    offer_download(script_server, tmp_path / "frames",
                   preparation(NEW_NAME, len(data), third), chunk(NEW_NAME, len(data), data[:third]))
    client.start()
    driver.wait_window(MAIN)
    accept_optional(driver)

    # The server holds after the first of three chunks.
    driver.wait_window(UPDATE)
    assert driver.wait_text(UPDATE, "透明标签_更新百分比", "33.33%") == "33.33%"
    track = driver.rect(UPDATE, "外形框_进度条底框")["parent"]
    bar = driver.rect(UPDATE, "标签_更新进度条")["parent"]
    assert track[2] - track[0] == 504 and bar[2] - bar[0] == 168 and bar[:2] == track[:2]
    assert driver.get_text(UPDATE, "标签_更新进度") == "更新进度："
    window = driver.place(UPDATE, 200, 200, 560, 150)
    assert window[2] - window[0] == 560 and window[3] - window[1] == 150
    driver.wait_gone(MAIN)  # hidden while the update runs
    driver.screenshot("progress-one-third", window=UPDATE)

    script_server.push(chunk(NEW_NAME, len(data), data[third:2 * third]))
    script_server.push(chunk(NEW_NAME, len(data), data[2 * third:]))
    script_server.push(end(NEW_NAME, len(data)))
    assert client.wait_exit(60) == 0
    new_path = client.run_dir / NEW_NAME
    assert new_path.read_bytes() == data

    # The new client starts in the same folder and offers to delete the old copy.
    expect_box(driver, OLD_COPY_QUESTION.format(own=NEW_NAME, old="MoLan.exe"), "是否删除旧版本程序", "question",
               timeout_ms=60000)
    driver.msgbox_press("1")
    driver.wait_window(MAIN, timeout_ms=30000)
    wait_for(lambda: not (client.run_dir / "MoLan.exe").exists(), what="the old copy's deletion")
    assert driver.no_message_box()  # 1.1 is the pushed version: nothing more to update
    driver.close(MAIN)
    wait_for(lambda: not client_pids(client.run_dir), timeout_s=30, what="the new client's end")


REFUSED_UPDATES = [
    # pushed version, forced, the question and its title
    ("2.0", True, "当前版本：1.0，最新必须更新版本：2.0，请点击“确认”完成更新，点击“取消”放弃更新并退出程序", "强制更新"),
    ("1.1.0.0", False, "当前版本：1.0，最新可供更新版本：1.1.0.0，确定更新请点击“确认”，不更新点击“取消”", "可选更新"),
]


@pytest.mark.parametrize("version, forced, question, title", REFUSED_UPDATES, ids=["forced", "optional"])
def test_refused_update_downloads_nothing(driver, script_server, client, version, forced, question, title):
    """A refused forced update ends the program; a refused optional one keeps the main window."""
    script_server.start(Scenario().rule("取推送版本号").reply(version_reply(version, forced=forced)))
    client.start()
    expect_box(driver, question, title, "question")
    driver.msgbox_press("2")
    if forced:
        assert client.wait_exit() == 0
    else:
        driver.wait_window(MAIN)
        assert driver.no_message_box()
        assert client.running
    assert not [f for f in script_server.frames() if gbk("取新版本客户端<||||>") in f]


def test_same_version_shows_nothing_at_start_and_a_message_from_the_menu(driver, script_server, client):
    script_server.start(Scenario().rule("取推送版本号").reply(version_reply("1.0.0.9")))
    client.start()
    driver.wait_window(MAIN)
    script_server.wait_for(lambda s: [f for f in s.frames() if gbk("取推送版本号<||||>") in f], what="the check")
    assert driver.no_message_box(2000)
    driver.click(MAIN, "图形按钮_综合")
    driver.menu(["公告", "版本升级", "反馈留言", "设置", "关于"], "版本升级")
    expect_box(driver, "已经是最新版本，无需更新", "提示", "information")
    driver.msgbox_press("1")
    assert len([f for f in script_server.frames() if f == TAGS + gbk("取推送版本号<||||>")]) == 2


@pytest.mark.time_limit(120)
@pytest.mark.parametrize("rule, text, title, icon", [
    (lambda s: s.reply("青柯<||||>墨澜<||||>取推送版本号返回<||||>服务器网络繁忙<||||>"),
     "服务器网络繁忙，请稍后重试", "提示", "information"),
    (lambda s: s, "取推送版本号未响应", "警告", "warning"),  # no reply: about 5 s in the test build
], ids=["busy", "no-reply"])
def test_version_request_failures(driver, script_server, client, rule, text, title, icon):
    script_server.start(rule(Scenario().rule("取推送版本号")))
    client.start()
    expect_box(driver, text, title, icon, timeout_ms=30000)
    driver.msgbox_press("1")
    driver.wait_window(MAIN)
    assert client.running


def test_busy_download_reply_ends_without_starting_anything(driver, script_server, client):
    script_server.start(Scenario()
                        .rule("取推送版本号").reply(version_reply("1.1"))
                        .rule("取新版本客户端").reply("青柯<||||>墨澜<||||>取新版本客户端返回<||||>服务器网络繁忙<||||>"))
    client.start()
    driver.wait_window(MAIN)
    before = folder_files(client.run_dir)
    accept_optional(driver)
    expect_box(driver, "服务器网络繁忙，请稍后重试", "提示", "information")
    driver.msgbox_press("1")
    assert client.wait_exit() == 0
    assert folder_files(client.run_dir) <= before  # nothing downloaded
    assert not client_pids(client.run_dir)


def test_end_size_off_by_one_byte_is_an_error_and_keeps_the_partial_file(driver, script_server, client, tmp_path):
    data = bytes(range(256)) * 40
    offer_download(script_server, tmp_path / "frames", preparation(NEW_NAME, len(data)),
                   chunk(NEW_NAME, len(data), data), end(NEW_NAME, len(data) + 1))
    client.start()
    accept_optional(driver)
    expect_box(driver, *UPDATE_ERROR)
    driver.msgbox_press("1")
    assert client.wait_exit() == 0
    assert (client.run_dir / NEW_NAME).read_bytes() == data


REFUSED_NAMES = [
    "..\\escaped.exe", "../escaped.exe", "sub\\inner.exe", "C:\\escaped.exe", "C:escaped.exe", "a:b.exe",
    "notes.txt", "escaped.exe.", ".", "..", "CON.exe", "nul.exe", "COM1.exe", "lpt9.EXE", "CON .exe",
    "MoLan.exe", "molan.EXE", b"bad\x01name.exe", "what?.exe",
]


@pytest.mark.parametrize("name", REFUSED_NAMES, ids=[repr(n) for n in REFUSED_NAMES])
def test_refused_file_names_write_nothing_and_start_nothing(driver, script_server, client, tmp_path, name):
    data = b"MZ" + b"\0" * 98
    offer_download(script_server, tmp_path / "frames", preparation(name, len(data)), chunk(name, len(data), data),
                   end(name, len(data)))
    client.start()
    driver.wait_window(MAIN)
    own = (client.run_dir / "MoLan.exe").read_bytes()
    around = folder_files(tmp_path)
    before = folder_files(client.run_dir)
    accept_optional(driver)
    expect_box(driver, *UPDATE_ERROR)
    driver.msgbox_press("1")
    assert client.wait_exit() == 0
    assert folder_files(client.run_dir) <= before
    assert folder_files(tmp_path) == around
    assert (client.run_dir / "MoLan.exe").read_bytes() == own
    assert not client_pids(client.run_dir)


@pytest.mark.parametrize("case", ["other-name", "too-long"])
def test_chunks_that_do_not_fit_the_announcement_are_refused(driver, script_server, client, tmp_path, case):
    data = b"MZ" + b"\1" * 98
    bad = chunk("其他.exe", len(data), data) if case == "other-name" else chunk(NEW_NAME, len(data), data + b"!")
    offer_download(script_server, tmp_path / "frames", preparation(NEW_NAME, len(data)), bad,
                   end(NEW_NAME, len(data)))
    client.start()
    accept_optional(driver)
    expect_box(driver, *UPDATE_ERROR)
    driver.msgbox_press("1")
    assert client.wait_exit() == 0
    assert not (client.run_dir / "其他.exe").exists()
    assert (client.run_dir / NEW_NAME).read_bytes() == b""  # created by the preparation, nothing appended
    assert not client_pids(client.run_dir)


@pytest.mark.time_limit(120)
def test_a_download_cut_off_gives_the_main_window_back(driver, script_server, client, tmp_path):
    offer_download(script_server, tmp_path / "frames", preparation(NEW_NAME, 300), chunk(NEW_NAME, 300, b"x" * 100),
                   close=True)
    client.start()
    accept_optional(driver)
    driver.wait_window(UPDATE)
    # The 10000-poll wait of the test build is about 10 s.
    expect_box(driver, "更新新版本客户端失败", "警告", "warning", timeout_ms=40000)
    driver.msgbox_press("1")
    driver.wait_window(MAIN)
    driver.wait_gone(UPDATE)
    assert client.running
    assert (client.run_dir / NEW_NAME).read_bytes() == b"x" * 100  # the partial file stays


@pytest.mark.time_limit(120)
def test_start_offers_exactly_the_older_copies(driver, script_server, wine, client_exe, next_exe, testwin_exe,
                                               tmp_path):
    from harness.client import Client
    run_dir = tmp_path / "cleanup"
    newer = Client(wine, next_exe, run_dir)  # MoLan.exe, version 1.1
    for name in ("旧版一.exe", "旧版二.exe"):
        shutil.copy2(client_exe, run_dir / name)  # 1.0: older
    shutil.copy2(next_exe, run_dir / "同版.exe")  # 1.1: the same version
    shutil.copy2(testwin_exe, run_dir / "无版本.exe")  # no version resource
    listed = [n for n in os.listdir(run_dir) if n in ("旧版一.exe", "旧版二.exe")]
    script_server.start(Scenario())
    newer.reset_user_files()
    newer.start()
    try:
        expect_box(driver, OLD_COPY_QUESTION.format(own="MoLan.exe", old=listed[0]), "是否删除旧版本程序", "question")
        driver.msgbox_press("2")  # Cancel: kept
        expect_box(driver, OLD_COPY_QUESTION.format(own="MoLan.exe", old=listed[1]), "是否删除旧版本程序", "question")
        driver.msgbox_press("1")  # OK: deleted
        driver.wait_window(MAIN)
        assert driver.no_message_box()
        assert (run_dir / listed[0]).exists() and not (run_dir / listed[1]).exists()
        assert (run_dir / "同版.exe").exists() and (run_dir / "无版本.exe").exists()
    finally:
        newer.kill()
