"""The pictures of the per-kind benchmark (kinds.py): one kind of real-world
screenshot each (typefaces, colours and backgrounds, dark mode, JPEG, blur,
rotation, mixed sizes, two columns, Latin text with blanks, punctuation of
both widths), rendered with ImageMagick and fonts from Debian's packages
(fonts-noto-cjk, fonts-arphic-uming, fonts-arphic-ukai, fonts-wqy-zenhei,
fonts-wqy-microhei, fonts-seto), several sizes, text of its own.

Two parts with different lines and different random draws: "tune", which
tuning may look at, and "held", which no tuning decision may (kinds.py shows
the differences of the tuning part only)."""
import random
import re
import subprocess
from pathlib import Path

from kinds_text import HELD, TUNE

HEI, SONG, KAI = "Noto-Sans-CJK-SC", "Noto-Serif-CJK-SC", "AR-PL-UKai-CN"
HEI2, SONG2, ROUNDED = "WenQuanYi-Zen-Hei", "AR-PL-UMing-CN", "SetoFont"
FONT_FILES = {ROUNDED: "/usr/share/fonts/truetype/seto/setofont.ttf"}
PICTURES_PER_KIND = {"tune": 4, "held": 2}


def _covered(font, text):
    """The characters of `text` the font draws (some fonts map characters to
    empty glyphs, so this looks at the ink), or None for 'all'."""
    if font not in FONT_FILES:
        return None
    from PIL import ImageFont
    face = ImageFont.truetype(FONT_FILES[font], 32)
    covered = set()
    for c in set(text):
        box = face.getbbox(c)
        if c == " " or (box and box[2] > box[0] and box[3] > box[1]):
            covered.add(ord(c))
    return covered


class Canvas:
    """An ImageMagick command drawing lines on a background."""

    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.args = ["convert", "-size", f"{width}x{height}", *background]

    def text(self, font, size, colour, x, y, line):
        self.args += ["-font", font, "-pointsize", str(size), "-fill", colour,
                      "-annotate", f"+{x}+{y}", line.replace("\\", "\\\\")]

    def save(self, path, after=()):
        subprocess.run(self.args + [*after, "-type", "TrueColor", str(path)], check=True)


def _lines_block(canvas, rng, lines, font, sizes, colour, x=40, top=60):
    size = rng.choice(sizes)
    for i, line in enumerate(lines):
        canvas.text(font, size, colour, x, top + int(i * size * 2.2), line)


def _plain(font, sizes, colour="black", background=("xc:white",), after=(), ext="png", width=1280, height=720):
    def draw(rng, lines, path):
        canvas = Canvas(width, height, background)
        _lines_block(canvas, rng, lines, font, sizes, colour)
        canvas.save(path.with_suffix("." + ext), after)
        return path.with_suffix("." + ext), lines
    return draw


def _mixed_sizes(rng, lines, path):
    canvas = Canvas(1280, 720, ("xc:white",))
    y = 50
    for line in lines:
        size = rng.choice([12, 14, 18, 22, 28])
        y += int(size * 1.6)
        canvas.text(rng.choice([HEI, SONG]), size, "black", 40, y, line)
        y += int(size * 0.8)
    canvas.save(path.with_suffix(".png"))
    return path.with_suffix(".png"), lines


def _two_columns(rng, lines, path):
    canvas = Canvas(1280, 720, ("xc:white",))
    size = rng.choice([14, 16, 18])
    half = (len(lines) + 1) // 2
    cut = [line[:18] if re.search(r"[\u4e00-\u9fff]", line) else line[:30] for line in lines]
    for i, line in enumerate(cut[:half]):
        canvas.text(HEI, size, "black", 40, 60 + int(i * size * 2.2), line)
    for i, line in enumerate(cut[half:]):
        canvas.text(HEI, size, "black", 680, 60 + int(i * size * 2.2), line)
    canvas.save(path.with_suffix(".png"))
    return path.with_suffix(".png"), cut


def _rotated(rng, lines, path):
    angle = rng.choice([-3, -2, -1.5, 1, 2, 3])
    draw = _plain(rng.choice([HEI, SONG]), [16, 18, 20], after=("-background", "white", "-rotate", str(angle),
                                                                 "-gravity", "center", "-extent", "1280x720"))
    return draw(rng, lines, path)


def _gradient(rng, lines, path):
    top, bottom = rng.choice([("#a1c4fd", "#fbc2eb"), ("#fdfbfb", "#c3cfe2"), ("#f6d365", "#fda085")])
    return _plain(HEI, [14, 16, 18], colour=rng.choice(["#222222", "#3b3b6d"]),
                  background=(f"gradient:{top}-{bottom}",))(rng, lines, path)


def _colour(rng, lines, path):
    fg, bg = rng.choice([("#1a5fb4", "#fdf6e3"), ("#26a269", "#f0f0f0"), ("#555555", "#cfe3f7"),
                         ("#7a3e00", "#ffe8c2")])
    return _plain(HEI2, [14, 16, 18], colour=fg, background=(f"xc:{bg}",))(rng, lines, path)


# kind → (how its pictures are drawn, lines per picture, font whose coverage limits the lines)
KINDS = {
    "Song": (lambda rng, lines, path: _plain(rng.choice([SONG, SONG2]), [13, 14, 16, 20])(rng, lines, path), 6, None),
    "Kai": (_plain(KAI, [14, 16, 20, 24]), 6, None),
    "Hei": (lambda rng, lines, path: _plain(rng.choice([HEI, HEI2]), [12, 13, 16, 20])(rng, lines, path), 6, None),
    "rounded": (_plain(ROUNDED, [14, 16, 20, 24]), 6, ROUNDED),
    "grey on light": (_plain(HEI, [13, 14, 16], colour="#8a8a8a", background=("xc:#f7f7f7",)), 6, None),
    "coloured": (_colour, 6, None),
    "gradient": (_gradient, 6, None),
    "dark mode": (_plain(HEI, [13, 14, 16], colour="#d4d4d4", background=("xc:#1e1e1e",)), 6, None),
    "JPEG q35": (_plain(HEI, [13, 14, 16], ext="jpg", after=("-quality", "35")), 6, None),
    "blurred 10-11 px": (_plain(HEI, [10, 11], after=("-blur", "0x0.7")), 6, None),
    "rotated <=3 deg": (_rotated, 6, None),
    "mixed sizes": (_mixed_sizes, 7, None),
    "two columns": (_two_columns, 10, None),
    "Latin blanks": (lambda rng, lines, path: _plain(rng.choice(["DejaVu-Sans-Mono", "DejaVu-Sans", HEI]),
                                                      [13, 14, 16])(rng, lines, path), 6, "latin"),
    "punctuation": (_plain(HEI, [13, 14, 16]), 6, "punctuated"),
}


def _eligible(lines, limit, coverage):
    if limit == "latin":
        return [t for t in lines if t.isascii() and " " in t]
    if limit == "punctuated":
        return [t for t in lines if re.search(r"[，。、；：！？“”（）《》￥]", t)]
    if coverage is None:
        return lines
    return [t for t in lines if all(ord(c) in coverage for c in t)]


def pictures(work, kinds=None, parts=("tune", "held")):
    """(kind, part, path, truth lines) of every picture, rendered into `work`."""
    out = []
    coverage = {ROUNDED: _covered(ROUNDED, "".join(TUNE + HELD))}
    for part in parts:
        pool = TUNE if part == "tune" else HELD
        for name, (draw, count, limit) in KINDS.items():
            if kinds and name not in kinds:
                continue
            # One generator per kind and part: adding a kind changes no other picture.
            rng = random.Random(f"{part}/{name}")
            lines = _eligible(pool, limit, coverage.get(limit))
            for i in range(PICTURES_PER_KIND[part]):
                chosen = rng.sample(lines, min(count, len(lines)))
                base = Path(work) / f"{part}-{re.sub(r'[^a-z0-9]+', '-', name.lower())}-{i}"
                path, truth = draw(rng, chosen, base)
                out.append((name, part, path, truth))
    return out
