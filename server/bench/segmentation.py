#!/usr/bin/env python3
"""Tesseract's page segmentation modes on the accuracy set (accuracy.py's
pictures, a two-column page among them): character accuracy per picture
group and mode, through the tesseract command with the server's languages.
Interleaved lines (parts of one line taken for a column) cost accuracy, as
the text is compared in reading order.

usage: segmentation.py [--modes 3,4,6] [--sizes 11,13,16,24]
"""
import argparse
import os
import subprocess
import tempfile
import time

from accuracy import distance, pictures, squeeze


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--modes", default="3,4,6")
    parser.add_argument("--sizes", default="11,13,16,24")
    args = parser.parse_args()
    modes = args.modes.split(",")
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    totals = {}
    with tempfile.TemporaryDirectory() as work:
        for group, path, truth_lines in pictures(work, [int(s) for s in args.sizes.split(",")]):
            truth = squeeze("".join(truth_lines))
            for mode in modes:
                t0 = time.monotonic()
                text = subprocess.run(["tesseract", str(path), "stdout", "-l", "chi_sim+eng", "--psm", mode],
                                      capture_output=True, text=True, env=env, check=True).stdout
                took = time.monotonic() - t0
                entry = totals.setdefault((group, mode), [0, 0, 0.0, 0])
                entry[0] += distance(squeeze(text), truth)
                entry[1] += len(truth)
                entry[2] += took
                entry[3] += 1
    print(f"{'pictures':<24}" + "".join(f"{'psm ' + m:>20}" for m in modes))
    for group in dict.fromkeys(g for g, _ in totals):
        cells = []
        for mode in modes:
            errors, length, seconds, count = totals[(group, mode)]
            cells.append(f"{1 - errors / length:10.3f} {seconds / count * 1000:6.0f} ms")
        print(f"{group:<24}" + "".join(f"{c:>20}" for c in cells))


if __name__ == "__main__":
    main()
