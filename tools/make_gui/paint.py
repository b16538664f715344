"""Painting helpers on top of the character sprites' rasteriser (tools/make_sprites/raster.py):
fills whose colour varies per pixel, soft edges, outlines, gradients and value noise.

Coordinates are raster's: y points up, (0, 0) is the bottom-left corner of the canvas."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'make_sprites'))

from raster import (Arc, Box, Canvas, Capsule, Circle, Ellipse, HalfPlane,  # noqa: E402,F401
                    Ring, Shape, map_jobs, output_folder, rgb, rim, with_alpha)

# --- numbers and colours -----------------------------------------------------------------------

def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def mix(c0, c1, t):
    """Linear blend of two colours (alpha too)."""
    return (c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t,
            c0[2] + (c1[2] - c0[2]) * t, c0[3] + (c1[3] - c0[3]) * t)


def scaled(color, factor):
    """Brightness times factor, clamped; alpha kept."""
    return (min(1.0, color[0] * factor), min(1.0, color[1] * factor), min(1.0, color[2] * factor), color[3])


# --- shapes ------------------------------------------------------------------------------------

class Polygon(Shape):
    """Any simple polygon (even-odd inside test), corners rounded by `round`: raster's polygon
    with its edges prepared once, as the big pictures test many pixels against many edges."""

    def __init__(self, points, round=0.0):
        pts = [(float(px), float(py)) for px, py in points]
        self.round = round
        self.edges = []
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[i - 1]
            dx, dy = xj - xi, yj - yi
            length2 = dx * dx + dy * dy
            self.edges.append((xi, yi, xj, yj, dx, dy, 1.0 / length2 if length2 else 0.0,
                               (xj - xi) / (yj - yi) if yj != yi else 0.0))
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.box = (min(xs) - round, min(ys) - round, max(xs) + round, max(ys) + round)

    def dist(self, x, y):
        best = 1e30
        inside = False
        for xi, yi, xj, yj, dx, dy, inv, slope in self.edges:
            ex, ey = x - xi, y - yi
            t = (ex * dx + ey * dy) * inv
            if t < 0:
                t = 0.0
            elif t > 1:
                t = 1.0
            qx, qy = ex - dx * t, ey - dy * t
            d = qx * qx + qy * qy
            if d < best:
                best = d
            if (yi > y) != (yj > y) and x < slope * ey + xi:
                inside = not inside
        best = math.sqrt(best)
        return (-best if inside else best) - self.round

    def bbox(self):
        return self.box


class Skyline(Shape):
    """Everything below a line of heights given per pixel column (a hill line); the distance is
    measured upright, which is close enough on gentle slopes."""

    def __init__(self, heights, bottom=0.0):
        self.heights, self.bottom = heights, bottom

    def dist(self, x, y):
        i = int(x)
        h = self.heights[i if i < len(self.heights) else -1]
        return max(y - h, self.bottom - y)

    def bbox(self):
        return (0, self.bottom, len(self.heights), max(self.heights))


class Stroke(Shape):
    """The outline of a shape: a band of the given width centred on its edge."""

    def __init__(self, shape, width):
        self.shape, self.half = shape, width / 2

    def dist(self, x, y):
        return abs(self.shape.dist(x, y)) - self.half

    def bbox(self):
        b = self.shape.bbox()
        return (b[0] - self.half, b[1] - self.half, b[2] + self.half, b[3] + self.half)


def star(cx, cy, outer, inner, points=5, turn=90.0, round_=0.0):
    """A star polygon with its first point at `turn` degrees."""
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + 180.0 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return Polygon(pts, round=round_)


def heart(cx, cy, size):
    """A heart of about `size` pixels across, centred on (cx, cy)."""
    r = size * 0.27
    lobes = Circle(cx - r * 0.92, cy + size * 0.12, r) | Circle(cx + r * 0.92, cy + size * 0.12, r)
    tip = Polygon([(cx - size * 0.49, cy + size * 0.04), (cx + size * 0.49, cy + size * 0.04),
                   (cx, cy - size * 0.44)], round=size * 0.02)
    return lobes | tip


def bezier(p0, p1, p2, steps=12):
    """Points of a quadratic curve from p0 to p2 pulled towards p1 (p0 excluded)."""
    pts = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1 - t
        pts.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return pts


# --- painting ----------------------------------------------------------------------------------

def paint(canvas, shape, color, feather=1.0):
    """Like Canvas.fill, but `color` may be a function (x, y) -> rgba, and the edge ramps over
    `feather` pixels (1 = crisp anti-aliasing, more = a soft glow or shadow)."""
    x0, y0, x1, y1 = shape.bbox()
    grow = feather / 2 + 1
    ix0 = max(0, int(math.floor(x0 - grow)))
    iy0 = max(canvas.row0, int(math.floor(y0 - grow)))
    ix1 = min(canvas.width, int(math.ceil(x1 + grow)))
    iy1 = min(canvas.row1, int(math.ceil(y1 + grow)))
    px = canvas.px
    width = canvas.width
    dist = shape.dist
    varying = callable(color)
    if not varying:
        r, g, b, a = color
    for iy in range(iy0, iy1):
        cy = iy + 0.5
        row = (iy - canvas.row0) * width
        for ix in range(ix0, ix1):
            cx = ix + 0.5
            coverage = 0.5 - dist(cx, cy) / feather
            if coverage <= 0:
                continue
            if varying:
                r, g, b, a = color(cx, cy)
            src = a * (coverage if coverage < 1 else 1.0)
            if src <= 0:
                continue
            k = (row + ix) * 4
            dst = px[k + 3]
            out = src + dst * (1 - src)
            w = dst * (1 - src)
            px[k] = (r * src + px[k] * w) / out
            px[k + 1] = (g * src + px[k + 1] * w) / out
            px[k + 2] = (b * src + px[k + 2] * w) / out
            px[k + 3] = out


def rect(canvas, x0, y0, x1, y1, color):
    """A fast axis-aligned rectangle with exact partial coverage of its edge pixels."""
    px, width = canvas.px, canvas.width
    r, g, b, a = color
    for iy in range(max(canvas.row0, int(math.floor(y0))), min(canvas.row1, int(math.ceil(y1)))):
        cover_y = min(iy + 1, y1) - max(iy, y0)
        for ix in range(max(0, int(math.floor(x0))), min(width, int(math.ceil(x1)))):
            src = a * cover_y * (min(ix + 1, x1) - max(ix, x0))
            if src <= 0:
                continue
            k = ((iy - canvas.row0) * width + ix) * 4
            dst = px[k + 3]
            out = src + dst * (1 - src)
            w = dst * (1 - src)
            px[k] = (r * src + px[k] * w) / out
            px[k + 1] = (g * src + px[k + 1] * w) / out
            px[k + 2] = (b * src + px[k + 2] * w) / out
            px[k + 3] = out


def outlined(canvas, shape, color, outline, width=2.0):
    """A shape with an outline of `width` pixels around it (drawn under the fill)."""
    paint(canvas, shape.grow(width), outline)
    paint(canvas, shape, color)


def shadow(canvas, shape, dx=2.0, dy=-3.0, blur=6.0, alpha=0.35):
    """A soft dark copy of the shape, offset (down and right by default)."""
    paint(canvas, shape.moved(dx, dy), (0.0, 0.0, 0.0, alpha), feather=blur)


def vertical(y0, c0, y1, c1):
    """Colour function: c0 at height y0 blending to c1 at height y1."""
    span = float(y1 - y0)

    def at(x, y):
        return mix(c0, c1, clamp01((y - y0) / span))
    return at


def radial(cx, cy, radius, c0, c1):
    """Colour function: c0 at the centre blending to c1 at `radius`."""
    def at(x, y):
        return mix(c0, c1, clamp01(math.hypot(x - cx, y - cy) / radius))
    return at


class Sheet(Canvas):
    """A canvas that may hold only a band of its rows (row0 up to row1), so that one big picture
    can be painted in bands side by side and put together afterwards: every paint call clips to
    the band, and a pixel comes out the same whichever band paints it."""

    def __init__(self, width, height, rows=None, color=None):
        Canvas.__init__(self, 1, 1)
        self.width, self.height = width, height
        self.row0, self.row1 = rows if rows else (0, height)
        self.px = list(color if color else (0.0, 0.0, 0.0, 0.0)) * (width * (self.row1 - self.row0))

    @staticmethod
    def joined(bands):
        """One whole sheet from bands that cover all rows, bottom band first."""
        whole = Sheet(bands[0].width, bands[0].height, (0, 0))
        whole.row1 = whole.height
        whole.px = [v for band in bands for v in band.px]
        return whole


def new_canvas(width, height, color=None):
    return Sheet(width, height, None, color)


# --- value noise -------------------------------------------------------------------------------

def noise_field(width, height, seed, cells, octaves=1, falloff=0.5, rows=None, tile=False):
    """Smooth value noise in 0..1 for every pixel of the rows (row0, row1), all by default: a flat
    list, rows from the bottom. `cells` lattice cells span the width at the first octave; each
    octave doubles them. With `tile` the noise wraps around a square canvas's edges, so that
    copies laid side by side join without a seam."""
    rnd = random.Random(seed)
    row0, row1 = rows if rows else (0, height)
    total = [0.0] * (width * (row1 - row0))
    amplitude, norm = 1.0, 0.0
    for octave in range(octaves):
        n = cells << octave
        step = width / n
        lattice_rows = n if tile else int(math.ceil(height / step)) + 2
        lattice = [[rnd.random() for _ in range(n + 2)] for _ in range(lattice_rows)]
        if tile:
            for line in lattice:
                line[n], line[n + 1] = line[0], line[1]
            lattice += lattice[:2]
        # Per-column lattice index and eased weight, shared by every row.
        cols = []
        for ix in range(width):
            u = (ix + 0.5) / step
            i = int(u)
            t = u - i
            cols.append((i, t * t * (3 - 2 * t)))
        for iy in range(row0, row1):
            v = (iy + 0.5) / step
            j = int(v)
            s = v - j
            s = s * s * (3 - 2 * s)
            low, high = lattice[j], lattice[j + 1]
            base = (iy - row0) * width
            for ix in range(width):
                i, t = cols[ix]
                a = low[i] + (low[i + 1] - low[i]) * t
                b = high[i] + (high[i + 1] - high[i]) * t
                total[base + ix] += (a + (b - a) * s) * amplitude
        norm += amplitude
        amplitude *= falloff
    return [v / norm for v in total]
