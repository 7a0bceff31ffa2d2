#!/usr/bin/env python3
"""Mixed load with bad input against a real molan-server on 127.0.0.1.

Starts the server (its own data folder, a free port), then at the same time:
  * CLIENTS well-behaved clients, each on one connection: registers its own
    account, logs in, then sends REQUESTS mixed requests (login, small
    recognitions of the four kinds, announcement, version, feedback), up to
    three at a time without waiting (pipelined), and checks every reply: the
    reply of the request in that place (order per connection), the status the
    request must get, none missing;
  * bad connections sending MALFORMED malformed packs and frames, each kind
    checked for what the protocol says: a bad pack header (flag bits, zero
    length, a length beyond the largest pack) closes the connection with no
    reply; a truncated pack is dropped with its connection; an undecipherable
    body, an unknown command or a wrong field count gets no reply and the
    connection keeps serving (the next good request is answered first);
    pictures that are not pictures, a bad payload and a decompression bomb
    get 服务器异常 with the reason.
The server's resident memory is sampled all along; at the end it must still
run, its peak (VmHWM) must stay under --max-rss-mib, and SIGTERM must stop it
cleanly. Prints the figures; exits non-zero on any failure. Bounded: every
read has a deadline and the whole run has --timeout seconds.

usage: mixed_load.py --server PATH [--clients 50] [--requests 200]
                     [--malformed 1000] [--bad-connections 10] [--max-rss-mib 1500]
"""
import argparse
import asyncio
import io
import os
import random
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import base64
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from load import frame, rc4  # noqa: E402  (the bench's frame and cipher helpers)

KINDS = ["通用文字识别_标准", "通用文字识别_标准含位置", "通用文字识别_高精度", "通用文字识别_高精度含位置"]
READ_SECONDS = 60  # one reply may wait behind every queued recognition


def gbk(text):
    return text.encode("gbk")


def pack(body, header=None):
    cipher = rc4(body)
    return (header if header is not None else struct.pack("<I", len(cipher))) + cipher


def prefix(command):
    return frame(command + "返回")


def payload(picture):
    return urllib.parse.quote_plus(base64.b64encode(picture).decode()).encode()


def text_picture():
    """A small picture of a short line of text, as a screenshot cut gives."""
    from PIL import Image, ImageDraw
    image = Image.new("L", (160, 40), 255)
    ImageDraw.Draw(image).text((8, 12), "OCR 2026 load", fill=0)
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def png_bomb(side=20000):
    """A PNG of side x side grey pixels, all zero: a few hundred KB that would
    decode to side * side bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    z = zlib.compressobj(9)
    row = bytes(side + 1)
    body = b"".join(z.compress(row) for _ in range(side)) + z.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", body) + chunk(b"IEND", b""))


class Failures(list):
    def add(self, what):
        if len(self) < 50:
            print("FAIL:", what, file=sys.stderr)
        self.append(what)


async def read_reply(reader):
    header = await asyncio.wait_for(reader.readexactly(4), READ_SECONDS)
    (word,) = struct.unpack("<I", header)
    if word >> 22:
        raise ValueError("reply pack with flag bits")
    return rc4(await asyncio.wait_for(reader.readexactly(word & 0x3FFFFF), READ_SECONDS))


def status_of(reply, command):
    rest = reply[len(prefix(command)):]
    return rest.split(gbk("<||||>"), 1)[0]


# --- well-behaved clients -------------------------------------------------

def client_plan(index, count, picture, rng):
    """(command, frame, check) of each request; check(reply) -> error or None."""
    name, password = b"load%04d" % index, b"loadpass%d" % index
    machine = b"%032X" % (0xA000 + index)

    def expect_status(command, *statuses):
        wanted = [gbk(s) for s in statuses]
        return lambda reply: None if status_of(reply, command) in wanted else \
            f"{command}: status {status_of(reply, command).decode('gbk', 'replace')!r}"

    def recognized(command):
        def check(reply):
            if b'"words_result' not in reply:
                return f"{command}: no result ({reply[len(prefix(command)):][:60].decode('gbk', 'replace')!r})"
            return None
        return check

    plan = [("注册账号", frame("注册账号", name, password, gbk("问题"), gbk("答案"), machine),
             expect_status("注册账号", "账号注册成功")),
            ("登录", frame("登录", name, password, machine), expect_status("登录", "账号密码正确"))]
    mix = ["login", "recognize", "recognize", "announcement", "version", "feedback"]
    for _ in range(count - len(plan)):
        pick = rng.choice(mix)
        if pick == "login":
            plan.append(("登录", frame("登录", name, password, machine), expect_status("登录", "账号密码正确")))
        elif pick == "recognize":
            kind = rng.choice(KINDS)
            plan.append((kind, frame(kind, payload(picture)), recognized(kind)))
        elif pick == "announcement":
            plan.append(("取公告", frame("取公告"), expect_status("取公告", "开始发送公告文件")))
        elif pick == "version":
            plan.append(("取推送版本号", frame("取推送版本号"), expect_status("取推送版本号", "客户端最新版本：1.0.0.2")))
        else:
            plan.append(("反馈留言", frame("反馈留言", gbk("负载测试留言 %d" % index)),
                         expect_status("反馈留言", "反馈留言已成功提交")))
    return plan


async def good_client(index, args, port, picture, failures, stats):
    rng = random.Random(index)
    plan = client_plan(index, args.requests, picture, rng)
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    try:
        # Register and log in first, then up to three requests in flight.
        sent = 0
        for i in range(len(plan)):
            limit = i + 1 if i < 2 else i + 3
            while sent < min(limit, len(plan)):
                writer.write(pack(plan[sent][1]))
                sent += 1
            await writer.drain()
            command, _, check = plan[i]
            try:
                reply = await read_reply(reader)
            except (asyncio.IncompleteReadError, asyncio.TimeoutError, ConnectionError) as e:
                failures.add(f"client {index}: request {i} ({command}) not answered: {type(e).__name__}")
                stats["lost"] += len(plan) - i
                return
            if not reply.startswith(prefix(command)):
                failures.add(f"client {index}: request {i} ({command}) answered out of order: "
                             f"{reply[:40].decode('gbk', 'replace')!r}")
                return
            if status_of(reply, command) == gbk("服务器网络繁忙"):
                stats["busy"] += 1
            elif (error := check(reply)):
                failures.add(f"client {index}: request {i}: {error}")
            stats["answered"] += 1
    finally:
        writer.close()


# --- bad connections ------------------------------------------------------

def bad_cases(bomb, rng):
    """(name, bytes to send, expectation). Expectations: 'closed' (the server
    closes without a reply), 'ignored' (no reply; the next good request is
    answered first), or ('exception', reason) after a login."""
    good = frame("登录", b"x", b"y", b"z")  # well formed: any reply proves the frame was read
    big = struct.pack("<I", 0x3FFFFF)
    cases = [
        ("flag bits", lambda: struct.pack("<I", (1 << 22) | 5) + b"hello", "closed"),
        ("all flag bits", lambda: struct.pack("<I", 0xFFC00010) + bytes(16), "closed"),
        ("zero length", lambda: struct.pack("<I", 0), "closed"),
        ("length beyond a pack", lambda: struct.pack("<I", 0x400000 + 12) + bytes(12), "closed"),
        ("truncated pack", lambda: big + rng.randbytes(rng.randint(0, 4096)), "truncated"),
        ("truncated header", lambda: b"\x10\x00", "truncated"),
        ("undecipherable body", lambda: struct.pack("<I", 64) + rng.randbytes(64), "ignored"),
        ("plain (not enciphered) frame", lambda: struct.pack("<I", len(good)) + good, "ignored"),
        ("unknown command", lambda: pack(frame("取余额", b"1")), "ignored"),
        ("wrong field count", lambda: pack(frame("登录", b"onlyone")), "ignored"),
        ("wrong tags", lambda: pack(gbk("青柯<||||>别的<||||>取公告<||||>")), "ignored"),
        ("no closing separator", lambda: pack(gbk("青柯<||||>墨澜<||||>取公告")), "ignored"),
        ("random picture bytes", lambda: pack(frame(rng.choice(KINDS), payload(rng.randbytes(200)))),
         ("exception", "服务器异常：无法识别的图片格式")),
        ("text as a picture", lambda: pack(frame(KINDS[0], payload(b"GIF89a but not really a picture"))),
         ("exception", "服务器异常")),
        ("bad percent-encoding", lambda: pack(frame(KINDS[1], b"%zz%41")), ("exception", "服务器异常")),
        ("bad base64", lambda: pack(frame(KINDS[2], b"QQ%3D%3D%3D")), ("exception", "服务器异常")),
        ("decompression bomb", lambda: pack(frame(KINDS[3], payload(bomb))),
         ("exception", "服务器异常：图片尺寸超出限制")),
    ]
    return cases


async def expect_closed(reader, failures, what):
    try:
        data = await asyncio.wait_for(reader.read(1), 10)
        if data:
            failures.add(f"{what}: a reply instead of the connection closing")
    except (asyncio.TimeoutError,):
        failures.add(f"{what}: connection not closed within 10 s")
    except ConnectionError:
        pass  # a reset is a close too


async def bad_worker(worker, args, port, cases, count, failures, stats):
    rng = random.Random(1000 + worker)
    account = (b"badu%04d" % worker, b"badpass%d" % worker, b"%032X" % (0xB000 + worker))
    done = 0
    while done < count:
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
        try:
            name, make, expect = rng.choice(cases)
            what = f"bad {worker}: {name}"
            if isinstance(expect, tuple):
                # Pictures are checked only after a login; the first use registers.
                writer.write(pack(frame("注册账号", account[0], account[1], gbk("问题"), gbk("答案"), account[2])))
                writer.write(pack(frame("登录", *account)))
                await read_reply(reader)
                login = await read_reply(reader)
                if status_of(login, "登录") != gbk("账号密码正确"):
                    failures.add(f"{what}: login refused: {status_of(login, '登录').decode('gbk', 'replace')}")
                    continue
            writer.write(make())
            await writer.drain()
            stats[name] = stats.get(name, 0) + 1
            done += 1
            if expect == "closed":
                await expect_closed(reader, failures, what)
            elif expect == "truncated":
                writer.close()  # the server drops the half pack with the connection
            elif expect == "ignored":
                writer.write(pack(frame("取公告")))
                reply = await read_reply(reader)
                if not reply.startswith(prefix("取公告")):
                    failures.add(f"{what}: answered: {reply[:40].decode('gbk', 'replace')!r}")
            else:
                reply = await read_reply(reader)
                kind_ok = any(reply.startswith(prefix(k)) for k in KINDS)
                status = reply.split(gbk("<||||>"))[3] if kind_ok else b""
                if not kind_ok or not status.startswith(gbk(expect[1])):
                    failures.add(f"{what}: {status.decode('gbk', 'replace')!r}, expected {expect[1]}")
        except (asyncio.IncompleteReadError, asyncio.TimeoutError, ConnectionError) as e:
            failures.add(f"bad {worker}: {type(e).__name__} where the server should have answered")
        finally:
            writer.close()


# --- the server -----------------------------------------------------------

class Server:
    def __init__(self, binary, work, args):
        notice = os.path.join(work, "notice.txt")
        with open(notice, "w", encoding="utf-8") as f:
            f.write("负载测试公告\n")
        client = os.path.join(work, "client.exe")
        with open(client, "wb") as f:
            f.write(os.urandom(4096))
        self.log_path = os.path.join(work, "server.log")
        # Fifty loopback clients are legitimate here: every connection of this
        # test comes from 127.0.0.1 (so the per-address connection and
        # registration limits must hold them all), each keeps up to three
        # requests in flight (the queues hold them all) and may send feedback
        # with any of its requests.
        options = ["--data", os.path.join(work, "data"), "--port", "0", "--workers", "2",
                   "--queue", str(args.clients * 3 + 16), "--account-queue", str(args.clients * 3 + 64),
                   "--max-per-address", str(args.clients + args.bad_connections + 16),
                   "--address-registrations", str(args.clients + args.bad_connections + 16),
                   "--connection-jobs", "4", "--hash-ops", "1", "--hash-mem-kib", "64",
                   "--feedback-per-hour", str(args.requests + 10),
                   "--personal-free", "1000000", "--public-free", "100000000", "--machine-limit", "3",
                   "--announcement", notice, "--client-version", "1.0.0.2", "--client-file", client]
        options += args.server_option
        env = dict(os.environ, OMP_THREAD_LIMIT="1")
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([binary] + options, stderr=self.log, env=env)
        self.port = None
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and self.proc.poll() is None:
            text = open(self.log_path, "rb").read().decode("utf-8", "replace")
            for line in text.splitlines():
                if "listening on" in line:
                    self.port = int(line.rsplit(":", 1)[1].split()[0])
            if self.port:
                break
            time.sleep(0.1)
        if not self.port:
            raise RuntimeError("molan-server did not start: " + open(self.log_path, "rb").read()[-2000:].decode())

    def rss_mib(self, key="VmRSS"):
        try:
            for line in open(f"/proc/{self.proc.pid}/status"):
                if line.startswith(key + ":"):
                    return int(line.split()[1]) / 1024
        except OSError:
            pass
        return 0.0

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return None


async def sample_memory(server, peak, stop):
    while not stop.is_set():
        peak[0] = max(peak[0], server.rss_mib())
        await asyncio.sleep(0.2)


async def run(args):
    picture = text_picture()
    bomb = png_bomb()
    failures = Failures()
    with tempfile.TemporaryDirectory(prefix="molan-load-") as work:
        server = Server(args.server, work, args)
        start_rss = server.rss_mib()
        peak = [start_rss]
        stop = asyncio.Event()
        sampler = asyncio.create_task(sample_memory(server, peak, stop))
        stats = {"answered": 0, "busy": 0, "lost": 0}
        bad_stats = {}
        cases = bad_cases(bomb, random.Random(7))
        per_bad = [args.malformed // args.bad_connections + (1 if i < args.malformed % args.bad_connections else 0)
                   for i in range(args.bad_connections)]
        t0 = time.monotonic()
        try:
            await asyncio.wait_for(asyncio.gather(
                *(good_client(i, args, server.port, picture, failures, stats) for i in range(args.clients)),
                *(bad_worker(w, args, server.port, cases, per_bad[w], failures, bad_stats)
                  for w in range(args.bad_connections))), args.timeout)
        except asyncio.TimeoutError:
            failures.add(f"the run took longer than {args.timeout} s")
        elapsed = time.monotonic() - t0
        stop.set()
        await sampler
        alive = server.proc.poll() is None
        hwm = server.rss_mib("VmHWM")
        end_rss = server.rss_mib()
        code = server.stop()
        if not alive:
            failures.add(f"molan-server died during the run (exit {server.proc.returncode})")
        elif code != 0:
            failures.add(f"molan-server did not stop cleanly on SIGTERM (exit {code})")
        peak_mib = max(peak[0], hwm)
        if peak_mib > args.max_rss_mib:
            failures.add(f"peak resident memory {peak_mib:.0f} MiB above {args.max_rss_mib} MiB")
        log = open(server.log_path, "rb").read().decode("utf-8", "replace")
        for marker in ("AddressSanitizer", "runtime error", "LeakSanitizer"):
            if marker in log:
                failures.add(f"the server log reports {marker}")

    wanted = args.clients * args.requests
    print(f"mixed load: {args.clients} clients x {args.requests} requests = {wanted}; answered "
          f"{stats['answered']} (busy {stats['busy']}), lost {stats['lost']}, in {elapsed:.1f} s "
          f"= {stats['answered'] / elapsed:.0f} requests/s")
    print(f"bad input: {sum(bad_stats.values())} malformed packs and frames on {args.bad_connections} "
          f"connections at a time: " + ", ".join(f"{k} {v}" for k, v in sorted(bad_stats.items())))
    print(f"server memory: {start_rss:.0f} MiB at start, peak {peak_mib:.0f} MiB, {end_rss:.0f} MiB at the end")
    if stats["answered"] != wanted:
        failures.add(f"{wanted - stats['answered']} well-formed requests not answered")
    print(f"{len(failures)} failures" if failures else "ok")
    return 1 if failures else 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--server", required=True, help="the molan-server binary")
    p.add_argument("--clients", type=int, default=50)
    p.add_argument("--requests", type=int, default=200)
    p.add_argument("--malformed", type=int, default=1000)
    p.add_argument("--bad-connections", type=int, default=10)
    p.add_argument("--max-rss-mib", type=float, default=1500)
    p.add_argument("--timeout", type=float, default=1200)
    p.add_argument("--server-option", action="append", default=[], help="one more server argument (repeatable)")
    args = p.parse_args()
    args.requests = max(args.requests, 2)
    sys.exit(asyncio.run(run(args)))


if __name__ == "__main__":
    main()
