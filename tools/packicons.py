#!/usr/bin/env python3
"""Pack the shortcut maker's icons for its executable, pixel for pixel.

The drawn icons store every palette image with a full palette: 256 colours
for an 8-bit image that uses a dozen. This script rewrites each palette image
with only the colours it uses (biClrUsed), and stores an 8-bit image of 16
colours or fewer in 4 bits when its icon has no other 4-bit image of that
size. Every pixel, mask and image size stays as drawn; the executable keeps
its thirteen icons in about half the room. 32-bit and PNG images are copied
as they are.

Usage: python3 packicons.py INDIR OUTDIR NAME...
"""

import os
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def unpack_rows(data, width, height, bpp):
    """Per-pixel palette indexes, bottom row first, from a DIB's rows."""
    stride = (width * bpp + 31) // 32 * 4
    per = 8 // bpp
    mask = (1 << bpp) - 1
    out = []
    for y in range(height):
        row = data[y * stride:(y + 1) * stride]
        for x in range(width):
            byte = row[x // per]
            out.append((byte >> (8 - bpp * (x % per + 1))) & mask)
    return out


def pack_rows(values, width, height, bpp):
    stride = (width * bpp + 31) // 32 * 4
    per = 8 // bpp
    out = bytearray()
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            row[x // per] |= values[y * width + x] << (8 - bpp * (x % per + 1))
        out += row
    return bytes(out)


def pack_image(blob, to_four):
    """One icon image: (new blob, new bit count). PNG images stay as drawn."""
    if blob.startswith(PNG_SIGNATURE):
        return blob, 32
    (size, width, height2, planes, bpp, comp, _, xppm, yppm, used,
     important) = struct.unpack_from("<IiiHHIIiiII", blob, 0)
    if bpp > 8 or comp != 0:
        return blob, bpp
    height = height2 // 2
    colours = used or (1 << bpp)
    palette = [blob[size + 4 * i:size + 4 * i + 4] for i in range(colours)]
    xor_at = size + 4 * colours
    xor_len = (width * bpp + 31) // 32 * 4 * height
    indexes = unpack_rows(blob[xor_at:xor_at + xor_len], width, height, bpp)
    mask = blob[xor_at + xor_len:]

    # Keep the colours in use, in their order; index 0 stays first.
    keep = sorted(set(indexes) | {0})
    where = {old: new for new, old in enumerate(keep)}
    new_bpp = 4 if to_four and bpp == 8 and len(keep) <= 16 else bpp
    xor = pack_rows([where[i] for i in indexes], width, height, new_bpp)
    header = struct.pack("<IiiHHIIiiII", size, width, height2, planes, new_bpp, 0,
                         len(xor) + len(mask), xppm, yppm, len(keep), 0)
    return header + b"".join(palette[i] for i in keep) + xor + mask, new_bpp


def pack_icon(data):
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    entries = [struct.unpack_from("<BBBBHHII", data, 6 + 16 * i) for i in range(count)]
    four_bit = {(e[0], e[1]) for e in entries if e[5] == 4}
    images = []
    for w, h, _, reserved, planes, bpp, length, offset in entries:
        blob, new_bpp = pack_image(data[offset:offset + length], (w, h) not in four_bit)
        colour_count = 16 if new_bpp == 4 else (2 if new_bpp == 1 else 0)
        images.append(((w, h, colour_count, reserved, planes, new_bpp), blob))
    out = struct.pack("<HHH", 0, kind, count)
    offset = 6 + 16 * count
    for head, blob in images:
        out += struct.pack("<BBBBHHII", *head, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blob for _, blob in images)


def main(argv):
    if len(argv) < 4:
        sys.stderr.write("usage: packicons.py INDIR OUTDIR NAME...\n")
        return 2
    os.makedirs(argv[2], exist_ok=True)
    for name in argv[3:]:
        with open(os.path.join(argv[1], name), "rb") as f:
            packed = pack_icon(f.read())
        with open(os.path.join(argv[2], name), "wb") as f:
            f.write(packed)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
