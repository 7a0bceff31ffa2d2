"""配置.ini stays whole when the client is killed while it writes it: the
login window's two check boxes are clicked in a loop by two driver processes
(every click rewrites the file) and the client is killed at a random moment.
After every kill the file must be a complete version that a finished click
leaves: never empty, cut short, mixed, or half of one click's changes.

MOLAN_SETTINGS_KILLS sets the number of kills (a few in the test command;
tests/e2e/settings_kill_loop runs the full hundred and prints the figures)."""
import os
import random
import threading
import time

import pytest

from harness.config_file import config_bytes, config_path, rc4
from harness.driver import DriverError
from harness.script_server import Scenario
from harness.waiting import wait_for

MAIN = "墨澜"
LOGIN = "登录"
ACCOUNT, PASSWORD = b"abc12345", b"Passw0rd"
KILLS = int(os.environ.get("MOLAN_SETTINGS_KILLS", "4"))
CLICKS_PER_DRIVER = 100000  # more than a round can use: the kill ends them


# What a finished click can leave: nothing remembered; remembered without
# automatic login; remembered with automatic login. 自动登录 is never 是
# without 记住密码, and the texts are remembered exactly when 记住密码 is 是.
WHOLE_VERSIONS = {
    config_bytes("否", "否"): "nothing remembered",
    config_bytes("是", "否", rc4(ACCOUNT), rc4(PASSWORD)): "remembered",
    config_bytes("是", "是", rc4(ACCOUNT), rc4(PASSWORD)): "remembered, automatic login",
}


def open_login_window(driver, client, before: bytes):
    driver.wait_window(MAIN, timeout_ms=30000)
    if "自动登录=是".encode("gbk") not in before:  # otherwise the start opens it by itself
        driver.click(MAIN, "超级按钮_登录")
    driver.wait_window(LOGIN, timeout_ms=30000)
    driver.set_text(LOGIN, "编辑框_账号", ACCOUNT.decode())
    driver.set_text(LOGIN, "编辑框_密码", PASSWORD.decode())


def click_in_a_loop(driver, box, errors):
    try:
        driver.click(LOGIN, box, wait=True, repeat=CLICKS_PER_DRIVER, timeout_ms=60000)
    except DriverError as e:  # the kill takes the window away mid-loop
        if "has gone" not in e.message and "not delivered" not in e.message and "no window" not in e.message:
            errors.append(e)


def kill_while_writing(driver, client, rng):
    """One round: the file's bytes after the kill, and whether a write was cut off."""
    path = config_path(client)
    before = path.read_bytes() if path.exists() else b""
    client.start()
    open_login_window(driver, client, before)
    errors = []
    clickers = [threading.Thread(target=click_in_a_loop, args=(driver, box, errors))
                for box in ("选择框_记住密码", "选择框_自动登录")]
    for t in clickers:
        t.start()
    # The clicks have begun once the file changes; then a random moment.
    start = path.stat().st_mtime_ns
    wait_for(lambda: path.stat().st_mtime_ns != start, timeout_s=30, interval_s=0.01, what="the first write")
    time.sleep(rng.uniform(0.0, 1.5))
    client.kill()
    for c in clickers:
        c.join(90)
    assert not errors, errors
    # A temporary file left beside it: the kill came in the middle of a write.
    return path.read_bytes(), path.with_name(path.name + ".tmp").exists()


@pytest.mark.time_limit(60 + 15 * KILLS)
def test_the_settings_file_is_always_a_whole_version_after_a_kill(driver, script_server, client, tmp_path):
    script_server.start(Scenario())  # an automatic login gets no reply
    seed = int(os.environ.get("MOLAN_SETTINGS_SEED", str(random.randrange(1 << 30))))
    rng = random.Random(seed)
    seen = {}
    cut_writes = 0
    t0 = time.monotonic()
    for round_ in range(KILLS):
        data, cut = kill_while_writing(driver, client, rng)
        assert data in WHOLE_VERSIONS, f"seed {seed}, kill {round_ + 1}: 配置.ini is not a whole version: {data!r}"
        seen[WHOLE_VERSIONS[data]] = seen.get(WHOLE_VERSIONS[data], 0) + 1
        cut_writes += cut
    print(f"\nsettings kills: {KILLS} in {time.monotonic() - t0:.0f} s (seed {seed}), {cut_writes} in the middle "
          f"of a write; versions found: {seen}")
