"""The update journey against the real server: molan-server publishes the newer
build (FileVersion 1.1.x.x) with `admin publish`; the 1.0 client offers it,
downloads it beside itself, starts it and ends; the new client offers to delete
the old copy. Prints the time from OK to the new client and the old client's
peak memory during the download:

    /usr/bin/python3 -m pytest tests/e2e/test_update_journey.py -s
"""
import shutil
import threading
import time

import pytest

from harness import molan_server as server
from harness import paths
from harness.waiting import wait_for
from test_update import MAIN, OLD_COPY_QUESTION, UPDATE, client_pids, expect_box, started_clients  # noqa: F401

NEW_NAME = "MoLan_1.1.exe"


@pytest.fixture
def update_server(port_lock, tmp_path):
    exe = server.executable()
    next_exe = paths.find_output(paths.win_build(), "MoLanTestNext.exe")
    if next_exe is None:
        pytest.skip("MoLanTestNext.exe is not built; run scripts/build")
    data = tmp_path / "server-data"
    published = tmp_path / "release" / NEW_NAME
    published.parent.mkdir()
    shutil.copy2(next_exe, published)
    done = server.admin(exe, data, "publish", "1.1.0.0", published, check=False, text=True)
    assert done.returncode == 0, done.stderr
    with server.serving(exe, data, tmp_path / "server.log"):
        yield published.read_bytes()


def peak_rss_kib(pid: int):
    """The process's peak resident size (VmHWM), or None once it has gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


class PeakWatch:
    """Samples a process's peak resident size until it ends."""

    def __init__(self, pid: int):
        self.pid = pid
        self.peak = peak_rss_kib(pid) or 0
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while (value := peak_rss_kib(self.pid)) is not None:
            self.peak = max(self.peak, value)
            time.sleep(0.02)


@pytest.mark.time_limit(300)
def test_update_from_molan_server_starts_the_new_client(driver, client, update_server, started_clients):
    published = update_server
    client.start()
    driver.wait_window(MAIN)
    expect_box(driver, "当前版本：1.0，最新可供更新版本：1.1.0.0，确定更新请点击“确认”，不更新点击“取消”",
               "可选更新", "question", timeout_ms=30000)
    (old_pid,) = [p for p in client_pids(client.run_dir) if peak_rss_kib(p)]
    before_kib = peak_rss_kib(old_pid)
    watch = PeakWatch(old_pid)
    pressed = time.monotonic()
    driver.msgbox_press("1")
    assert client.wait_exit(120) == 0
    watch.thread.join(5)
    new_path = client.run_dir / NEW_NAME
    assert new_path.read_bytes() == published

    expect_box(driver, OLD_COPY_QUESTION.format(own=NEW_NAME, old="MoLan.exe"), "是否删除旧版本程序", "question",
               timeout_ms=60000)
    question_s = time.monotonic() - pressed
    driver.msgbox_press("1")
    driver.wait_window(MAIN, timeout_ms=30000)
    window_s = time.monotonic() - pressed
    wait_for(lambda: not (client.run_dir / "MoLan.exe").exists(), what="the old copy's deletion")
    assert driver.no_message_box()  # 1.1 is what the server pushes: nothing more to offer
    driver.wait_gone(UPDATE, timeout_ms=2000)
    print(f"\nupdate of a {len(published) / 1e6:.2f} MB client through molan-server: "
          f"OK -> new client's old-copy question {question_s:.2f} s, OK -> new main window {window_s:.2f} s; "
          f"old client's peak resident size {before_kib / 1024:.1f} MB before OK, {watch.peak / 1024:.1f} MB at most "
          f"during the download")
    driver.close(MAIN)
    wait_for(lambda: not client_pids(client.run_dir), timeout_s=30, what="the new client's end")
