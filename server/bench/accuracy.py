#!/usr/bin/env python3
"""标准 against 高精度 on screenshots with known text: renders pictures of a
set of 40 Chinese, English and mixed lines (dates, numbers, punctuation,
file names) at 11, 13, 16 and 24 px, ten lines to a 1280 × 720 picture, plus
harder pictures (grey text on colour, a noisy photo-like background, two
columns); recognises each through a running molan-server with both kinds in
the same run and prints, per picture group and kind, the character accuracy
(1 - edit distance / length, blanks ignored) and the time per picture; with
--pid, the server's resident memory at the end.

With --set, the recognition functions instead (function_pictures.py draws
the pictures): `tables` scores 表格文字识别_高精度 cell by cell (place, spans
and words exact) on random tables of 3-10 rows with and without ruling lines
and times a table filling 1280 × 720; `codes` reads QR codes and barcodes
with 二维码识别_标准; `digits` scores 数字识别_标准 on lines of numbers;
`handwriting` compares 标准, 高精度 and 手写文字识别_高精度 on
handwriting-like lines (Kai and Seto fonts, jittered).

usage: accuracy.py PORT [--pid PID] [--sizes 11,13,16,24] [--keep DIR]
       accuracy.py PORT --set tables|codes|digits|handwriting [--count N] [--keep DIR]
       (account bench0000 / benchpass1 must exist, as run_bench.sh makes it)
"""
import argparse
import base64
import json
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

import function_pictures as fp
from load import frame, pack, receive_pack

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LINES = [
    # Chinese
    "欢迎使用墨澜文字识别服务，请选择图片后点击识别。",
    "识别结果可以复制到剪贴板，也可以导出为文本文件。",
    "每日免费识别次数用完后，将从余额中扣除眼泪。",
    "会议纪要：下周三上午九点在三楼会议室讨论预算。",
    "请在截止日期前提交申请表，逾期将不予受理。",
    "系统检测到新版本，是否立即下载并安装更新？",
    "网络连接已断开，正在尝试重新连接服务器……",
    "本产品支持简体中文、英文以及中英文混合识别。",
    "账号密码正确，正在加载您的个人设置与历史记录。",
    "温馨提示：图片越清晰，识别的准确率就越高。",
    "北京市海淀区中关村大街二十七号，邮编一零零零八零",
    "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。",
    # English
    "The quick brown fox jumps over the lazy dog.",
    "Please save your work before closing the window.",
    "Connection timed out after 30 seconds; retrying now.",
    "Settings have been restored to their default values.",
    "Click Export to write the results to a text file.",
    "Your balance is low: top up to keep recognising.",
    "Error 404: the requested page could not be found.",
    "Meeting moved to Thursday, 3:30 PM in Room B-214.",
    "Total: $1,284.50 (including 13% VAT and shipping)",
    "Press Ctrl+Shift+S to take a screenshot of a region.",
    # Mixed: dates, numbers, punctuation, file names
    "2024年6月30日 星期日 14:25:07",
    "文件 report_2024-06-30.pdf 已保存到 D:\\Documents",
    "订单号：SN20240630-0087，金额 ¥1,299.00 元",
    "版本 v2.3.1 (build 4512) 发布于 2023-12-01",
    "下载速度 12.5 MB/s，剩余时间约 3 分 20 秒",
    "请访问 https://example.com/help 获取帮助",
    "联系电话：010-62345678 转 8021，传真同号",
    "CPU 使用率 87%，内存 6.2 GB / 16 GB",
    "已选择 3 张图片：IMG_0012.JPG、IMG_0013.JPG、scan.png",
    "错误代码 0x80070005：拒绝访问（Access Denied）",
    "第 12 页，共 48 页 | 字数统计：15,326",
    "温度 23.5°C，湿度 64%，空气质量指数 AQI 42",
    "用户名 molan_user01 登录于 192.168.1.20",
    "配置文件 config.ini 第 27 行：timeout = 30",
    "《墨澜使用手册》第 3 章 \"快速入门\" 更新于 5/20",
    "会员到期时间：2025-01-15 23:59:59（剩余 199 天）",
    "Python 3.11、GCC 12.2 与 CMake 3.25 均已安装",
    "提示：按 Enter 确认，按 Esc 取消 (Tab 切换焦点)",
]
SIZES = [11, 13, 16, 24]


def render_screen(path, lines, size, fg="black", bg="white", extra=()):
    """A 1280 × 720 screenshot: a title bar, then the lines left-aligned."""
    step = max(int(size * 2.4), 40) if size >= 20 else int(size * 2.6) + 8
    command = ["convert", "-size", "1280x720", f"xc:{bg}", *extra,
               "-fill", "#2d6cdf", "-draw", "rectangle 0,0 1280,28",
               "-font", FONT, "-pointsize", str(size), "-fill", fg]
    for i, text in enumerate(lines):
        command += ["-annotate", f"+40+{70 + i * step}", text.replace("\\", "\\\\")]
    subprocess.run(command + ["-type", "TrueColor", str(path)], check=True)


def render_columns(path, left, right, size):
    """Two columns of text side by side, as on a page."""
    command = ["convert", "-size", "1280x720", "xc:white", "-font", FONT, "-pointsize", str(size), "-fill", "black"]
    for i, text in enumerate(left):
        command += ["-annotate", f"+40+{80 + i * size * 2}", text]
    for i, text in enumerate(right):
        command += ["-annotate", f"+680+{80 + i * size * 2}", text]
    subprocess.run(command + ["-type", "TrueColor", str(path)], check=True)


def pictures(work, sizes):
    """(group, path, text in reading order) for every picture of the set."""
    out = []
    for size in sizes:
        for part in range(0, len(LINES), 10):
            path = Path(work) / f"text{size}-{part}.png"
            render_screen(path, LINES[part:part + 10], size)
            out.append((f"{size:2d} px", path, LINES[part:part + 10]))
    hard = LINES[0:3] + LINES[12:15] + LINES[22:26]
    path = Path(work) / "grey-on-colour.png"
    render_screen(path, hard, 16, fg="#6b6b6b", bg="#cfe3f7")
    out.append(("grey on colour 16 px", path, hard))
    path = Path(work) / "noisy.jpg"  # a photo: JPEG, as a PNG of noise exceeds the 4 MiB pack
    render_screen(path, hard, 16, bg="#d8c8a8",
                  extra=("-seed", "7", "-attenuate", "0.6", "+noise", "Gaussian", "-blur", "0x0.6"))
    out.append(("noisy photo-like 16 px", path, hard))
    left, right = LINES[0:6], LINES[12:18]
    path = Path(work) / "two-columns.png"
    render_columns(path, [t[:20] for t in left], [t[:26] for t in right], 16)
    out.append(("two columns 16 px", path, [t[:20] for t in left] + [t[:26] for t in right]))
    return out


def lines_of(reply: bytes):
    start = reply.index(b"{")
    end = reply.rindex(b"}") + 1
    result = json.loads(reply[start:end].decode("utf-8", "replace"))
    return [w["words"] for w in result["words_result"]]


def distance(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (ca != cb))
    return row[-1]


def squeeze(text):
    return "".join(text.split())


def ask(sock, command, path):
    """Sends the picture with `command`; the reply's JSON (None for a status) and the seconds taken."""
    payload = urllib.parse.quote_plus(base64.b64encode(Path(path).read_bytes()).decode()).encode()
    t0 = time.monotonic()
    sock.sendall(pack(frame(command, payload)))
    reply = receive_pack(sock)
    took = time.monotonic() - t0
    if b"{" not in reply:
        return None, took
    return json.loads(reply[reply.index(b"{"):reply.rindex(b"}") + 1].decode("utf-8", "replace")), took


def spread(times):
    times = sorted(times)
    return f"min {times[0] * 1000:.0f} ms, median {times[len(times) // 2] * 1000:.0f} ms"


def score_tables(sock, work, count, show=False):
    rng = __import__("random").Random(2024)
    totals = {}
    for i in range(count):
        ruled = i % 2 == 0
        spec = fp.random_table(rng, ruled)
        path = Path(work) / f"table{i}.png"
        expected = fp.render_table(path, spec)
        if expected is None:
            continue
        result, took = ask(sock, "表格文字识别_高精度", path)
        tables = (result or {}).get("tables_result", [])
        got = {}
        if tables:
            best = max(tables, key=lambda t: len(t["cells"]))
            got = {(c["row"], c["col"], c["row_span"], c["col_span"]): c["words"] for c in best["cells"]}
        group = ("ruled" if ruled else "no lines") + (", merged" if spec["merges"] else "")
        entry = totals.setdefault(group, [0, 0, 0, 0, []])
        for r, c, rs, cs, words in expected:
            entry[0] += 1
            found = got.get((r, c, rs, cs))
            entry[1] += found == words
            entry[2] += found is not None and squeeze(found) == squeeze(words)
            if show and found != words:
                print(f"  {path.name} ({group}) cell {r},{c} {rs}x{cs}: {words!r} read {found!r}")
        entry[3] += 1
        entry[4].append(took)
    print(f"{'tables':<18} {'pictures':>8} {'cells':>6} {'exact':>7} {'blanks aside':>13}   time")
    all_cells = all_exact = 0
    for group, (cells, exact, loose, pictures, times) in sorted(totals.items()):
        all_cells, all_exact = all_cells + cells, all_exact + exact
        print(f"{group:<18} {pictures:8d} {cells:6d} {exact / cells:7.3f} {loose / cells:13.3f}   {spread(times)}")
    for ruled in ("ruled", "no lines"):
        cells = sum(v[0] for g, v in totals.items() if g.startswith(ruled))
        exact = sum(v[1] for g, v in totals.items() if g.startswith(ruled))
        if cells:
            print(f"{ruled + ', all':<18} {'':8} {cells:6d} {exact / cells:7.3f}")
    path = Path(work) / "table-1280x720.png"
    expected = fp.big_table(path)
    times, exact = [], 0
    for _ in range(5):
        result, took = ask(sock, "表格文字识别_高精度", path)
        times.append(took)
        cells = {(c["row"], c["col"]): c["words"] for c in (result or {}).get("tables_result", [{}])[0].get("cells", [])}
        exact = sum(cells.get((r, c)) == w for r, c, _, _, w in expected)
    print(f"1280 x 720 table of 10 x 6 cells, 5 runs: {spread(times)}; {exact}/{len(expected)} cells exact")


def score_codes(sock, work):
    read = total = 0
    for scale in (2, 4):
        for i, code in enumerate(fp.CODES):
            path = Path(work) / f"code{i}-{scale}.png"
            fp.render_code(path, code, scale)
            result, _ = ask(sock, "二维码识别_标准", path)
            codes = (result or {}).get("codes_result", [])
            ok = len(codes) == 1 and codes[0]["type"] == code[2] and codes[0]["text"] == code[3]
            read, total = read + ok, total + 1
            if not ok:
                print(f"  not read: {code[2]} {code[3]!r} at {scale} px a module: {codes}")
    print(f"codes read exactly (type and text): {read}/{total} = {read / total:.3f}")


DIGIT_LINES = ["2024-05-17 13:45:09", "+12.5% / 3,400", "¥1,299.00", "010-62345678", "1/2 + 3/4",
               "3.14159 2.71828", "98.6% 12:30", "-42 +17 0.001", "2,147,483,647", "192.168.1.20"]


def score_digits(sock, work):
    for size in (13, 16, 24):
        path = Path(work) / f"digits{size}.png"
        render_screen(path, DIGIT_LINES, size)
        result, took = ask(sock, "数字识别_标准", path)
        got = squeeze("".join(w["words"] for w in (result or {}).get("words_result", [])))
        truth = squeeze("".join(DIGIT_LINES))
        print(f"digits {size:2d} px: accuracy {1 - distance(got, truth) / len(truth):.3f}, {took * 1000:.0f} ms")


def score_handwriting(sock, work, count):
    commands = ["通用文字识别_标准", "通用文字识别_高精度", "手写文字识别_高精度"]
    print(f"{'handwriting-like':<18} " + " ".join(f"{c:>22}" for c in commands))
    for name, font in fp.HANDWRITING_FONTS:
        errors, length = [0] * len(commands), 0
        for i in range(count):
            lines = fp.HANDWRITING_LINES[(i * 4) % 8:(i * 4) % 8 + 4]
            path = Path(work) / f"hand-{name}-{i}.png"
            fp.render_handwriting(path, font, lines, seed=i)
            truth = squeeze("".join(lines))
            length += len(truth)
            for k, command in enumerate(commands):
                result, _ = ask(sock, command, path)
                got = squeeze("".join(w["words"] for w in (result or {}).get("words_result", [])))
                errors[k] += distance(got, truth)
        print(f"{name:<18} " + " ".join(f"{1 - e / length:22.3f}" for e in errors))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--pid", type=int)
    parser.add_argument("--sizes", default=",".join(map(str, SIZES)))
    parser.add_argument("--keep", help="folder to keep the pictures in")
    parser.add_argument("--show", action="store_true", help="print each reply's lines that differ from the truth")
    parser.add_argument("--set", choices=["text", "tables", "codes", "digits", "handwriting"], default="text")
    parser.add_argument("--count", type=int, default=40, help="tables (or handwriting pictures per font) to score")
    args = parser.parse_args()
    scratch = None if args.keep else tempfile.TemporaryDirectory()  # removed when main returns
    work = args.keep or scratch.name
    Path(work).mkdir(parents=True, exist_ok=True)
    if args.set != "text":
        sock = socket.create_connection(("127.0.0.1", args.port))
        sock.sendall(pack(frame("登录", b"bench0000", b"benchpass1", b"F4CCB51A9")))
        receive_pack(sock)
        if args.set == "tables":
            score_tables(sock, work, args.count, args.show)
        elif args.set == "codes":
            score_codes(sock, work)
        elif args.set == "digits":
            score_digits(sock, work)
        else:
            score_handwriting(sock, work, max(1, args.count // 20))
        return
    rendered = pictures(work, [int(s) for s in args.sizes.split(",")])
    sock = socket.create_connection(("127.0.0.1", args.port))
    sock.sendall(pack(frame("登录", b"bench0000", b"benchpass1", b"F4CCB51A9")))
    receive_pack(sock)
    groups = {}
    for group, path, truth_lines in rendered:
        payload = urllib.parse.quote_plus(base64.b64encode(path.read_bytes()).decode()).encode()
        truth = squeeze("".join(truth_lines))
        for kind in ("标准", "高精度"):
            t0 = time.monotonic()
            sock.sendall(pack(frame(f"通用文字识别_{kind}", payload)))
            reply = receive_pack(sock)
            took = time.monotonic() - t0
            got_lines = lines_of(reply)
            got = squeeze("".join(got_lines))
            if args.show and got != truth:
                wanted = {squeeze(t) for t in truth_lines}
                for line in got_lines:
                    if squeeze(line) not in wanted:
                        print(f"{group} {kind}: {line}")
            entry = groups.setdefault((group, kind), [0, 0, 0.0, 0])
            entry[0] += distance(got, truth)
            entry[1] += len(truth)
            entry[2] += took
            entry[3] += 1
    print(f"{'pictures':<24} {'标准 accuracy':>12} {'time':>8}   {'高精度 accuracy':>12} {'time':>8}")
    for group in dict.fromkeys(g for g, _ in groups):
        cells = []
        for kind in ("标准", "高精度"):
            errors, length, seconds, count = groups[(group, kind)]
            cells.append(f"{1 - errors / length:12.3f} {seconds / count * 1000:6.0f} ms")
        print(f"{group:<24} {cells[0]}   {cells[1]}")
    if args.pid:
        for line in Path(f"/proc/{args.pid}/status").read_text().splitlines():
            if line.startswith(("VmRSS", "VmHWM")):
                print(f"server {line.split()[0]} {int(line.split()[1]) / 1024:.0f} MiB")


if __name__ == "__main__":
    main()
