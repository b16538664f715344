#!/usr/bin/env python3
"""Draws the window icon "gui_icon" as a scalable SVG, for the desktop's icon theme: the same shapes,
colours and order as make_icon.py, read from it.

    make_icon_svg.py OUT.svg

Where make_icon.py grows a shape's distance function by r for its outline, the SVG strokes the shape
2r wide with round joins under its fill, which is the same grown outline; a shrunk shield is the
same two circles and top edge moved inwards."""

import argparse
import math
import os

import make_icon as icon


def colour(c):
    return '#%02x%02x%02x' % tuple(round(v * 255) for v in c)


def points(pts):
    return ' '.join('%.3f,%.3f' % p for p in pts)


def shield_path(grow=0.0, left_half=False):
    """The heater shield grown by `grow` (negative shrinks): the two circles' radius and the top
    edge move together, so the outline stays the shield's own. Sides meet at the point below."""
    cx, top, w, r = icon.SHIELD_CX, icon.SHIELD_TOP, icon.SHIELD_W, icon.SHIELD_R
    rr = r + grow
    offset = r - w / 2  # each circle's centre lies this far beyond the opposite side
    y_top = top - grow
    half = math.sqrt(rr * rr - (y_top - top) ** 2) - offset  # half width along the top edge
    bottom = top + math.sqrt(rr * rr - offset * offset)
    if left_half:
        return ('M %.3f,%.3f L %.3f,%.3f A %.3f %.3f 0 0 1 %.3f,%.3f Z'
                % (cx, y_top, cx, bottom, rr, rr, cx - half, y_top))
    return ('M %.3f,%.3f L %.3f,%.3f A %.3f %.3f 0 0 1 %.3f,%.3f A %.3f %.3f 0 0 1 %.3f,%.3f Z'
            % (cx - half, y_top, cx + half, y_top, rr, rr, cx, bottom, rr, rr, cx - half, y_top))


def svg():
    ol = colour(icon.OUTLINE)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">',
           '<title>Skirmora</title>',
           '<defs><linearGradient id="tile" x1="0" y1="6" x2="0" y2="122" gradientUnits="userSpaceOnUse">'
           '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
           % (colour(icon.TILE_TOP), colour(icon.TILE_BOTTOM))]

    def rounded(half, radius, fill):
        out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
                   % (64 - half, 64 - half, 2 * half, 2 * half, radius, fill))

    def polygon(pts, fill, grow=0.0):
        stroke = ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (fill, 2 * grow) if grow else ''
        out.append('<polygon points="%s" fill="%s"%s/>' % (points(pts), fill, stroke))

    def circle(p, radius, fill):
        out.append('<circle cx="%.3f" cy="%.3f" r="%g" fill="%s"/>' % (p[0], p[1], radius, fill))

    rounded(60, 22, colour(icon.GOLD_DARK))
    rounded(56, 19, 'url(#tile)')
    for blade, edge, guard, grip, pommel in icon.SWORDS:
        polygon(blade, ol, 3.0)
        polygon(grip, ol, 3.0)
        polygon(guard, ol, 3.5)
        circle(pommel, 9.0, ol)
        polygon(blade, colour(icon.STEEL))
        polygon(edge, colour(icon.STEEL_DARK))
        polygon(grip, colour(icon.GRIP))
        polygon(guard, colour(icon.GOLD), 0.5)
        circle(pommel, 6.0, colour(icon.GOLD))
    out.append('<path d="%s" fill="%s"/>' % (shield_path(3.5), ol))
    out.append('<path d="%s" fill="%s"/>' % (shield_path(), colour(icon.GOLD)))
    out.append('<path d="%s" fill="%s"/>' % (shield_path(-6.0), colour(icon.RED)))
    out.append('<path d="%s" fill="%s"/>' % (shield_path(-6.0, left_half=True), colour(icon.RED_LIGHT)))
    polygon(icon.STAR, ol, 3.0)
    polygon(icon.STAR, colour(icon.GOLD))
    out.append('</svg>')
    return '\n'.join(out) + '\n'


def main():
    parser = argparse.ArgumentParser(description='Draws the window icon as SVG.')
    parser.add_argument('out', help='the SVG to write')
    args = parser.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(svg())
    os.replace(tmp, args.out)


if __name__ == '__main__':
    main()
