#!/usr/bin/env python3
"""Compares two RGBA PNGs of the same size pixel by pixel (colours weighted by their alpha), for the
scalable icon drawn by a renderer against the one make_icon.py draws.

    compare_icons.py A.png B.png

Fails when the mean difference or the share of clearly different pixels is more than edge smoothing
gives."""

import struct
import sys
import zlib

MEAN_LIMIT = 2.0      # of 255
FAR_LIMIT = 0.01      # share of pixels
FAR = 48              # of 255


def read_rgba(path):
    data = open(path, 'rb').read()
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            width, height, depth, colour_type = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour_type != 6:
                sys.exit('%s: not 8-bit RGBA' % path)
        elif kind == b'IDAT':
            idat += body
    raw, stride, rows, prev, i = zlib.decompress(idat), width * 4, [], bytearray(width * 4), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b, c = prev[x], (prev[x - 4] if x >= 4 else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def main():
    wa, ha, a = read_rgba(sys.argv[1])
    wb, hb, b = read_rgba(sys.argv[2])
    if (wa, ha) != (wb, hb):
        sys.exit('sizes differ: %dx%d and %dx%d' % (wa, ha, wb, hb))
    total, far = 0.0, 0
    for y in range(ha):
        for x in range(0, wa * 4, 4):
            pa, pb = a[y][x:x + 4], b[y][x:x + 4]
            d = max([abs(pa[k] * pa[3] - pb[k] * pb[3]) / 255 for k in range(3)] + [abs(pa[3] - pb[3])])
            total += d
            far += d > FAR
    mean, share = total / (wa * ha), far / (wa * ha)
    print('icons differ by %.2f of 255 on average, %.2f%% of pixels clearly' % (mean, share * 100))
    if mean > MEAN_LIMIT or share > FAR_LIMIT:
        sys.exit(1)


if __name__ == '__main__':
    main()
