"""A molan-server of the benchmark's own: started on a free port with a fresh
data folder and one account, stopped when the block ends."""
import contextlib
import re
import socket
import subprocess
import tempfile
import time
from pathlib import Path

from load import frame, pack, receive_pack

ACCOUNT, PASSWORD = "bench0000", "benchpass1"


@contextlib.contextmanager
def running_server(binary, options=()):
    """Yields (port, pid) of a running server; its stderr is kept in the data folder."""
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([binary, "admin", "--data", data, "create-account", ACCOUNT, PASSWORD, "100000"],
                       check=True, stdout=subprocess.DEVNULL)
        log = Path(data) / "server.log"
        proc = subprocess.Popen([binary, "--data", data, "--port", "0", "--personal-free", "1000000",
                                 "--public-free", "1000000", *options], stderr=log.open("wb"))
        try:
            for _ in range(600):
                found = re.search(r"listening on [0-9.]+:(\d+)", log.read_text(errors="replace"))
                if found:
                    break
                if proc.poll() is not None:
                    break
                time.sleep(0.1)
            if not found:
                raise SystemExit(f"{binary} did not start:\n{log.read_text(errors='replace')}")
            yield int(found.group(1)), proc.pid
        finally:
            proc.terminate()
            proc.wait()


def logged_in(port):
    """A connection to the server at `port` with the benchmark's account logged in."""
    sock = socket.create_connection(("127.0.0.1", port))
    sock.sendall(pack(frame("登录", ACCOUNT.encode(), PASSWORD.encode(), b"F4CCB51A9")))
    receive_pack(sock)
    return sock


def resident_mib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS"):
            return int(line.split()[1]) / 1024
    return 0.0
