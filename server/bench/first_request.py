#!/usr/bin/env python3
"""A server's memory at idle and the cost of its first 高精度 request: starts
molan-server (each --server given, in turn, on a free port of its own, with
a fresh data folder), prints its resident memory after start, after a 标准
request, and the time of three 高精度 requests of the same picture in a row
(the first loads PP-OCR's networks when they are loaded on first use) with
the memory after them.

usage: first_request.py --server BUILD/server/molan-server [--server OTHER ...] [--workers N]
"""
import argparse
import base64
import subprocess
import tempfile
import time
import urllib.parse
from pathlib import Path

from load import frame, pack, receive_pack
from own_server import logged_in, resident_mib, running_server

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def picture(work):
    path = Path(work) / "five-lines.png"
    command = ["convert", "-size", "800x200", "xc:white", "-font", FONT, "-pointsize", "16", "-fill", "black"]
    for i, text in enumerate(["欢迎使用墨澜文字识别服务，请选择图片。", "The quick brown fox jumps over the lazy dog.",
                              "订单号：SN20240630-0087，金额 1,299.00 元", "会议纪要：下周三上午九点在三楼会议室。",
                              "Version 2.3.1 (build 4512), 2023-12-01"]):
        command += ["-annotate", f"+20+{30 + i * 36}", text]
    subprocess.run(command + ["-type", "TrueColor", str(path)], check=True)
    return urllib.parse.quote_plus(base64.b64encode(path.read_bytes()).decode()).encode()


def measure(server, workers, payload):
    with running_server(server, ["--workers", str(workers)]) as (port, pid):
        time.sleep(2)
        print(f"{server}: {workers} worker(s)")
        print(f"  resident after start: {resident_mib(pid):.0f} MiB")
        sock = logged_in(port)
        for kind in ["标准"] + ["高精度"] * 3:
            t0 = time.monotonic()
            sock.sendall(pack(frame(f"通用文字识别_{kind}", payload)))
            receive_pack(sock)
            took = (time.monotonic() - t0) * 1000
            print(f"  {kind}: {took:6.0f} ms, resident after it {resident_mib(pid):.0f} MiB")
        sock.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", action="append", required=True)
    parser.add_argument("--workers", type=int, default=2)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        payload = picture(work)
        for server in args.server:
            measure(server, args.workers, payload)


if __name__ == "__main__":
    main()
