#!/usr/bin/env python3
"""Resource bounds of molan-server under cheap abuse, measured against a real
server process (use a Release build). Prints one line per scenario:

  gif-bomb     a ~600 KB GIF announcing 30000 x 30000 pixels, sent by a logged-in
               user: the answer, its time and the server's peak memory
  downloads    4 connections each pipelining 16 downloads of a 2 MB client
               without reading: the server's peak memory after 5 s
  partial      100 connections from 127.0.0.2 each sending 4 MB of a pack and
               stopping: memory held, and whether a user on 127.0.0.1 is served
  idle-flood   600 idle connections from 127.0.0.3: is a user on 127.0.0.1 served
  unauth       4 connections from 127.0.0.4 flooding recognitions without a login
               while a logged-in user sends 10: how many of hers were served
  left         a client sends 6 recognitions, reads 3 replies and closes:
               replies read and recognitions charged
  deadline     one large picture full of text: how long it holds a worker

usage: bounds.py --server BUILD/server/molan-server [--only NAME] [--option KEY=VALUE ...]
--option passes settings to the server (for a build that knows them), e.g.
--option pack-seconds=5. Memory is VmHWM/VmRSS from /proc.
"""
import argparse
import base64
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load import frame, pack, receive_pack  # noqa: E402


def gbk(text):
    return text.encode("gbk")


def status_of(reply):
    return reply.split(gbk("<||||>"))[3].decode("gbk", "replace")


def connect(port, source="127.0.0.1", timeout=120):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind((source, 0))
    s.settimeout(timeout)
    s.connect(("127.0.0.1", port))
    return s


def gif_bomb(side):
    """A valid GIF of side x side pixels of colour 0: LZW codes for runs of
    1, 2, 3, ... pixels, coded the way giflib's encoder does."""
    min_size, clear, eoi = 2, 4, 5
    out, acc, nbits = bytearray(), 0, 0
    width, max_code1, running = min_size + 1, 1 << (min_size + 1), eoi + 1

    def emit(code):
        nonlocal acc, nbits, width, max_code1
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
        if running >= max_code1 and code <= 4095:
            width += 1
            max_code1 = 1 << width

    emit(clear)
    remaining, longest = side * side, 1
    while remaining > 0:
        run = min(longest, remaining)
        emit(0 if run == 1 else eoi + run - 1)
        remaining -= run
        if remaining == 0:
            break
        if running >= 4095:
            emit(clear)
            running, width, max_code1, longest = eoi + 1, min_size + 1, 1 << (min_size + 1), 1
        else:
            running += 1
            longest = run + 1
    emit(eoi)
    if nbits:
        out.append(acc & 0xFF)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    head = b"GIF89a" + struct.pack("<HHBBB", side, side, 0x81, 0, 0) + bytes(12)
    image = b"\x2C" + struct.pack("<HHHHB", 0, 0, side, side, 0) + bytes([min_size])
    return head + image + blocks + b"\x00\x3B"


def payload(picture):
    return urllib.parse.quote(base64.b64encode(picture).decode(), safe="").encode()


class Server:
    def __init__(self, binary, options):
        self.work = tempfile.mkdtemp(prefix="molan-bounds-")
        self.binary = binary
        self.data = os.path.join(self.work, "data")
        self.log = open(os.path.join(self.work, "server.log"), "wb")
        args = [binary, "--data", self.data, "--port", "0", "--workers", "2", "--hash-ops", "1",
                "--hash-mem-kib", "64", "--personal-free", "0", "--public-free", "0"] + options
        env = dict(os.environ, OMP_THREAD_LIMIT="1")
        self.proc = subprocess.Popen(args, stderr=self.log, stdout=subprocess.DEVNULL, env=env)
        deadline = time.time() + 60
        while True:
            text = open(self.log.name, "rb").read().decode("utf-8", "replace")
            if "listening on" in text:
                self.port = int(text.split("listening on ")[1].split(":")[1].split()[0])
                break
            if self.proc.poll() is not None or time.time() > deadline:
                raise SystemExit("server did not start:\n" + text)
            time.sleep(0.1)

    def admin(self, *args):
        subprocess.run([self.binary, "admin", "--data", self.data, "--hash-ops", "1", "--hash-mem-kib", "64"] +
                       list(args), check=True, capture_output=True)

    def memory(self):
        fields = {}
        for line in open(f"/proc/{self.proc.pid}/status"):
            key, _, value = line.partition(":")
            fields[key] = value.strip()
        return int(fields["VmHWM"].split()[0]) // 1024, int(fields["VmRSS"].split()[0]) // 1024

    def balance(self, account):
        out = subprocess.run([self.binary, "admin", "--data", self.data, "list-accounts"], check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            if line.split()[:1] == [account]:
                return int(line.split()[1])
        return None

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(40)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.work, ignore_errors=True)


def login(port, account, source="127.0.0.1"):
    s = connect(port, source)
    s.sendall(pack(frame("登录", account.encode(), b"password1", b"F4CCB51A9")))
    assert status_of(receive_pack(s)) == "账号密码正确"
    return s


def gif_bomb_scenario(server):
    server.admin("create-account", "bomb0001", "password1", "100")
    picture = gif_bomb(30000)
    base_hwm, _ = server.memory()
    s = login(server.port, "bomb0001")
    started = time.time()
    s.sendall(pack(frame("通用文字识别_标准", payload(picture))))
    answer = status_of(receive_pack(s))
    took = time.time() - started
    hwm, _ = server.memory()
    return f"gif-bomb: {len(picture) // 1024} KB GIF of 30000x30000: '{answer}' in {took:.2f} s; " \
           f"peak memory {base_hwm} -> {hwm} MiB"


def downloads_scenario(server):
    client = os.path.join(server.work, "MoLan_9.9.9.9.exe")
    with open(client, "wb") as f:
        f.write(os.urandom(2 * 1024 * 1024))
    server.admin("publish", "9.9.9.9", client)
    base_hwm, _ = server.memory()
    sockets = []
    for _ in range(4):
        s = connect(server.port)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.sendall(b"".join(pack(frame("取新版本客户端")) for _ in range(16)))
        sockets.append(s)
    time.sleep(5)
    hwm, rss = server.memory()
    for s in sockets:
        s.close()
    return f"downloads: 4 connections x 16 pipelined 2 MB downloads, not reading: peak memory {base_hwm} -> " \
           f"{hwm} MiB (resident {rss} MiB after 5 s)"


def served(port, source="127.0.0.1"):
    try:
        s = connect(port, source, timeout=5)
        s.sendall(pack(frame("取公告")))
        ok = status_of(receive_pack(s)) == "开始发送公告文件"
        s.close()
        return ok
    except (OSError, ConnectionError):
        return False


def partial_scenario(server, wait):
    base_hwm, base_rss = server.memory()
    body = 0x3FFFFF
    chunk = struct.pack("<I", body) + os.urandom(body - 1)
    sockets = []
    for _ in range(100):
        try:
            s = connect(server.port, "127.0.0.2", timeout=10)
            s.sendall(chunk)
            sockets.append(s)
        except (OSError, ConnectionError):
            pass
    time.sleep(2)
    _, held = server.memory()
    time.sleep(wait)
    _, later = server.memory()
    user = served(server.port)
    for s in sockets:
        s.close()
    return f"partial: 100 x 4 MB partial packs from 127.0.0.2: resident {base_rss} -> {held} MiB after 2 s, " \
           f"{later} MiB after {wait + 2} s; a user on 127.0.0.1 served: {user}"


def idle_flood_scenario(server):
    sockets = []
    for _ in range(600):
        try:
            sockets.append(connect(server.port, "127.0.0.3", timeout=5))
        except OSError:
            break
    time.sleep(1)
    user = served(server.port)
    for s in sockets:
        s.close()
    return f"idle-flood: 600 idle connections from 127.0.0.3; a user on 127.0.0.1 served: {user}"


def unauth_scenario(server, picture):
    server.admin("create-account", "real0001", "password1", "1000")
    stop = threading.Event()
    request = pack(frame("通用文字识别_标准", payload(picture)))

    def flood():
        while not stop.is_set():
            try:
                s = connect(server.port, "127.0.0.4", timeout=10)
                s.sendall(request * 16)
                while not stop.is_set():
                    receive_pack(s)
                    s.sendall(request)
            except (OSError, ConnectionError):
                time.sleep(0.05)

    threads = [threading.Thread(target=flood, daemon=True) for _ in range(4)]
    for t in threads:
        t.start()
    time.sleep(1)
    user = login(server.port, "real0001")
    good = 0
    for _ in range(10):
        user.sendall(request)
        if is_result(status_of(receive_pack(user))):
            good += 1
    stop.set()
    return f"unauth: 4 connections flooding recognitions without a login; the logged-in user's 10: {good} served"


def is_result(status):
    return not status.startswith("服务器") and status != "余额不足"


def left_scenario(server, picture):
    server.admin("create-account", "gone0001", "password1", "1000")
    s = login(server.port, "gone0001")
    request = pack(frame("通用文字识别_高精度", payload(picture)))
    s.sendall(request * 6)
    statuses = [status_of(receive_pack(s)) for _ in range(3)]
    s.close()
    time.sleep(8)
    charged = (1000 - server.balance("gone0001")) // 6
    results = sum(1 for st in statuses if is_result(st))
    return f"left: 6 recognitions sent, {len(statuses)} replies read ({results} results), then closed: " \
           f"{charged} charged"


def deadline_scenario(server, picture):
    server.admin("create-account", "slow0001", "password1", "1000")
    s = login(server.port, "slow0001")
    started = time.time()
    s.sendall(pack(frame("通用文字识别_标准", payload(picture))))
    answer = status_of(receive_pack(s))
    took = time.time() - started
    shown = answer if not is_result(answer) else "a result"
    return f"deadline: a 4000x3000 picture of 55 text lines: {shown} after {took:.1f} s of a worker; " \
           f"balance {server.balance('slow0001')} of 1000"


def text_picture(path, width, height, lines):
    command = ["convert", "-size", f"{width}x{height}", "xc:white", "-font",
               "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "-pointsize", "24", "-fill", "black"]
    for i in range(lines):
        command += ["-annotate", f"+40+{60 + i * 50}", f"墨澜文字识别 line {i} The quick brown fox jumps"]
    subprocess.run(command + [path], check=True)
    return open(path, "rb").read()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--server", required=True)
    p.add_argument("--only", action="append", default=[])
    p.add_argument("--option", action="append", default=[], help="KEY=VALUE server setting")
    args = p.parse_args()
    options = []
    for o in args.option:
        key, _, value = o.partition("=")
        options += ["--" + key, value]
    work = tempfile.mkdtemp(prefix="molan-bounds-pictures-")
    picture = text_picture(os.path.join(work, "text.png"), 1280, 400, 6)
    big = text_picture(os.path.join(work, "big.png"), 4000, 3000, 55) if not args.only or "deadline" in args.only \
        else b""
    scenarios = {
        "gif-bomb": gif_bomb_scenario,
        "downloads": downloads_scenario,
        "partial": lambda s: partial_scenario(s, 8),
        "idle-flood": idle_flood_scenario,
        "unauth": lambda s: unauth_scenario(s, picture),
        "left": lambda s: left_scenario(s, picture),
        "deadline": lambda s: deadline_scenario(s, big),
    }
    for name, run in scenarios.items():
        if args.only and name not in args.only:
            continue
        server = Server(args.server, options)
        try:
            print(run(server), flush=True)
        except Exception as e:  # noqa: BLE001 - a scenario that breaks the server is a finding too
            print(f"{name}: failed: {e!r}", flush=True)
        finally:
            server.close()
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
