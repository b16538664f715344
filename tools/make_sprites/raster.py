"""A tiny anti-aliased rasteriser: shapes are signed distance functions (negative inside, in
pixels), painted with straight-alpha "over" blending, written as 8-bit RGBA PNG files.

Coordinates have y pointing up; (0, 0) is the bottom-left corner of the canvas."""

import math
import os
import struct
import sys
import zlib


# --- colours -----------------------------------------------------------------------------------

def rgb(hex_text, alpha=1.0):
    """'#rrggbb' -> (r, g, b, a) with components in 0..1."""
    h = hex_text.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def shade(color, factor):
    """Darker (factor < 1) or lighter (factor > 1) version of a colour; alpha kept."""
    r, g, b, a = color
    if factor <= 1:
        return (r * factor, g * factor, b * factor, a)
    t = factor - 1
    return (r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a)


def with_alpha(color, alpha):
    return (color[0], color[1], color[2], alpha)


# --- shapes ------------------------------------------------------------------------------------

class Shape:
    """A signed distance function with a bounding box (x0, y0, x1, y1)."""

    def dist(self, x, y):
        raise NotImplementedError

    def bbox(self):
        raise NotImplementedError

    def grow(self, amount):
        return Grown(self, amount)

    def moved(self, dx, dy):
        return Moved(self, dx, dy)

    def rotated(self, degrees, cx, cy):
        return Rotated(self, degrees, cx, cy)

    def __or__(self, other):
        return Union(self, other)

    def __and__(self, other):
        return Intersect(self, other)

    def __sub__(self, other):
        return Subtract(self, other)


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def dist(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r

    def bbox(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry

    def dist(self, x, y):
        px, py = (x - self.cx) / self.rx, (y - self.cy) / self.ry
        k = math.hypot(px, py)
        g = math.hypot(px / self.rx, py / self.ry)
        if g == 0:
            return -min(self.rx, self.ry)
        return k * (k - 1) / g

    def bbox(self):
        return (self.cx - self.rx, self.cy - self.ry, self.cx + self.rx, self.cy + self.ry)


class Capsule(Shape):
    """A segment from a to b with radius ra at a and rb at b (a tapered stroke)."""

    def __init__(self, ax, ay, bx, by, ra, rb=None):
        self.ax, self.ay, self.bx, self.by = ax, ay, bx, by
        self.ra = ra
        self.rb = ra if rb is None else rb

    def dist(self, x, y):
        dx, dy = self.bx - self.ax, self.by - self.ay
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - self.ax) * dx + (y - self.ay) * dy) / length2))
        return math.hypot(x - (self.ax + dx * t), y - (self.ay + dy * t)) - (self.ra + (self.rb - self.ra) * t)

    def bbox(self):
        r = max(self.ra, self.rb)
        return (min(self.ax, self.bx) - r, min(self.ay, self.by) - r,
                max(self.ax, self.bx) + r, max(self.ay, self.by) + r)


class Polygon(Shape):
    """Any simple polygon (even-odd inside test), corners rounded by `round`."""

    def __init__(self, points, round=0.0):
        self.points = [(float(px), float(py)) for px, py in points]
        self.round = round

    def dist(self, x, y):
        pts = self.points
        best = float('inf')
        inside = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            dx, dy = xj - xi, yj - yi
            length2 = dx * dx + dy * dy
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - xi) * dx + (y - yi) * dy) / length2))
            d = math.hypot(x - (xi + dx * t), y - (yi + dy * t))
            if d < best:
                best = d
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return (-best if inside else best) - self.round

    def bbox(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return (min(xs) - self.round, min(ys) - self.round, max(xs) + self.round, max(ys) + self.round)


class Box(Shape):
    """An axis-aligned rectangle from (x0, y0) to (x1, y1) with corner radius r."""

    def __init__(self, x0, y0, x1, y1, r=0.0):
        self.cx, self.cy = (x0 + x1) / 2, (y0 + y1) / 2
        self.hx, self.hy = abs(x1 - x0) / 2, abs(y1 - y0) / 2
        self.r = min(r, self.hx, self.hy)

    def dist(self, x, y):
        qx = abs(x - self.cx) - self.hx + self.r
        qy = abs(y - self.cy) - self.hy + self.r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - self.r

    def bbox(self):
        return (self.cx - self.hx, self.cy - self.hy, self.cx + self.hx, self.cy + self.hy)


class HalfPlane(Shape):
    """Everything on the side of the line through (px, py) that its normal (nx, ny) points away from:
    inside where (p - point) . n < 0. Only useful intersected with a bounded shape."""

    def __init__(self, px, py, nx, ny):
        n = math.hypot(nx, ny)
        self.px, self.py, self.nx, self.ny = px, py, nx / n, ny / n

    def dist(self, x, y):
        return (x - self.px) * self.nx + (y - self.py) * self.ny

    def bbox(self):
        return (-1e6, -1e6, 1e6, 1e6)


class Ring(Shape):
    """A circle outline of the given thickness."""

    def __init__(self, cx, cy, r, thickness):
        self.cx, self.cy, self.r, self.half = cx, cy, r, thickness / 2

    def dist(self, x, y):
        return abs(math.hypot(x - self.cx, y - self.cy) - self.r) - self.half

    def bbox(self):
        r = self.r + self.half
        return (self.cx - r, self.cy - r, self.cx + r, self.cy + r)


class Arc(Shape):
    """Part of a ring between two angles (degrees, counter-clockwise from +x), round ends."""

    def __init__(self, cx, cy, r, thickness, start, end):
        self.cx, self.cy, self.r, self.half = cx, cy, r, thickness / 2
        self.start, self.end = math.radians(start), math.radians(end)
        self.ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (self.start, self.end)]

    def dist(self, x, y):
        a = math.atan2(y - self.cy, x - self.cx)
        while a < self.start:
            a += 2 * math.pi
        while a > self.start + 2 * math.pi:
            a -= 2 * math.pi
        if a <= self.end:
            return abs(math.hypot(x - self.cx, y - self.cy) - self.r) - self.half
        return min(math.hypot(x - ex, y - ey) for ex, ey in self.ends) - self.half

    def bbox(self):
        r = self.r + self.half
        return (self.cx - r, self.cy - r, self.cx + r, self.cy + r)


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes

    def dist(self, x, y):
        return min(s.dist(x, y) for s in self.shapes)

    def bbox(self):
        boxes = [s.bbox() for s in self.shapes]
        return (min(b[0] for b in boxes), min(b[1] for b in boxes),
                max(b[2] for b in boxes), max(b[3] for b in boxes))


class Intersect(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def dist(self, x, y):
        return max(self.a.dist(x, y), self.b.dist(x, y))

    def bbox(self):
        p, q = self.a.bbox(), self.b.bbox()
        return (max(p[0], q[0]), max(p[1], q[1]), min(p[2], q[2]), min(p[3], q[3]))


class Subtract(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b

    def dist(self, x, y):
        return max(self.a.dist(x, y), -self.b.dist(x, y))

    def bbox(self):
        return self.a.bbox()


class Grown(Shape):
    def __init__(self, shape, amount):
        self.shape, self.amount = shape, amount

    def dist(self, x, y):
        return self.shape.dist(x, y) - self.amount

    def bbox(self):
        b = self.shape.bbox()
        return (b[0] - self.amount, b[1] - self.amount, b[2] + self.amount, b[3] + self.amount)


class Moved(Shape):
    def __init__(self, shape, dx, dy):
        self.shape, self.dx, self.dy = shape, dx, dy

    def dist(self, x, y):
        return self.shape.dist(x - self.dx, y - self.dy)

    def bbox(self):
        b = self.shape.bbox()
        return (b[0] + self.dx, b[1] + self.dy, b[2] + self.dx, b[3] + self.dy)


class Rotated(Shape):
    """The shape turned counter-clockwise by `degrees` about (cx, cy)."""

    def __init__(self, shape, degrees, cx, cy):
        self.shape, self.cx, self.cy = shape, cx, cy
        a = math.radians(degrees)
        self.c, self.s = math.cos(a), math.sin(a)

    def dist(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        return self.shape.dist(self.cx + dx * self.c + dy * self.s, self.cy - dx * self.s + dy * self.c)

    def bbox(self):
        x0, y0, x1, y1 = self.shape.bbox()
        xs, ys = [], []
        for px, py in ((x0, y0), (x1, y0), (x1, y1), (x0, y1)):
            dx, dy = px - self.cx, py - self.cy
            xs.append(self.cx + dx * self.c - dy * self.s)
            ys.append(self.cy + dx * self.s + dy * self.c)
        return (min(xs), min(ys), max(xs), max(ys))


def rim(shape, dx, dy):
    """The part of a shape not covered by a copy moved by (dx, dy): a crescent on the far side,
    used for shading (light from the top left: rim(shape, -3, 3) is the lower right rim)."""
    return Subtract(shape, Moved(shape, dx, dy))


# --- canvas ------------------------------------------------------------------------------------

class Canvas:
    def __init__(self, width=64, height=64):
        self.width, self.height = width, height
        self.px = [0.0] * (width * height * 4)  # straight RGBA, rows from the bottom

    def fill(self, shape, color):
        x0, y0, x1, y1 = shape.bbox()
        ix0 = max(0, int(math.floor(x0 - 1)))
        iy0 = max(0, int(math.floor(y0 - 1)))
        ix1 = min(self.width, int(math.ceil(x1 + 1)))
        iy1 = min(self.height, int(math.ceil(y1 + 1)))
        r, g, b, a = color
        px = self.px
        for iy in range(iy0, iy1):
            cy = iy + 0.5
            row = iy * self.width
            for ix in range(ix0, ix1):
                coverage = 0.5 - shape.dist(ix + 0.5, cy)
                if coverage <= 0:
                    continue
                src = a * (coverage if coverage < 1 else 1.0)
                k = (row + ix) * 4
                dst = px[k + 3]
                out = src + dst * (1 - src)
                if out <= 0:
                    continue
                w = dst * (1 - src)
                px[k] = (r * src + px[k] * w) / out
                px[k + 1] = (g * src + px[k + 1] * w) / out
                px[k + 2] = (b * src + px[k + 2] * w) / out
                px[k + 3] = out

    def piece(self, parts, outline, width=1.6):
        """Draws a group of (shape, colour) parts with one dark outline around the whole group."""
        for shape, _ in parts:
            self.fill(shape.grow(width), outline)
        for shape, color in parts:
            self.fill(shape, color)

    def save_png(self, path):
        rows = []
        for iy in range(self.height - 1, -1, -1):
            row = bytearray([0])  # filter: none
            base = iy * self.width * 4
            for k in range(base, base + self.width * 4):
                row.append(max(0, min(255, int(round(self.px[k] * 255)))))
            rows.append(bytes(row))
        raw = b''.join(rows)

        def chunk(kind, data):
            return (struct.pack('>I', len(data)) + kind + data +
                    struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                    chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


# --- running a generator -----------------------------------------------------------------------

def output_folder(argv, tool):
    """The folder named on the command line, made if missing and emptied of earlier pictures; None
    (after a usage line) without exactly one argument."""
    if len(argv) != 2:
        sys.stderr.write('usage: %s <output folder>\n' % tool)
        return None
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    # Only this set: a picture left over from an older run would count as one of ours.
    for name in os.listdir(out):
        if name.endswith('.png'):
            os.remove(os.path.join(out, name))
    return out


def map_jobs(function, jobs):
    """function over every job, in order, spread over processes where the machine allows: each job
    draws on its own, so spreading them changes no pixel."""
    try:
        import multiprocessing
        with multiprocessing.Pool() as pool:
            return pool.map(function, jobs, chunksize=1)
    except (ImportError, OSError):
        return [function(job) for job in jobs]
