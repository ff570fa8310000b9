"""Writes a Windows icon (.ico) holding the given PNG files as they are.

    IcoFromPngs.py OUT.ico A.png [B.png ...]

Windows Vista and later read PNG images inside an icon, of any size; each
entry gives the image's width and height (0 for 256) from its PNG header.
"""

import os
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    out, pngs = sys.argv[1], sys.argv[2:]
    images = [open(p, "rb").read() for p in pngs]
    header = struct.pack("<HHH", 0, 1, len(images))
    entries, offset = b"", 6 + 16 * len(images)
    for data in images:
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise SystemExit("an icon image is at most 256 pixels a side")
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out + ".tmp", "wb") as f:
        f.write(header + entries + b"".join(images))
    os.replace(out + ".tmp", out)


main()
