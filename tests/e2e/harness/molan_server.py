"""The reference server, molan-server, for the journeys against the real
thing: its admin commands on a data folder of the test's own, and the server
itself on the client's port for the length of a `with` block."""
import contextlib
import subprocess
import time
from pathlib import Path

import pytest

from . import paths
from .script_server import CLIENT_PORT

START_TIMEOUT_S = 60  # a first start creates the database
STOP_TIMEOUT_S = 40


def executable() -> Path:
    """The built molan-server; skips the test when there is none."""
    exe = paths.find_output(paths.native_build(), "molan-server")
    if exe is None:
        pytest.skip("molan-server is not built; run scripts/build")
    return exe


def admin(exe: Path, data: Path, *args, check: bool = True, text: bool = False) -> subprocess.CompletedProcess:
    """`molan-server admin --data DATA ARGS...` with its output captured."""
    return subprocess.run([exe, "admin", "--data", data, *args], check=check, capture_output=True, text=text)


@contextlib.contextmanager
def serving(exe: Path, data: Path, log: Path, *options):
    """molan-server on the client's port with this data folder and further
    options, its log (standard error) written to `log`; the block runs once it
    says it is listening, and the server is stopped when the block ends."""
    with open(log, "wb") as err:  # the server keeps its own copy of the handle
        process = subprocess.Popen([exe, "--data", data, "--port", str(CLIENT_PORT), *options],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
    try:
        deadline = time.monotonic() + START_TIMEOUT_S
        while b"listening" not in log.read_bytes():
            assert process.poll() is None, log.read_text(errors="replace")
            assert time.monotonic() < deadline, "molan-server did not start"
            time.sleep(0.1)
        yield process
    finally:
        process.terminate()
        process.wait(STOP_TIMEOUT_S)
