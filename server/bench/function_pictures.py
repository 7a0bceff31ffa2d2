"""Pictures with known content for the recognition functions, drawn with
PIL: tables (with and without ruling lines, merged and empty cells, 3-10
rows, on a 1280 × 720 screenshot), codes (QR codes with qrencode, barcodes
with zint) and handwriting-like lines (Kai and handwriting fonts, each
character jittered in place, size and angle)."""
import random
import subprocess
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
NAMES = ["张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强", "周杰", "吴霞", "徐明", "孙丽"]
CITIES = ["北京", "上海", "广州", "深圳", "杭州", "成都", "武汉", "南京", "西安", "重庆"]
WORDS = ["Report", "Alpha", "Server", "Invoice", "Total", "Pending", "Done", "Office", "Design", "Budget"]
ITEMS = ["办公用品", "差旅费用", "会议室", "打印纸", "显示器", "键盘鼠标", "培训课程", "软件授权"]
HEADERS = ["姓名", "城市", "金额", "日期", "状态", "编号", "项目", "数量", "备注", "部门"]


def cell_text(rng, column):
    kind = column % 6
    if kind == 0:
        return rng.choice(NAMES)
    if kind == 1:
        return rng.choice(CITIES + ITEMS)
    if kind == 2:
        return f"{rng.randint(1, 99999) / 100:,.2f}"
    if kind == 3:
        return f"2024-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}"
    if kind == 4:
        return rng.choice(WORDS) + (f" {rng.randint(1, 9)}" if rng.random() < 0.3 else "")
    return f"SN{rng.randint(1000, 9999)}"


def random_table(rng, ruled):
    """A table spec: cells (rows × cols texts), merges [(r, c, rs, cs)], drawing style."""
    rows, cols = rng.randint(3, 10), rng.randint(3, 6)
    cells = [[HEADERS[(c + rng.randint(0, 1) * 5) % len(HEADERS)] for c in range(cols)]]
    for _ in range(1, rows):
        cells.append([cell_text(rng, c) if rng.random() > 0.1 else "" for c in range(cols)])
    merges = []
    if rng.random() < 0.5:  # a header over two columns
        c = rng.randint(0, cols - 2)
        merges.append((0, c, 1, 2))
        cells[0][c + 1] = ""
    if ruled and rows >= 4 and rng.random() < 0.5:  # a first-column cell over two rows
        r = rng.randint(1, rows - 2)
        merges.append((r, 0, 2, 1))
        cells[r + 1][0] = ""
    return {
        "cells": cells, "merges": merges, "ruled": ruled,
        "size": rng.choice([14, 15, 16, 18]), "padding": rng.choice([8, 10, 14]) if ruled else rng.choice([14, 18, 24]),
        "line": rng.choice(["#000000", "#999999", "#cccccc"]), "stripes": not ruled and rng.random() < 0.5,
    }


def merge_at(spec, r, c):
    for m in spec["merges"]:
        if m[0] <= r < m[0] + m[2] and m[1] <= c < m[1] + m[3]:
            return m
    return None


def render_table(path, spec, size=(1280, 720)):
    """Draws the table below a title on a white screenshot; returns the
    expected cells [(row, col, row_span, col_span, words)] in reading order."""
    font = ImageFont.truetype(FONT, spec["size"])
    cells, pad = spec["cells"], spec["padding"]
    rows, cols = len(cells), len(cells[0])
    widths = [2 * spec["size"]] * cols
    for r in range(rows):
        for c in range(cols):
            m = merge_at(spec, r, c)
            if not (m and m[3] > 1):
                widths[c] = max(widths[c], int(font.getlength(cells[r][c])))
    row_height = int(spec["size"] * 1.5) + pad
    left, top = 40, 60 + 2 * spec["size"]
    xs = [left]
    for w in widths:
        xs.append(xs[-1] + w + 2 * pad)
    ys = [top + r * row_height for r in range(rows + 1)]
    image = Image.new("RGB", size, "white")
    draw = ImageDraw.Draw(image)
    draw.text((left, 40), "数据汇总表 Summary", font=font, fill="black")
    if spec.get("stripes"):
        for r in range(1, rows, 2):
            draw.rectangle([xs[0], ys[r], xs[-1], ys[r + 1]], fill="#eef2f7")
    expected = []
    for r in range(rows):
        for c in range(cols):
            m = merge_at(spec, r, c)
            if m and (m[0], m[1]) != (r, c):
                continue
            rs, cs = (m[2], m[3]) if m else (1, 1)
            text = cells[r][c]
            expected.append((r, c, rs, cs, text))
            if not text:
                continue
            width = font.getlength(text)
            x = (xs[c] + xs[c + cs] - width) / 2 if cs > 1 else xs[c] + pad
            y = (ys[r] + ys[r + rs]) / 2
            draw.text((x, y), text, font=font, fill="black", anchor="lm")
    if spec["ruled"]:
        colour = spec["line"]
        for r in range(rows + 1):
            for c in range(cols):
                inside = 0 < r < rows and merge_at(spec, r - 1, c) and merge_at(spec, r - 1, c) == merge_at(spec, r, c)
                if not inside:
                    draw.line([xs[c], ys[r], xs[c + 1], ys[r]], fill=colour)
        for c in range(cols + 1):
            for r in range(rows):
                inside = 0 < c < cols and merge_at(spec, r, c - 1) and merge_at(spec, r, c - 1) == merge_at(spec, r, c)
                if not inside:
                    draw.line([xs[c], ys[r], xs[c], ys[r + 1]], fill=colour)
    if xs[-1] > size[0] or ys[-1] > size[1]:
        return None
    image.save(path)
    return expected


def big_table(path):
    """A table that fills a 1280 × 720 screenshot: 10 rows × 6 columns at 18 px, ruled."""
    rng = random.Random(720)
    spec = random_table(rng, True)
    spec.update(size=18, padding=14, line="#888888", merges=[])
    spec["cells"] = [[HEADERS[c] for c in range(6)]] + [[cell_text(rng, c) or "-" for c in range(6)] for _ in range(9)]
    return render_table(path, spec)


CODES = [
    # (zint barcode number or "qr", data, expected type, expected text)
    ("qr", "https://molan.example.com/get?id=42", "QR_CODE", "https://molan.example.com/get?id=42"),
    ("qr", "墨澜文字识别 OCR 服务", "QR_CODE", "墨澜文字识别 OCR 服务"),
    ("58", "WIFI:S:molan;T:WPA;P:secret123;;", "QR_CODE", "WIFI:S:molan;T:WPA;P:secret123;;"),
    ("13", "690123456789", "EAN_13", "6901234567892"),
    ("13", "1234567", "EAN_8", "12345670"),
    ("34", "03600029145", "UPC_A", "036000291452"),
    ("20", "MOLAN-2024/06", "CODE_128", "MOLAN-2024/06"),
    ("8", "ABC-123", "CODE_39", "ABC-123"),
    ("3", "12345678", "ITF", "12345678"),
    ("71", "Data Matrix 01", "DATA_MATRIX", "Data Matrix 01"),
    ("55", "PDF417 text", "PDF_417", "PDF417 text"),
]


def render_code(path, code, scale):
    """One code at `scale` pixels a module, on a white 640 × 480 picture."""
    barcode, data = code[0], code[1]
    raw = Path(str(path) + ".raw.png")
    if barcode == "qr":
        subprocess.run(["qrencode", "-s", str(scale), "-m", "4", "-o", str(raw), data], check=True)
    else:
        subprocess.run(["zint", f"--barcode={barcode}", f"--scale={scale / 2}", "-o", str(raw), f"--data={data}"],
                       check=True, stdout=subprocess.DEVNULL)
    canvas = Image.new("RGB", (640, 480), "white")
    part = Image.open(raw).convert("RGBA")  # zint may leave the ground transparent
    part.thumbnail((600, 440))
    canvas.paste(part, (20, 20), part)
    canvas.save(path)
    raw.unlink()


HANDWRITING_FONTS = [
    ("Kai", "/usr/share/fonts/truetype/arphic/ukai.ttc"),
    ("Seto", "/usr/share/fonts/truetype/seto/setofont.ttf"),
]
HANDWRITING_LINES = [
    "今天天气很好，我们去公园散步。",
    "明天上午十点开会，请准时参加。",
    "学习中文需要每天坚持练习写字。",
    "这本书我已经看完了，写得很好。",
    "电话号码是一三八零零一三八零零。",
    "周末和朋友一起去看电影吃饭。",
    "请把文件放在桌子上，谢谢。",
    "春天来了，花都开了，很漂亮。",
]


def render_handwriting(path, font_path, lines, size=30, seed=0):
    """Lines written character by character, each moved, scaled and turned a
    little, in a pen-like dark blue on off-white paper."""
    rng = random.Random(seed)
    image = Image.new("RGB", (1280, 90 + len(lines) * int(size * 2.2)), "#fbf8f0")
    for i, line in enumerate(lines):
        x, base = 40.0, 60 + i * size * 2.2
        for ch in line:
            s = int(size * rng.uniform(0.88, 1.12))
            font = ImageFont.truetype(font_path, s)
            glyph = Image.new("L", (s * 2, s * 2), 0)
            ImageDraw.Draw(glyph).text((s // 2, s // 2), ch, font=font, fill=255)
            glyph = glyph.rotate(rng.uniform(-6, 6), resample=Image.BICUBIC)
            ink = Image.new("RGB", glyph.size, rng.choice(["#1a237e", "#202040", "#263238"]))
            image.paste(ink, (int(x - s // 2), int(base - s + rng.uniform(-3, 3) - s // 2)), glyph)
            x += font.getlength(ch) * rng.uniform(0.95, 1.1)
    image.save(path)
