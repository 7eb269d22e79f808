#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads greyscale screenshots (8-bit binary PGM) for the package check.

  screen.py chart SHOT
      prints "x y width height" of the chart box on the screen: a white
      square crossed in its middle by the black axes; exits 1 if there is none
  screen.py changed BEFORE AFTER X Y WIDTH HEIGHT
      prints how many pixels of that rectangle differ between the two shots
"""
import re
import sys

import netpbm

# Shorter axes than this are not the chart of a window of any usable size.
LEAST_AXIS = 200


def read_pgm(path):
    with open(path, "rb") as f:
        return netpbm.read(f.read(), b"P5")


def runs(line, least):
    return [(m.start(), m.end() - 1) for m in re.finditer(rb"1{%d,}" % least, line)]


def chart(path):
    width, height, pixels = read_pgm(path)
    dark = pixels.translate(bytes(49 if v < 96 else 48 for v in range(256)))
    white = pixels.translate(bytes(49 if v > 240 else 48 for v in range(256)))
    rows = [(y, run) for y in range(height)
            for run in runs(dark[y * width:(y + 1) * width], LEAST_AXIS)]
    columns = [(x, run) for x in range(width)
               for run in runs(dark[x::width], LEAST_AXIS)]
    for y, (left, right) in rows:
        for x, (top, bottom) in columns:
            # The two axes cross each other in their middles.
            if abs(2 * x - left - right) > (right - left) // 5:
                continue
            if abs(2 * y - top - bottom) > (bottom - top) // 5:
                continue
            quarters = [(left + x) // 2, (x + right) // 2]
            levels = [pixels[row * width + column] for row in ((top + y) // 2, (y + bottom) // 2)
                      for column in quarters]
            if sum(v > 240 for v in levels) < 3:
                continue
            box = b"".join(white[row * width + left:row * width + right + 1]
                           for row in range(top, bottom + 1))
            if box.count(b"1") >= 0.7 * len(box):
                print(left, top, right - left + 1, bottom - top + 1)
                return 0
    return 1


def changed(before, after, x, y, w, h):
    width, height, a = read_pgm(before)
    width2, height2, b = read_pgm(after)
    if (width, height) != (width2, height2):
        sys.exit("the two shots differ in size")
    count = 0
    for row in range(max(y, 0), min(y + h, height)):
        start, end = row * width + max(x, 0), row * width + min(x + w, width)
        count += sum(p != q for p, q in zip(a[start:end], b[start:end]))
    print(count)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "chart":
        sys.exit(chart(sys.argv[2]))
    if len(sys.argv) == 8 and sys.argv[1] == "changed":
        sys.exit(changed(sys.argv[2], sys.argv[3], *map(int, sys.argv[4:])))
    sys.exit(__doc__)
