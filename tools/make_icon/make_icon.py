#!/usr/bin/env python3
"""Draws the window icon "gui_icon": a red shield with a golden star over two crossed swords, on the
menu's dark tile with a golden rim. Standard library only; writes one RGBA PNG.

    make_icon.py OUT.png [--size N]

Shapes are signed distance functions in pixels (negative inside) with y pointing down, covered with
one pixel of smoothing, which is all the anti-aliasing a flat cartoon icon needs."""

import argparse
import math
import os
import struct
import zlib

OUTLINE = (0.13, 0.11, 0.18)
TILE_TOP = (0.19, 0.23, 0.33)
TILE_BOTTOM = (0.09, 0.11, 0.16)
GOLD = (0.97, 0.78, 0.26)
GOLD_DARK = (0.82, 0.56, 0.12)
RED = (0.88, 0.25, 0.22)
RED_LIGHT = (0.96, 0.40, 0.34)
STEEL = (0.86, 0.89, 0.94)
STEEL_DARK = (0.62, 0.67, 0.76)
GRIP = (0.52, 0.31, 0.17)


# --- distance functions (all measured on the 128 x 128 design grid, scaled at sampling) -------

def d_round_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_polygon(x, y, pts):
    best, inside = float('inf'), False
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        dx, dy = xj - xi, yj - yi
        l2 = dx * dx + dy * dy
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - xi) * dx + (y - yi) * dy) / l2))
        best = min(best, math.hypot(x - (xi + dx * t), y - (yi + dy * t)))
        if (yi > y) != (yj > y) and x < dx * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return -best if inside else best


# A heater shield: flat top, sides that curve into a point; two circles and a half-plane.
SHIELD_CX, SHIELD_TOP, SHIELD_W, SHIELD_H = 64.0, 34.0, 62.0, 74.0
SHIELD_R = (SHIELD_W * SHIELD_W / 4 + SHIELD_H * SHIELD_H) / SHIELD_W


def d_shield(x, y, grow=0.0):
    right = d_circle(x, y, SHIELD_CX + SHIELD_W / 2 - SHIELD_R, SHIELD_TOP, SHIELD_R)
    left = d_circle(x, y, SHIELD_CX - SHIELD_W / 2 + SHIELD_R, SHIELD_TOP, SHIELD_R)
    top = SHIELD_TOP - y
    return max(right, left, top) - grow


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


STAR = star_points(64.0, 62.0, 17.0, 7.5)


def sword_parts(angle_deg):
    """Blade, edge highlight, guard, grip and pommel of a sword around the tile centre."""
    a = math.radians(angle_deg)
    ux, uy = math.cos(a), math.sin(a)  # along the blade, tip-wards
    vx, vy = -uy, ux                   # across

    def at(s, t):
        return (64.0 + ux * s + vx * t, 64.0 + uy * s + vy * t)

    blade = [at(-32, -5), at(48, -5), at(58, 0), at(48, 5), at(-32, 5)]
    edge = [at(-32, 0), at(50, 0), at(58, 0), at(48, 5), at(-32, 5)]
    guard = [at(-37, -13), at(-31, -13), at(-31, 13), at(-37, 13)]
    grip = [at(-50, -4), at(-37, -4), at(-37, 4), at(-50, 4)]
    pommel = at(-53, 0)
    return blade, edge, guard, grip, pommel


SWORDS = [sword_parts(-135.0), sword_parts(-45.0)]


def layers():
    """(distance function, colour function) from back to front; colours may depend on y."""
    out = []

    def tile_colour(_x, y):
        t = min(max((y - 6) / 116, 0.0), 1.0)
        return tuple(TILE_TOP[i] + (TILE_BOTTOM[i] - TILE_TOP[i]) * t for i in range(3))

    out.append((lambda x, y: d_round_box(x, y, 64, 64, 60, 60, 22), lambda x, y: GOLD_DARK))
    out.append((lambda x, y: d_round_box(x, y, 64, 64, 56, 56, 19), tile_colour))

    for blade, edge, guard, grip, pommel in SWORDS:
        out.append((lambda x, y, b=blade: d_polygon(x, y, b) - 3.0, lambda x, y: OUTLINE))
        out.append((lambda x, y, g=grip: d_polygon(x, y, g) - 3.0, lambda x, y: OUTLINE))
        out.append((lambda x, y, g=guard: d_polygon(x, y, g) - 3.5, lambda x, y: OUTLINE))
        out.append((lambda x, y, p=pommel: d_circle(x, y, p[0], p[1], 9.0), lambda x, y: OUTLINE))
        out.append((lambda x, y, b=blade: d_polygon(x, y, b), lambda x, y: STEEL))
        out.append((lambda x, y, e=edge: d_polygon(x, y, e), lambda x, y: STEEL_DARK))
        out.append((lambda x, y, g=grip: d_polygon(x, y, g), lambda x, y: GRIP))
        out.append((lambda x, y, g=guard: d_polygon(x, y, g) - 0.5, lambda x, y: GOLD))
        out.append((lambda x, y, p=pommel: d_circle(x, y, p[0], p[1], 6.0), lambda x, y: GOLD))

    out.append((lambda x, y: d_shield(x, y, 3.5), lambda x, y: OUTLINE))
    out.append((lambda x, y: d_shield(x, y), lambda x, y: GOLD))
    out.append((lambda x, y: d_shield(x, y, -6.0), lambda x, y: RED))
    # The lit left half, cartoon style: one flat lighter tone.
    out.append((lambda x, y: max(d_shield(x, y, -6.0), x - SHIELD_CX), lambda x, y: RED_LIGHT))
    out.append((lambda x, y: d_polygon(x, y, STAR) - 3.0, lambda x, y: OUTLINE))
    out.append((lambda x, y: d_polygon(x, y, STAR), lambda x, y: GOLD))
    return out


def render(size):
    scale = 128.0 / size
    stack = layers()
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x, y = (px + 0.5) * scale, (py + 0.5) * scale
            r = g = b = a = 0.0
            for dist, colour in stack:
                d = dist(x, y) / scale  # in output pixels
                cover = min(max(0.5 - d, 0.0), 1.0)
                if cover <= 0:
                    continue
                c = colour(x, y)
                ca = (c[3] if len(c) > 3 else 1.0) * cover
                # Straight-alpha "over".
                na = ca + a * (1 - ca)
                if na > 0:
                    r = (c[0] * ca + r * a * (1 - ca)) / na
                    g = (c[1] * ca + g * a * (1 - ca)) / na
                    b = (c[2] * ca + b * a * (1 - ca)) / na
                a = na
            row += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    raw = b''.join(b'\x00' + row for row in rows)
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(png)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description='Draws the window icon.')
    parser.add_argument('out', help='the PNG to write')
    parser.add_argument('--size', type=int, default=128, help='width and height in pixels')
    args = parser.parse_args()
    write_png(args.out, args.size, render(args.size))


if __name__ == '__main__':
    main()
