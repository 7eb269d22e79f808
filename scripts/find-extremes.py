#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a PPM screenshot of the window and prints the centres of the highest
and the lowest plotted point of the chart box (the left square of the
client area): x_max y_max x_min y_min, in pixels of the screenshot."""
import sys

import netpbm

width, height, pixels = netpbm.read(sys.stdin.buffer.read(), b"P6")
side = height  # the chart box is a square of the client height
coloured = []
for y in range(side):
    row = y * width * 3
    for x in range(side):
        r, g, b = pixels[row + 3 * x:row + 3 * x + 3]
        if not (r == g == b):
            coloured.append((x, y))
if not coloured:
    sys.exit(1)
# The centre of the dot at the top and of the dot at the bottom.
def centre(y_edge):
    dot = [(x, y) for x, y in coloured if abs(y - y_edge) <= 3]
    x0 = min(x for x, _ in dot)
    dot = [(x, y) for x, y in dot if x - x0 <= 4]
    return (sum(x for x, _ in dot) // len(dot), sum(y for _, y in dot) // len(dot))
top = centre(min(y for _, y in coloured))
bottom = centre(max(y for _, y in coloured))
print(*top, *bottom)
