"""The client under a faulty server (the scripted server): replies cut short,
cut inside a character, garbage after the reply name, frames that decipher to
nothing known, raw bytes that are no pack, a pack cut short, and the
connection closed before the reply, for the login and the four recognition
replies. The client never ends, never waits past its bound (5 s in the test
build), handles a good reply after the bad ones, and once the link is gone a
later action sends nothing and shows nothing."""
import random
import time

import pytest

from harness.client_steps import LOGIN, MAIN, fill_login, open_login_window
from harness.driver import DriverError
from harness.script_server import Scenario
from harness.waiting import wait_for
from test_recognition import KINDS, bmp, control, import_picture, result_json, show_page

TAGS = "青柯<||||>墨澜<||||>"
LOGIN_REPLY = TAGS + "登录返回<||||>"
LOGIN_PUSH = LOGIN_REPLY + "账号密码正确<||||>tester<||||>100<||||>"
BOUND_S = 5  # 5000 polls of 1 ms in the test build
MARGIN_S = 10  # a loaded machine and the driver's own start


def gbk(text) -> bytes:
    return text.encode("gbk") if isinstance(text, str) else text


def garbage(seed, n=300) -> bytes:
    """Random bytes with the frame's own pieces mixed in."""
    rng = random.Random(seed)
    pieces = [bytes([rng.randrange(256)]) for _ in range(n)] + [b"<||||>", b"\0", "账号".encode("gbk")[:1]] * 3
    rng.shuffle(pieces)
    return b"".join(pieces)


def faulty_replies(name: str, good_status: str) -> list:
    """Replies that begin with the reply name but are cut or spoilt after it."""
    status = gbk(good_status)
    return [
        gbk(TAGS + name + "<||||>"),                  # no status at all
        gbk(TAGS + name + "<||||>") + status[:3],      # cut inside a double-byte character
        gbk(TAGS + name + "<||||>") + status[:-2],     # the status's last character missing
        gbk(TAGS + name + "<||||>") + garbage(len(name)),
    ]


def unknown_frames(name: str) -> list:
    """Frames no handler takes: cut inside the reply prefix, and pure garbage."""
    return [gbk(TAGS + name)[:-3], garbage(7)]


def message_or_none(driver, timeout_ms):
    """The message box shown within the time (pressed away), or None."""
    try:
        box = driver.msgbox(timeout_ms=timeout_ms)
    except DriverError:
        return None
    driver.msgbox_press("1")
    return box


def no_reply_warning_within_the_bound(driver, client, name):
    started = time.monotonic()
    box = message_or_none(driver, (BOUND_S + MARGIN_S) * 1000)
    assert box is not None and box["text"] == name + "未响应", box
    assert time.monotonic() - started < BOUND_S + MARGIN_S
    assert client.running


def frames_of(server, command):
    return [f for f in server.frames() if f.startswith(gbk(TAGS + command + "<||||>"))]


# Login ---------------------------------------------------------------------

def open_login(driver, server, client, scenario):
    server.start(scenario)
    client.start()
    driver.wait_window(MAIN)
    open_login_window(driver)
    fill_login(driver, "abc12345", "Passw0rd")


@pytest.mark.time_limit(240)
def test_login_survives_spoilt_replies_and_takes_a_good_one_after_them(driver, script_server, client):
    spoilt = faulty_replies("登录返回", "账号密码正确")
    unknown = unknown_frames("登录返回")
    scenario = Scenario()
    for reply in spoilt + unknown:
        scenario.rule("登录").reply(reply)
    scenario.rule("登录").reply(LOGIN_REPLY + "账号密码正确<||||>abc12345<||||>120<||||>")
    open_login(driver, script_server, client, scenario)
    for i, reply in enumerate(spoilt + unknown):
        driver.click(LOGIN, "超级按钮_登录")
        script_server.wait_for(lambda s: len(frames_of(s, "登录")) > i, what=f"login {i + 1}")
        if reply in unknown:
            no_reply_warning_within_the_bound(driver, client, "登录")
        else:  # taken by the login handler as a status it does not know: nothing shown
            assert message_or_none(driver, 1500) is None, reply
        assert client.running
    driver.click(LOGIN, "超级按钮_登录")
    driver.wait_gone(LOGIN)
    assert driver.get_text(MAIN, "透明标签_账户") == "abc12345"


# Recognition ---------------------------------------------------------------

def logged_in_with_pictures(server, client, driver, wine, scenario, kinds):
    server.start(scenario.on_connect().delay(200).reply(LOGIN_PUSH))
    client.start()
    driver.wait_window(MAIN)
    wait_for(lambda: any(c["name"] == "外形框_账户" and c["visible"] for c in driver.list(MAIN)), what="the login")
    path = wine.desktop / "faults.bmp"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(bmp(12, 12))
    for kind in kinds:
        import_picture(driver, wine, kind, path)


@pytest.mark.time_limit(300)
def test_recognition_survives_spoilt_replies_of_every_kind_and_takes_a_good_one_after_them(
        driver, script_server, client, wine, tmp_path):
    plan = {}
    scenario = Scenario()
    for kind in KINDS:
        name = f"通用文字识别_{kind}返回"
        boxes = [(1, 2, 3, 4), (5, 6, 7, 8)] if "位置" in kind else None
        body = result_json(kind, ["ab", "墨澜"], [[0, 1]], boxes)
        whole = gbk(TAGS + name + "<||||>") + body + b"<||||>"
        spoilt = faulty_replies(name, "余额不足") + [whole[:len(whole) // 2], whole[:-12], whole[:-7] + b"\0\xff"]
        good = tmp_path / f"good-{kind}.frame"
        good.write_bytes(whole)
        plan[kind] = spoilt
        for reply in spoilt:
            scenario.rule(f"通用文字识别_{kind}").reply(reply)
        scenario.rule(f"通用文字识别_{kind}").reply_file(good)
    logged_in_with_pictures(script_server, client, driver, wine, scenario, KINDS)
    for kind, spoilt in plan.items():
        show_page(driver, kind)
        command = f"通用文字识别_{kind}"
        for i in range(len(spoilt)):
            driver.click(MAIN, control("超级按钮", kind, "识别"))
            script_server.wait_for(lambda s: len(frames_of(s, command)) > i, what=f"{command} {i + 1}")
            # Each spoilt reply is taken by the kind's handler: the wait ends at
            # once, with at most the handler's own message, never "未响应".
            box = message_or_none(driver, 1000)
            assert box is None or "未响应" not in box["text"], box
            assert client.running
            # The wait has ended: the next press sends the next request.
        driver.click(MAIN, control("超级按钮", kind, "识别"))
        expected = "       ab墨澜\r\n"
        assert driver.wait_text(MAIN, control("编辑框", kind, "结果"), expected) == expected, kind
    assert client.running


# Lost links ----------------------------------------------------------------

LOST = {
    "closed before the reply": lambda s: s.close(),
    "raw bytes that are no pack": lambda s: s.garbage(64),
    "a pack cut short": lambda s: s.raw_hex(bytes([100, 0, 0, 0]) + b"0123456789").close(),
}


@pytest.mark.time_limit(240)
@pytest.mark.parametrize("fault", list(LOST))
def test_a_lost_link_ends_the_wait_at_its_bound_and_later_sends_do_nothing(driver, script_server, client, wine,
                                                                              fault):
    kind = "标准"
    command = f"通用文字识别_{kind}"
    scenario = LOST[fault](Scenario().rule(command))
    logged_in_with_pictures(script_server, client, driver, wine, scenario, [kind])
    driver.click(MAIN, control("超级按钮", kind, "识别"))
    script_server.wait_for(lambda s: frames_of(s, command), what="the request")
    no_reply_warning_within_the_bound(driver, client, command)
    if fault != "raw bytes that are no pack":
        # The server has gone: the next request cannot be sent, and nothing is shown.
        script_server.wait_event("close")
        driver.click(MAIN, control("超级按钮", kind, "识别"))
        first_line = "**准备开始识别图片中的文字……\r\n**\r\n"
        assert driver.wait_text(MAIN, control("编辑框", kind, "结果"), first_line) == first_line
        assert message_or_none(driver, 2000) is None
        assert len(frames_of(script_server, command)) == 1
    assert client.running


@pytest.mark.time_limit(180)
def test_login_after_the_server_closed_waits_its_bound_once_then_sends_nothing(driver, script_server, client):
    open_login(driver, script_server, client, Scenario().rule("登录").close())
    driver.click(LOGIN, "超级按钮_登录")
    script_server.wait_for(lambda s: frames_of(s, "登录"), what="the login request")
    no_reply_warning_within_the_bound(driver, client, "登录")
    script_server.wait_event("close")
    driver.click(LOGIN, "超级按钮_登录")
    assert message_or_none(driver, 2000) is None
    assert len(frames_of(script_server, "登录")) == 1
    driver.wait_window(LOGIN, timeout_ms=2000)
    assert client.running
