#!/usr/bin/env python3
"""高精度 and 标准 per kind of real-world picture: renders the benchmark set of
kinds_set.py (each kind's "tune" and "held" parts), recognises every picture
with both kinds through each given molan-server (started here on a free
port, in turn) and prints, per kind of picture and part, the character
accuracy of each server and kind, and 高精度's median time per picture.

Accuracy is 1 - edit distance / length over the picture's lines in reading
order (joined by line breaks): blanks next to a Chinese character or
full-width punctuation are dropped on both sides (the server removes them),
other blanks count, so a blank lost inside Latin text is an error, and so is
a full-width mark read as half-width or the other way round.

usage: kinds.py --server BUILD/server/molan-server [--server OTHER ...]
                [--kinds "Song,Kai"] [--parts tune,held] [--show] [--keep DIR]
       --show prints each 高精度 and 标准 line of the tune part that differs
       from the truth (never the held part's)
"""
import argparse
import base64
import re
import statistics
import tempfile
import time
import unicodedata
import urllib.parse
from pathlib import Path

from accuracy import distance, lines_of
from kinds_set import KINDS, pictures
from load import frame, pack, receive_pack
from own_server import logged_in, running_server

WIDE = r"\u3000-\u303f\u3400-\u9fff\uff00-\uffef\u2018-\u201d\u2026\u00d7"


def normalise(text):
    text = re.sub(r"\s+", " ", unicodedata.normalize("NFC", text)).strip()
    return re.sub(rf"(?<=[{WIDE}]) | (?=[{WIDE}])", "", text)


def recognise(port, rendered, show):
    """{(kind, part, engine): [errors, length, [seconds...]]} for one server."""
    sock = logged_in(port)
    scores = {}
    for name, part, path, truth in rendered:
        payload = urllib.parse.quote_plus(base64.b64encode(path.read_bytes()).decode()).encode()
        want = [normalise(t) for t in truth]
        for engine in ("标准", "高精度"):
            t0 = time.monotonic()
            sock.sendall(pack(frame(f"通用文字识别_{engine}", payload)))
            reply = receive_pack(sock)
            took = time.monotonic() - t0
            got = [normalise(t) for t in lines_of(reply)]
            entry = scores.setdefault((name, part, engine), [0, 0, []])
            entry[0] += distance("\n".join(got), "\n".join(want))
            entry[1] += len("\n".join(want))
            entry[2].append(took)
            if show and part == "tune":
                for line in got:
                    if line not in want:
                        print(f"  {name} {engine} {path.name}: {line!r}")
    sock.close()
    return scores


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", action="append", required=True)
    parser.add_argument("--kinds", help="comma-separated kinds (default: all)")
    parser.add_argument("--parts", default="tune,held")
    parser.add_argument("--show", action="store_true")
    parser.add_argument("--keep", help="folder to keep the pictures in")
    parser.add_argument("--option", action="append", default=[], help="server option, e.g. --option=--workers=1")
    args = parser.parse_args()
    kinds = args.kinds.split(",") if args.kinds else None
    parts = args.parts.split(",")
    scratch = None if args.keep else tempfile.TemporaryDirectory()
    work = args.keep or scratch.name
    Path(work).mkdir(parents=True, exist_ok=True)
    rendered = pictures(work, kinds, parts)
    results = []
    for server in args.server:
        with running_server(server, args.option) as (port, _):
            results.append(recognise(port, rendered, args.show))
    names = [n for n in KINDS if not kinds or n in kinds]
    for part in parts:
        print(f"\n{part} part ({sum(1 for r in rendered if r[1] == part)} pictures); per server: "
              f"标准, 高精度 accuracy, 高精度 median time")
        header = "".join(f" | server {i + 1:<19}" for i in range(len(results)))
        print(f"{'kind':<18}{header}")
        totals = [[0, 0, 0, 0] for _ in results]
        for name in names:
            cells = ""
            for i, scores in enumerate(results):
                s, a = scores[(name, part, "标准")], scores[(name, part, "高精度")]
                totals[i][0] += s[0]; totals[i][1] += s[1]; totals[i][2] += a[0]; totals[i][3] += a[1]
                cells += (f" | {1 - s[0] / s[1]:.3f} {1 - a[0] / a[1]:.3f} "
                          f"{statistics.median(a[2]) * 1000:5.0f} ms")
            print(f"{name:<18}{cells}")
        print(f"{'all':<18}" + "".join(f" | {1 - t[0] / t[1]:.3f} {1 - t[2] / t[3]:.3f}         " for t in totals))


if __name__ == "__main__":
    main()
