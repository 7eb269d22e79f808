# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads 8-bit binary netpbm images (PGM, PPM), as ImageMagick writes screenshots."""
import sys


def read(data, magic):
    """Gives width, height and the pixel bytes of an image whose header
    begins with magic (b"P5" greyscale, b"P6" colour); exits otherwise."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        if end == pos:
            sys.exit("not a netpbm image")
        fields.append(data[pos:end])
        pos = end
    if fields[0] != magic or fields[3] != b"255":
        sys.exit("needs an 8-bit binary %s image" % magic.decode())
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * (3 if magic == b"P6" else 1)]
