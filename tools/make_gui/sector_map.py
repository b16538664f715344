"""The painted map of Varosta ("gui_map"): eight by eight sectors, one cell each, row 0 at the
bottom and column 0 at the left, as the game lays out its grid over the picture.

The picture is painted in layers: a ground pass per pixel (terrain colours blended across
cell borders along wavy lines, coasts, grain), the roads, the features of every cell from the
back row to the front row (trees, houses, peaks...), the grid lines and the frame. Markers,
the selector and the fog are drawn over it by the game, so everything stays calm and muted."""

import math
import random

from paint import (Arc, Box, Capsule, Circle, Ellipse, HalfPlane, Polygon, Sheet, Stroke, clamp01, mix,
                   noise_field, outlined, paint, rect, rgb, rim, scaled, shadow, smoothstep, star, with_alpha)

CELL = 64          # pixels per sector
SIZE = CELL * 8

# What every sector looks like, top row first as on the picture (row 7 .. row 0).
#   C camp   F fields   W forest   H hills   V village   K stronghold   (passable)
#   M mountains   R rocky highland   S sea                               (impassable)
TERRAIN_ROWS = (
    'CFFWWFVF',  # row 7 (56-63): the squad's camp in the north-west
    'FVFWHFWW',  # row 6 (48-55)
    'RHFFVFWW',  # row 5 (40-47)
    'RWHVFHWS',  # row 4 (32-39)
    'MMFFWFVS',  # row 3 (24-31)
    'MMWHFFHS',  # row 2 (16-23)
    'MMMHVFSS',  # row 1 (8-15)
    'MMMHKHSS',  # row 0 (0-7): the enemy's stronghold in the south
)

# The sectors the squad can never enter; the terrain above must agree with the game's table.
IMPASSABLE = {0, 1, 2, 6, 7, 8, 9, 10, 14, 15, 16, 17, 23, 24, 25, 31, 32, 39, 40}
BLOCKING = 'MRS'

GROUND = {  # base colour of the ground under each kind of sector
    'C': rgb('#93b45e'), 'F': rgb('#8db15a'), 'W': rgb('#5d8a46'), 'H': rgb('#86a452'),
    'V': rgb('#96b766'), 'K': rgb('#8c9c5c'), 'M': rgb('#978b7b'), 'R': rgb('#a39680'),
    'S': rgb('#dccb92'),
}

WATER_SHALLOW = rgb('#74b4c9')
WATER_DEEP = rgb('#3a72a3')
FOAM = rgb('#e9f3ee')
SAND = rgb('#e3d39c')

INK = rgb('#3b2d1e')             # outlines of the drawn features
SOIL = rgb('#b59566')
ROAD = rgb('#d2bd8a')
ROAD_EDGE = rgb('#9c8458')

CROPS = [rgb('#d8b85a'), rgb('#a9c55e'), rgb('#b8874f'), rgb('#cfc56a'), rgb('#93b957'),
         rgb('#e0c77a')]
LEAVES = [rgb('#4f7f3a'), rgb('#5b8d3f'), rgb('#46733a'), rgb('#688f3e')]
ROOFS = [rgb('#b5523b'), rgb('#c26d3e'), rgb('#9c4a3a'), rgb('#8a5a3c')]
WALLS = [rgb('#efe3c6'), rgb('#e6d5b0'), rgb('#f3ead6')]
ROCK_LIT = rgb('#b3a898')
ROCK_SHADE = rgb('#6f665b')
SNOW = rgb('#f5f5f0')
STONE = rgb('#a3a3a6')
TENT = rgb('#efe4c8')
FRIEND_BLUE = rgb('#3a6fc8')
ENEMY_RED = rgb('#b8322a')

# Roads as lists of points in cell units (column + 0.5 is a cell's centre); smoothed on drawing.
ROADS = [
    [(0.8, 7.2), (1.5, 6.45), (2.4, 5.6), (3.45, 4.55), (3.6, 3.5), (4.4, 2.5), (4.5, 1.5),
     (4.5, 0.55)],
    [(3.45, 4.55), (4.5, 5.45), (5.4, 6.4), (6.5, 7.45)],
    [(4.4, 2.5), (5.5, 2.9), (6.5, 3.45)],
]


def terrain(col, row):
    return TERRAIN_ROWS[7 - row][col]


def check_terrain():
    for index in range(64):
        blocked = terrain(index % 8, index // 8) in BLOCKING
        if blocked != (index in IMPASSABLE):
            raise ValueError('sector %d: terrain %r disagrees with the impassable sectors'
                             % (index, terrain(index % 8, index // 8)))


# --- ground ------------------------------------------------------------------------------------

def paint_ground(canvas):
    """Every pixel: the ground colours of the four nearest cells blended near the borders, the
    borders bent by noise; water where the sea cells are, with a foamy shore and a sandy beach."""
    rows = (canvas.row0, canvas.row1)
    warp_x = noise_field(SIZE, SIZE, 11, 5, 2, rows=rows)
    warp_y = noise_field(SIZE, SIZE, 12, 5, 2, rows=rows)
    broad = noise_field(SIZE, SIZE, 13, 3, 2, rows=rows)
    grain = noise_field(SIZE, SIZE, 14, 40, 2, rows=rows)
    ground = [[GROUND[terrain(c, r)] for c in range(8)] for r in range(8)]
    water = [[1.0 if terrain(c, r) == 'S' else 0.0 for c in range(8)] for r in range(8)]
    bend = 18.0
    px = canvas.px
    band0, band = 0.38, 0.24  # ground colours blend over this part of a cell, at its border
    for iy in range(canvas.row0, canvas.row1):
        for ix in range(SIZE):
            k = (iy - canvas.row0) * SIZE + ix
            u = (ix + 0.5 + (warp_x[k] - 0.5) * bend) / CELL - 0.5
            v = (iy + 0.5 + (warp_y[k] - 0.5) * bend) / CELL - 0.5
            i, j = math.floor(u), math.floor(v)
            fx, fy = u - i, v - j
            i0 = 0 if i < 0 else 7 if i > 7 else i
            i1 = 0 if i < -1 else 7 if i > 6 else i + 1
            j0 = 0 if j < 0 else 7 if j > 7 else j
            j1 = 0 if j < -1 else 7 if j > 6 else j + 1
            tx = (fx - band0) / band
            tx = 0.0 if tx < 0 else 1.0 if tx > 1 else tx * tx * (3 - 2 * tx)
            ty = (fy - band0) / band
            ty = 0.0 if ty < 0 else 1.0 if ty > 1 else ty * ty * (3 - 2 * ty)
            row0, row1 = ground[j0], ground[j1]
            c00, c10, c01, c11 = row0[i0], row0[i1], row1[i0], row1[i1]
            a00, a10, a01, a11 = (1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty
            r = c00[0] * a00 + c10[0] * a10 + c01[0] * a01 + c11[0] * a11
            g = c00[1] * a00 + c10[1] * a10 + c01[1] * a01 + c11[1] * a11
            b = c00[2] * a00 + c10[2] * a10 + c01[2] * a01 + c11[2] * a11
            # The water level changes smoothly across the whole cell.
            sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            w0, w1 = water[j0], water[j1]
            w = ((w0[i0] * (1 - sx) + w0[i1] * sx) * (1 - sy) + (w1[i0] * (1 - sx) + w1[i1] * sx) * sy
                 + (broad[k] - 0.5) * 0.18)
            light = 0.9 + 0.2 * broad[k]
            fine = 0.95 + 0.1 * grain[k]
            if w > 0.5:
                r, g, b, _ = mix(WATER_SHALLOW, WATER_DEEP, smoothstep(0.5, 0.95, w))
                foam = (1 - smoothstep(0.5, 0.54, w)) * 0.85
                r, g, b = r + (FOAM[0] - r) * foam, g + (FOAM[1] - g) * foam, b + (FOAM[2] - b) * foam
                light = 0.96 + 0.08 * broad[k]
                fine = 0.985 + 0.03 * grain[k]
            elif w > 0.36:
                s = smoothstep(0.36, 0.44, w)
                r, g, b = r + (SAND[0] - r) * s, g + (SAND[1] - g) * s, b + (SAND[2] - b) * s
            # A touch darker towards the frame, like an old painted sheet.
            edge = min(ix, iy, SIZE - 1 - ix, SIZE - 1 - iy)
            if edge < 40:
                light *= 0.9 + 0.1 * smoothstep(0, 40, edge)
            f = light * fine
            p = k * 4
            px[p] = min(1.0, r * f)
            px[p + 1] = min(1.0, g * f)
            px[p + 2] = min(1.0, b * f)
            px[p + 3] = 1.0


# --- roads -------------------------------------------------------------------------------------

def smooth_path(points, steps=10):
    """A Catmull-Rom curve through the points, in pixels."""
    pts = [(x * CELL, y * CELL) for x, y in points]
    pts = [pts[0]] + pts + [pts[-1]]
    out = [pts[1]]
    for n in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[n - 1], pts[n], pts[n + 1], pts[n + 2]
        for s in range(1, steps + 1):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[d] + (p2[d] - p0[d]) * t + (2 * p0[d] - 5 * p1[d] + 4 * p2[d] - p3[d]) * t2
                                    + (3 * p1[d] - p0[d] - 3 * p2[d] + p3[d]) * t3) for d in range(2)))
    return out


def draw_roads(canvas):
    for road in ROADS:
        pts = smooth_path(road)
        segments = [Capsule(a[0], a[1], b[0], b[1], 2.6) for a, b in zip(pts, pts[1:])]
        for seg in segments:
            paint(canvas, seg.grow(1.3), with_alpha(ROAD_EDGE, 0.55))
        for seg in segments:
            paint(canvas, seg, with_alpha(ROAD, 0.9))


# --- features ------------------------------------------------------------------------------------
# Each kind of sector has a plan (its random choices, made once per cell) and up to two drawing
# layers: flat things under the roads (parcels, trampled earth) and standing things over them
# (trees, houses, peaks), the standing ones painted from the back row to the front row.

def spots(rnd, count, margin, spacing):
    """Up to `count` jittered points inside a cell (cell-local pixels), kept apart a little."""
    pts = []
    tries = 0
    while len(pts) < count and tries < count * 30:
        tries += 1
        p = (rnd.uniform(margin, CELL - margin), rnd.uniform(margin, CELL - margin))
        if all(math.hypot(p[0] - q[0], p[1] - q[1]) >= spacing for q in pts):
            pts.append(p)
    return pts


def layout(rnd, layouts):
    """One of the hand-made layouts (cell-local x, y, ...), mirrored left to right half the time."""
    chosen = layouts[rnd.randrange(len(layouts))]
    if rnd.random() < 0.5:
        chosen = [(CELL - item[0],) + tuple(item[1:]) for item in chosen]
    return sorted(chosen, key=lambda item: -item[1])  # back to front


def tree(canvas, x, y, r, color):
    """A round tree seen slightly from above: a shadow, the crown and its sunlit top."""
    shadow(canvas, Ellipse(x + r * 0.35, y - r * 0.55, r * 1.05, r * 0.6), 0, 0, 3, 0.28)
    crown = Circle(x, y, r)
    outlined(canvas, crown, color, with_alpha(scaled(color, 0.5), 0.9), 1.1)
    paint(canvas, rim(crown, r * 0.3, -r * 0.3) & crown, scaled(color, 0.82))
    paint(canvas, Circle(x - r * 0.3, y + r * 0.32, r * 0.42), with_alpha(scaled(color, 1.22), 0.8))


def pine(canvas, x, y, h, color):
    shadow(canvas, Ellipse(x + h * 0.2, y - 1, h * 0.32, h * 0.12), 0, 0, 2.5, 0.3)
    body = Polygon([(x - h * 0.3, y), (x + h * 0.3, y), (x, y + h)], round=0.6)
    outlined(canvas, body, color, with_alpha(scaled(color, 0.5), 0.9), 1.0)
    paint(canvas, body & HalfPlane(x, y, -1, 0), scaled(color, 0.8))


def tufts(canvas, x0, y0, rnd, count, color):
    """Little strokes of grass scattered over a cell."""
    for _ in range(count):
        x, y = x0 + rnd.uniform(6, CELL - 6), y0 + rnd.uniform(6, CELL - 6)
        for dx, lean in ((-1.4, -1.0), (0, 0), (1.4, 1.0)):
            paint(canvas, Capsule(x + dx, y, x + dx + lean, y + 3.2, 0.45), color)


# Forest: round trees, in some cells mixed with firs.
def plan_forest(rnd):
    conifers = rnd.random() < 0.5
    trees = []
    for x, y in sorted(spots(rnd, 11, 8, 11), key=lambda p: -p[1]):
        color = LEAVES[rnd.randrange(len(LEAVES))]
        if conifers and rnd.random() < 0.5:
            trees.append(('pine', x, y - 8, rnd.uniform(14, 18), scaled(color, 0.9)))
        else:
            trees.append(('tree', x, y, rnd.uniform(6.5, 8.5), color))
    return trees


def raised_forest(canvas, x0, y0, plan):
    for kind, x, y, size, color in plan:
        (pine if kind == 'pine' else tree)(canvas, x0 + x, y0 + y, size, color)


# Fields: three or four parcels of crops, furrows in different directions, hedges between.
def plan_fields(rnd):
    sx, sy = rnd.uniform(26, 38), rnd.uniform(26, 38)
    m = 5
    boxes = [(m, m, sx - 1.5, sy - 1.5), (sx + 1.5, m, CELL - m, sy - 1.5)]
    if rnd.random() < 0.5:
        boxes += [(m, sy + 1.5, sx - 1.5, CELL - m), (sx + 1.5, sy + 1.5, CELL - m, CELL - m)]
    else:
        boxes += [(m, sy + 1.5, CELL - m, CELL - m)]
    parcels = [(box, CROPS[rnd.randrange(len(CROPS))], rnd.choice((0, 90, 45, -45)), rnd.uniform(3.2, 4.2))
               for box in boxes]
    corners = [(sx, sy), (sx, m + 2), (m + 2, sy), (CELL - m - 2, sy)]
    rnd.shuffle(corners)
    trees = [(x, y, rnd.uniform(4.5, 5.5)) for x, y in corners[:rnd.randrange(1, 3)]]
    return parcels, trees


def flat_fields(canvas, x0, y0, plan):
    for (bx0, by0, bx1, by1), crop, angle, pitch in plan[0]:
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

        def furrows(x, y, crop=crop, ca=ca, sa=sa, pitch=pitch):
            return scaled(crop, 0.93 + 0.07 * math.sin((x * ca + y * sa) / pitch * math.pi * 2))
        parcel = Box(x0 + bx0, y0 + by0, x0 + bx1, y0 + by1, 2.5)
        paint(canvas, parcel.grow(1.0), with_alpha(rgb('#5f7a3a'), 0.55))
        paint(canvas, parcel, furrows)


def raised_fields(canvas, x0, y0, plan):
    for x, y, r in plan[1]:
        tree(canvas, x0 + x, y0 + y, r, LEAVES[1])


# Hills: rounded humps, lit from the upper left, grass strokes between.
HILL_LAYOUTS = [
    [(20, 38, 15, 13), (45, 42, 13, 11), (33, 11, 18, 14)],
    [(16, 22, 14, 12), (41, 30, 19, 16), (50, 7, 12, 9)],
    [(24, 28, 20, 17), (49, 44, 11, 10), (47, 9, 13, 11), (12, 7, 9, 8)],
    [(32, 36, 22, 16), (14, 10, 12, 10), (48, 12, 13, 11)],
]
HILL = rgb('#93ae5b')


def plan_hills(rnd):
    humps = [(x, y, rx, ry, rnd.uniform(0.93, 1.05)) for x, y, rx, ry in layout(rnd, HILL_LAYOUTS)]
    return humps, rnd.randrange(1 << 30)


def raised_hills(canvas, x0, y0, plan):
    humps, seed = plan
    tufts(canvas, x0, y0, random.Random(seed), 5, with_alpha(rgb('#5f7f3a'), 0.7))
    for x, y, rx, ry, tone in humps:
        x, y = x0 + x, y0 + y
        color = scaled(HILL, tone)
        hump = Ellipse(x, y, rx, ry) & HalfPlane(x, y, 0, -1)
        shadow(canvas, Ellipse(x + rx * 0.2, y, rx * 1.05, ry * 0.28), 0, 0, 3, 0.25)

        def lit(px_, py_, x=x, y=y, rx=rx, ry=ry, color=color):
            t = clamp01(0.5 + 0.55 * ((px_ - x) / rx - (py_ - y) / ry * 0.6))
            return mix(scaled(color, 1.12), scaled(color, 0.8), t)
        outlined(canvas, hump, lit, with_alpha(scaled(color, 0.5), 0.7), 1.0)
        paint(canvas, Arc(x, y, rx * 0.7, 1.2, 110, 150), with_alpha(scaled(color, 1.3), 0.7))


# Village: a few houses on trampled ground, a tree.
VILLAGE_LOTS = [(17, 42), (40, 46), (48, 24), (20, 16), (33, 28)]


def plan_village(rnd):
    lots = VILLAGE_LOTS[:]
    rnd.shuffle(lots)
    houses = []
    for n, (x, y) in enumerate(sorted(lots[:rnd.randrange(3, 5)], key=lambda p: -p[1])):
        w = rnd.uniform(11, 14)
        houses.append((x + rnd.uniform(-2, 2), y + rnd.uniform(-2, 2), w, ROOFS[rnd.randrange(len(ROOFS))],
                       WALLS[n % len(WALLS)]))
    return houses, (rnd.uniform(50, 56), rnd.uniform(48, 56))


def flat_village(canvas, x0, y0, plan):
    paint(canvas, Ellipse(x0 + 32, y0 + 32, 24, 20), with_alpha(SOIL, 0.35), feather=8)


def house(canvas, x, y, w, h, roof, wall):
    """A little house from the front and above: wall, door and a roof reaching over it."""
    shadow(canvas, Box(x - w / 2, y - 2, x + w / 2 + 3, y + 1), 0, 0, 2.5, 0.3)
    body = Box(x - w / 2, y, x + w / 2, y + h, 0.6)
    outlined(canvas, body, wall, with_alpha(INK, 0.85), 1.0)
    paint(canvas, Box(x - 1.2, y, x + 1.2, y + h * 0.6, 0.4), rgb('#6b4a2e'))
    top = Polygon([(x - w / 2 - 2, y + h - 0.5), (x + w / 2 + 2, y + h - 0.5), (x + w / 2 - 1, y + h + w * 0.42),
                   (x - w / 2 + 1, y + h + w * 0.42)], round=0.5)
    outlined(canvas, top, roof, with_alpha(INK, 0.85), 1.0)
    paint(canvas, Box(x - w / 2 - 1, y + h + w * 0.2, x + w / 2 + 1, y + h + w * 0.42 + 1), scaled(roof, 1.12))


def raised_village(canvas, x0, y0, plan):
    houses, (tx, ty) = plan
    tree(canvas, x0 + tx, y0 + ty, 5.5, LEAVES[1])
    for x, y, w, roof, wall in houses:
        house(canvas, x0 + x, y0 + y, w, w * 0.62, roof, wall)


# Camp: trampled earth, three tents around a fire, the squad's blue pennant.
CAMP_TENTS = [(18, 43, 11), (45, 46, 10), (17, 11, 10)]


def plan_camp(rnd):
    return None


def flat_camp(canvas, x0, y0, plan):
    paint(canvas, Ellipse(x0 + 32, y0 + 30, 27, 23), with_alpha(SOIL, 0.55), feather=10)


def raised_camp(canvas, x0, y0, plan):
    for x, y, s in CAMP_TENTS:
        x, y = x0 + x, y0 + y
        tent = Polygon([(x - s, y), (x + s, y), (x, y + s * 1.05)], round=0.6)
        shadow(canvas, tent, 3, -1.5, 3, 0.3)
        outlined(canvas, tent, TENT, with_alpha(INK, 0.85), 1.1)
        paint(canvas, tent & HalfPlane(x, y, -1, 0), rgb('#d3c39c'))
        paint(canvas, Polygon([(x - 2.2, y), (x + 2.2, y), (x, y + s * 0.55)]), rgb('#6b5238'))
    fx, fy = x0 + 33, y0 + 24
    paint(canvas, Circle(fx, fy + 2, 10), (1.0, 0.75, 0.3, 0.35), feather=9)
    for a in (25, -25):
        paint(canvas, Capsule(fx - 5, fy - 2, fx + 5, fy + 2, 1.3).rotated(a, fx, fy), rgb('#6b4424'))
    paint(canvas, Polygon([(fx - 3.5, fy - 1), (fx + 3.5, fy - 1), (fx, fy + 7)], round=1.0), rgb('#f08a24'))
    paint(canvas, Polygon([(fx - 1.8, fy - 0.5), (fx + 1.8, fy - 0.5), (fx, fy + 4)], round=0.6), rgb('#ffd45a'))
    px_, py_ = x0 + 58, y0 + 26
    paint(canvas, Capsule(px_, py_, px_, py_ + 26, 1.0), rgb('#5a3c22'))
    flag = Polygon([(px_ + 0.6, py_ + 26), (px_ + 0.6, py_ + 17), (px_ - 6, py_ + 21.5)], round=0.5)
    outlined(canvas, flag, FRIEND_BLUE, with_alpha(INK, 0.8), 0.9)


# Stronghold: the enemy's walled square with four towers, a keep and a red banner.
def plan_stronghold(rnd):
    return None


def flat_stronghold(canvas, x0, y0, plan):
    paint(canvas, Ellipse(x0 + 32, y0 + 28, 27, 22), with_alpha(rgb('#7d6a4e'), 0.45), feather=10)


def raised_stronghold(canvas, x0, y0, plan):
    wall = Box(x0 + 13, y0 + 12, x0 + 51, y0 + 40, 1)
    shadow(canvas, wall, 3, -3, 4, 0.35)
    outlined(canvas, wall, STONE, with_alpha(INK, 0.9), 1.2)
    paint(canvas, Box(x0 + 16, y0 + 15, x0 + 48, y0 + 37, 1), rgb('#857a68'))
    keep = Box(x0 + 24, y0 + 20, x0 + 40, y0 + 36, 1)
    outlined(canvas, keep, rgb('#b3b1ad'), with_alpha(INK, 0.9), 1.1)
    paint(canvas, Polygon([(x0 + 22.5, y0 + 35), (x0 + 41.5, y0 + 35), (x0 + 32, y0 + 45)], round=0.6),
          rgb('#7a3a32'))
    paint(canvas, Box(x0 + 29.5, y0 + 12, x0 + 34.5, y0 + 18, 1.5), rgb('#4a3424'))
    for tx, ty in ((13, 12), (51, 12), (13, 40), (51, 40)):
        tower = Circle(x0 + tx, y0 + ty, 5.2)
        outlined(canvas, tower, rgb('#b8b6b1'), with_alpha(INK, 0.9), 1.1)
        paint(canvas, Circle(x0 + tx - 1.2, y0 + ty + 1.2, 2.2), rgb('#d2d0cc'))
    pole = (x0 + 32, y0 + 45)
    paint(canvas, Capsule(pole[0], pole[1], pole[0], pole[1] + 13, 0.8), rgb('#3a2a1c'))
    flag = Polygon([(pole[0] + 0.5, pole[1] + 13), (pole[0] + 9, pole[1] + 10.5), (pole[0] + 0.5, pole[1] + 8)],
                   round=0.4)
    outlined(canvas, flag, ENEMY_RED, with_alpha(INK, 0.8), 0.8)


# Mountains: peaks seen from the south, a lit west face, a shaded east face, snow caps.
PEAK_LAYOUTS = [  # foot centre x, foot y, width, height
    [(30, 22, 52, 38), (14, 5, 28, 22), (48, 4, 30, 25)],
    [(22, 20, 40, 34), (45, 24, 38, 30), (33, 4, 36, 25)],
    [(34, 14, 58, 44), (54, 4, 24, 17)],
    [(18, 26, 32, 28), (42, 12, 48, 40), (12, 4, 24, 17)],
]


def plan_mountains(rnd):
    return [(x, y, w, h, rnd.uniform(-0.1, 0.1), rnd.uniform(0.62, 0.72))
            for x, y, w, h in layout(rnd, PEAK_LAYOUTS)], rnd.randrange(1 << 30)


def peak(canvas, x, y, w, h, lean, snow_line):
    apex = (x + lean * w, y + h)
    left, right = (x - w / 2, y), (x + w / 2, y)
    shoulder = (x + w * 0.33, y + h * 0.42)
    body = Polygon([left, right, shoulder, apex], round=0.8)
    shadow(canvas, Ellipse(x + w * 0.1, y + 1, w * 0.55, 3.5), 0, 0, 4, 0.3)
    outlined(canvas, body, ROCK_LIT, with_alpha(INK, 0.8), 1.2)
    ridge = [apex, (apex[0] + w * 0.04, y + h * 0.62), (apex[0] - w * 0.03, y + h * 0.35), (x + w * 0.12, y)]
    dark = Polygon(ridge + [right, shoulder])
    paint(canvas, dark & body, ROCK_SHADE)
    # The snow: down to the snow line, with a ragged lower edge; bluish where the face is shaded.
    sy = y + h * snow_line
    t = (sy - y) / h
    cl = (left[0] + (apex[0] - left[0]) * t, sy)
    cr = (right[0] + (shoulder[0] - right[0]) * 0 + (apex[0] - right[0]) * t, sy)
    span = cr[0] - cl[0]
    cap = Polygon([cl, (cl[0] + span * 0.25, sy - 3.5), (cl[0] + span * 0.45, sy - 0.5),
                   (cl[0] + span * 0.7, sy - 4), (cr[0], sy - 1), apex], round=0.3)
    paint(canvas, cap & body, SNOW)
    paint(canvas, cap & body & dark, rgb('#cdd5df'))


def flat_mountains(canvas, x0, y0, plan):
    rnd = random.Random(plan[1])
    for _ in range(6):
        x, y = x0 + rnd.uniform(4, 60), y0 + rnd.uniform(3, 60)
        paint(canvas, Circle(x, y, rnd.uniform(0.9, 1.6)), with_alpha(ROCK_SHADE, 0.6))


def raised_mountains(canvas, x0, y0, plan):
    for x, y, w, h, lean, snow_line in plan[0]:
        peak(canvas, x0 + x, y0 + y, w, h, lean, snow_line)


# Rocky highland: boulders among scrub.
def plan_rocks(rnd):
    stones = []
    for x, y in sorted(spots(rnd, 6, 10, 15), key=lambda p: -p[1]):
        r = rnd.uniform(5.5, 9)
        corners = [(n * 360 / 7 + rnd.uniform(-12, 12), r * rnd.uniform(0.8, 1.05)) for n in range(7)]
        stones.append((x, y, r, corners))
    scrub = [(rnd.uniform(8, 56), rnd.uniform(8, 56)) for _ in range(3)]
    return stones, scrub


def raised_rocks(canvas, x0, y0, plan):
    stones, scrub = plan
    for x, y in scrub:
        paint(canvas, Circle(x0 + x, y0 + y, 2.6), with_alpha(rgb('#6c7d44'), 0.85))
    for x, y, r, corners in stones:
        pts = [(x0 + x + d * math.cos(math.radians(a)), y0 + y + d * 0.75 * math.sin(math.radians(a)))
               for a, d in corners]
        rock = Polygon(pts, round=1.5)
        shadow(canvas, rock, 2, -2, 3, 0.3)
        outlined(canvas, rock, ROCK_LIT, with_alpha(INK, 0.8), 1.1)
        paint(canvas, rim(rock, -r * 0.35, r * 0.3) & rock, ROCK_SHADE)


# Sea: a few waves.
def plan_sea(rnd):
    return spots(rnd, 3, 14, 18)


def flat_sea(canvas, x0, y0, plan):
    for x, y in plan:
        for dx in (-4.2, 4.2):
            paint(canvas, Arc(x0 + x + dx, y0 + y + 3, 4.2, 1.2, 200, 340), with_alpha(FOAM, 0.55))


KINDS = {  # terrain letter: plan, flat layer, standing layer
    'C': (plan_camp, flat_camp, raised_camp),
    'F': (plan_fields, flat_fields, raised_fields),
    'W': (plan_forest, None, raised_forest),
    'H': (plan_hills, None, raised_hills),
    'V': (plan_village, flat_village, raised_village),
    'K': (plan_stronghold, flat_stronghold, raised_stronghold),
    'M': (plan_mountains, flat_mountains, raised_mountains),
    'R': (plan_rocks, None, raised_rocks),
    'S': (plan_sea, flat_sea, None),
}


def draw_boat(canvas, x, y):
    hull = Polygon([(x - 9, y + 2), (x + 9, y + 2), (x + 6, y - 2), (x - 6, y - 2)], round=0.6)
    paint(canvas, Ellipse(x, y - 2.5, 11, 1.8), with_alpha(FOAM, 0.6))
    outlined(canvas, hull, rgb('#8a5a32'), with_alpha(INK, 0.85), 1.0)
    paint(canvas, Capsule(x, y + 2, x, y + 16, 0.7), rgb('#4a3422'))
    outlined(canvas, Polygon([(x + 1, y + 16), (x + 1, y + 4), (x + 9, y + 5)], round=0.5), rgb('#f2ead8'),
             with_alpha(INK, 0.8), 0.9)


def draw_compass(canvas, x, y, r):
    """A small compass rose in the sea corner (no marker ever covers the sea)."""
    paint(canvas, Circle(x, y, r * 0.62), with_alpha(rgb('#f2ead0'), 0.55))
    paint(canvas, Stroke(Circle(x, y, r * 0.62), 1.0), with_alpha(INK, 0.55))
    outlined(canvas, star(x, y, r, r * 0.2, 4, 90, 0.3), rgb('#efe6cc'), with_alpha(INK, 0.8), 1.0)
    paint(canvas, Polygon([(x, y + r), (x - r * 0.2, y), (x + r * 0.2, y)], round=0.2), rgb('#b8322a'))
    paint(canvas, Circle(x, y, 1.6), INK)


# --- grid and frame ------------------------------------------------------------------------------

def draw_grid(canvas):
    line = with_alpha(rgb('#2e2a1c'), 0.2)
    light = with_alpha(rgb('#fffbe8'), 0.12)
    for n in range(1, 8):
        p = n * CELL
        rect(canvas, p - 0.75, 0, p + 0.75, SIZE, line)
        rect(canvas, 0, p - 0.75, SIZE, p + 0.75, line)
        rect(canvas, p + 0.75, 0, p + 1.75, SIZE, light)
        rect(canvas, 0, p - 1.75, SIZE, p - 0.75, light)
    # A dark frame with a thin gilt line inside.
    for inset, width, color in ((0, 3, rgb('#3b2a18')), (3, 1.2, with_alpha(rgb('#d9b865'), 0.6))):
        a, b = inset, inset + width
        rect(canvas, a, a, SIZE - a, b, color)
        rect(canvas, a, SIZE - b, SIZE - a, SIZE - a, color)
        rect(canvas, a, b, b, SIZE - b, color)
        rect(canvas, SIZE - b, b, SIZE - a, SIZE - b, color)


def draw(rows=None):
    """The whole map, or only the band of rows (row0, row1) of it."""
    check_terrain()
    canvas = Sheet(SIZE, SIZE, rows)
    paint_ground(canvas)
    cells = [(col, row, terrain(col, row)) for row in range(7, -1, -1) for col in range(8)]
    plans = {(col, row): KINDS[kind][0](random.Random(1000 + row * 8 + col)) for col, row, kind in cells}
    for layer in (1, 2):
        if layer == 2:
            draw_roads(canvas)
        for col, row, kind in cells:  # the back row first: things in front overlap those behind
            if KINDS[kind][layer]:
                KINDS[kind][layer](canvas, col * CELL, row * CELL, plans[(col, row)])
    draw_boat(canvas, 6.55 * CELL, 1.45 * CELL)
    draw_compass(canvas, 7.5 * CELL, 0.5 * CELL, 20)
    draw_grid(canvas)
    return canvas
