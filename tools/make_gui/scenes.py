"""Pictures: the battlefield backdrop and the six scavenging places of the rest screen.

Everything stands on the same kind of landscape: a sky gradient, soft clouds, hills fading into
the haze and a grass field, painted flat with dark outlines like the characters."""

import math
import random

from paint import (Box, Capsule, Circle, Ellipse, HalfPlane, Polygon, Ring, Sheet, Skyline, Stroke, bezier, mix,
                   outlined, paint, rgb, scaled, shadow, smoothstep, star, vertical, with_alpha)

INK = rgb('#2a1e19')
WHITE = (1.0, 1.0, 1.0, 1.0)
WOOD = rgb('#9a6a3a')
WOOD_DARK = rgb('#6b4424')
STONE = rgb('#a8a298')
STONE_DARK = rgb('#77716a')
STEEL = rgb('#c9d0d8')
STEEL_DARK = rgb('#7c8690')
GOLD = rgb('#e0b23c')


# --- landscape pieces ------------------------------------------------------------------------------

def sky(c, y0, top, bottom):
    """A sky gradient from `bottom` at height y0 up to `top` at the top edge."""
    paint(c, Box(0, y0 - 2, c.width, c.height), vertical(y0, bottom, c.height, top))


def cloud(c, x, y, size, color=WHITE, alpha=0.85):
    puffs = [(-0.9, 0.0, 0.5), (-0.3, 0.25, 0.7), (0.45, 0.15, 0.6), (1.0, -0.05, 0.42)]
    body = None
    for dx, dy, r in puffs:
        part = Circle(x + dx * size, y + dy * size, r * size)
        body = part if body is None else body | part
    body = body & HalfPlane(0, y - size * 0.25, 0, -1)
    paint(c, body, with_alpha(color, alpha), feather=3)
    paint(c, body & HalfPlane(0, y - size * 0.02, 0, 1), with_alpha(scaled(color, 0.9), alpha * 0.35), feather=3)


def ridge(c, y, amplitude, color, seed, waves=3):
    """A hill line across the whole width: a few sine waves over a base height. Painted down to
    a little below its lowest point; the ground in front covers the rest."""
    rnd = random.Random(seed)
    terms = [(rnd.uniform(0.6, 1.4) * (n + 1) * math.pi * 2 / c.width, rnd.uniform(0, 6.3),
              amplitude / (n + 1)) for n in range(waves)]
    heights = [y + sum(a * math.sin(f * (ix + 0.5) + p) for f, p, a in terms) for ix in range(c.width)]
    hills = Skyline(heights, y - amplitude * 2 - 20)
    paint(c, hills, color)
    return hills


def meadow(c, y_top, far, near, seed, tufts=40, flowers=0):
    """The grass field below y_top: lighter in the distance, grass strokes growing towards the front."""
    paint(c, Box(0, 0, c.width, y_top), vertical(0, near, y_top, far))
    rnd = random.Random(seed)
    for _ in range(tufts):
        y = rnd.uniform(2, y_top - 4)
        x = rnd.uniform(0, c.width)
        near_t = 1 - y / y_top
        h = 3 + 7 * near_t
        col = with_alpha(scaled(mix(far, near, near_t), 0.72), 0.8)
        for dx, lean in ((-0.35, -0.45), (0, 0.05), (0.35, 0.5)):
            paint(c, Capsule(x + dx * h, y, x + dx * h + lean * h, y + h, 0.3 + 0.5 * near_t, 0.2), col)
    for _ in range(flowers):
        y = rnd.uniform(4, y_top - 6)
        x = rnd.uniform(0, c.width)
        r = 1.2 + 1.6 * (1 - y / y_top)
        paint(c, Circle(x, y, r), rnd.choice((rgb('#f4f0e0'), rgb('#f2c94c'), rgb('#e88ab0'))))


def sun(c, x, y, r, color):
    paint(c, Circle(x, y, r * 2.6), with_alpha(color, 0.25), feather=r * 2.4)
    paint(c, Circle(x, y, r), color, feather=2)


def piece(c, shape, color, width=2.2):
    """An outlined part, as the characters are drawn."""
    outlined(c, shape, color, INK, width)


def bush(c, x, y, r, color):
    body = Circle(x - r * 0.6, y + r * 0.5, r * 0.7) | Circle(x + r * 0.5, y + r * 0.55, r * 0.75) | \
        Circle(x, y + r * 0.9, r * 0.8)
    body = body & HalfPlane(0, y, 0, -1)
    piece(c, body, color, 2)
    paint(c, Circle(x - r * 0.25, y + r * 1.2, r * 0.35), with_alpha(scaled(color, 1.2), 0.8))


def barrel(c, x, y, w, h):
    body = Box(x - w / 2, y, x + w / 2, y + h, w * 0.25)
    piece(c, body, WOOD)
    for t in (0.22, 0.78):
        paint(c, Box(x - w / 2, y + h * t - 1.6, x + w / 2, y + h * t + 1.6), rgb('#4d4a48'))
    paint(c, Box(x - w * 0.3, y + 3, x - w * 0.15, y + h - 3, 1), with_alpha(rgb('#c08a52'), 0.8))


def crate(c, x, y, s):
    body = Box(x - s / 2, y, x + s / 2, y + s, 1.5)
    piece(c, body, rgb('#b5874c'))
    paint(c, Stroke(Box(x - s / 2 + 3, y + 3, x + s / 2 - 3, y + s - 3), 1.6), rgb('#7a5530'))
    paint(c, Capsule(x - s / 2 + 4, y + 4, x + s / 2 - 4, y + s - 4, 1.2), rgb('#7a5530'))


def fence(c, x0, x1, y, h, broken_at=None):
    posts = list(range(int(x0), int(x1) + 1, 22))
    for n, x in enumerate(posts):
        if n == broken_at:
            continue
        piece(c, Box(x - 2.5, y, x + 2.5, y + h, 1), WOOD, 1.8)
    for t in (0.4, 0.8):
        ry = y + h * t
        if broken_at is None:
            piece(c, Box(x0, ry - 1.8, x1, ry + 1.8, 1), rgb('#b08050'), 1.6)
        else:
            xb = posts[broken_at]
            piece(c, Box(x0, ry - 1.8, xb - 8, ry + 1.8, 1), rgb('#b08050'), 1.6)
    if broken_at is not None:
        xb = posts[broken_at]
        piece(c, Capsule(xb - 6, y + 2, xb + 22, y + h * 0.55, 1.8), rgb('#b08050'), 1.6)


def picture(draw, size=256):
    c = Sheet(size, size)
    draw(c)
    # A soft darkening at the corners frames the picture.
    n = size

    def corner(x, y):
        d = math.hypot((x - n / 2) / (n / 2), (y - n / 2) / (n / 2))
        return (0.1, 0.06, 0.04, 0.35 * smoothstep(0.9, 1.45, d))
    paint(c, Box(0, 0, n, n), corner)
    return c


# --- the battlefield -------------------------------------------------------------------------------

def copse(c, x, y, size, color):
    """A clump of distant trees standing on the ground line at (x, y)."""
    for dx, dy, r in ((-0.7, 0.45, 0.55), (0.6, 0.4, 0.6), (0.0, 0.8, 0.75)):
        paint(c, Circle(x + dx * size, y + dy * size, r * size), color)
    for dx, dy, r in ((-0.3, 1.1, 0.3), (0.75, 0.7, 0.22)):
        paint(c, Circle(x + dx * size, y + dy * size, r * size), with_alpha(scaled(color, 1.2), 0.8))


def battle_ground(rows=None):
    """A wide meadow under a summer sky; the fighters stand in its lower middle. The sky is
    deepest at the top, where the battle's captions stand."""
    w, h = 384, 640
    c = Sheet(w, h, rows)
    horizon = h * 0.6
    sky(c, horizon - 30, rgb('#3f86cf'), rgb('#d9eefa'))
    sun(c, w * 0.84, h * 0.8, 15, rgb('#fff6d8'))
    for x, y, s in ((60, 490, 22), (250, 515, 17), (360, 470, 13), (150, 455, 12)):
        cloud(c, x, y, s)
    ridge(c, horizon + 58, 26, rgb('#a9c7c4'), 3, 3)
    ridge(c, horizon + 30, 20, rgb('#8fb8a0'), 4, 3)
    near = ridge(c, horizon + 12, 12, rgb('#79a862'), 5, 2)
    for x, size in ((28, 9), (44, 6), (170, 8), (300, 10), (318, 7), (250, 5)):
        copse(c, x, near.heights[x] - 3, size, rgb('#5a8a4c'))
    meadow(c, horizon, rgb('#9cc865'), rgb('#4f8a34'), 10, tufts=170, flowers=22)
    # Mown bands, wider towards the front.
    for y0, y1 in ((horizon - 30, horizon - 14), (horizon - 80, horizon - 52), (horizon - 160, horizon - 112),
                   (horizon - 290, horizon - 210)):
        paint(c, Box(0, y0, w, y1), with_alpha(WHITE, 0.05), feather=10)
    return c


# --- the scavenging places -------------------------------------------------------------------------

def place_farmstead(c):
    """0: an abandoned farmstead at dusk: a house with a broken roof, a fallen fence, hay."""
    sky(c, 90, rgb('#6d7fb8'), rgb('#f2b680'))
    sun(c, 196, 110, 16, rgb('#ffd59a'))
    ridge(c, 100, 10, rgb('#8d8fa8'), 21)
    ridge(c, 86, 8, rgb('#7a9a64'), 22)
    meadow(c, 84, rgb('#98b060'), rgb('#5f7f3a'), 23, tufts=30)
    # The house.
    wall = Box(56, 60, 170, 138, 2)
    shadow(c, wall, 6, -4, 8, 0.35)
    piece(c, wall, rgb('#d8c49a'))
    roof = Polygon([(46, 136), (180, 136), (150, 186), (76, 186)], round=2)
    piece(c, roof, rgb('#8a5a3a'))
    paint(c, Box(52, 136, 174, 142) & roof, rgb('#6d4430'))
    hole = Polygon([(110, 150), (140, 148), (146, 176), (122, 182), (106, 166)], round=3)
    paint(c, hole.grow(2), INK)
    paint(c, hole, rgb('#3a2a24'))
    for x in (118, 130):
        paint(c, Capsule(x, 146, x + 6, 182, 1.8), rgb('#7a5232'))
    door = Box(76, 60, 100, 104, 2)
    piece(c, door, rgb('#3a2a20'))
    paint(c, Polygon([(76, 60), (88, 64), (88, 100), (76, 104)]), rgb('#6d4c30'))
    win = Box(120, 92, 150, 118, 1)
    piece(c, win, rgb('#2e2622'))
    for a, b in (((120, 92), (150, 118)), ((150, 92), (120, 118))):
        paint(c, Capsule(a[0], a[1], b[0], b[1], 2.2), rgb('#9a7048'))
    paint(c, Capsule(170, 60, 176, 132, 2) & Box(166, 60, 200, 140), with_alpha(rgb('#4f7a34'), 0.9))
    # Hay bale, fence, dead tree.
    bale = Ellipse(200, 62, 26, 20)
    piece(c, bale, rgb('#d8b04c'))
    paint(c, Ring(200, 62, 12, 2) & bale, rgb('#b08a30'))
    paint(c, Ring(200, 62, 4, 2) & bale, rgb('#b08a30'))
    fence(c, 14, 124, 28, 30, broken_at=3)
    trunk = Capsule(232, 40, 236, 150, 5, 3)
    piece(c, trunk, rgb('#5a4232'))
    for x0, y0, x1, y1 in ((234, 120, 252, 150), (235, 100, 216, 130), (218, 124, 210, 142)):
        piece(c, Capsule(x0, y0, x1, y1, 2.4, 1.4), rgb('#5a4232'), 1.8)


def place_armoury(c):
    """1: a ruined armoury under a grey sky: broken walls, a weapon rack, a dropped shield."""
    sky(c, 90, rgb('#7f8ea0'), rgb('#d2d6d8'))
    cloud(c, 60, 200, 26, rgb('#eef0f2'), 0.7)
    cloud(c, 200, 226, 20, rgb('#eef0f2'), 0.6)
    ridge(c, 96, 10, rgb('#9aa59c'), 31)
    meadow(c, 86, rgb('#98a868'), rgb('#5e7440'), 32, tufts=24)
    ruin = Polygon([(30, 70), (226, 70), (226, 150), (210, 162), (196, 140), (176, 176), (150, 168),
                    (130, 192), (100, 178), (84, 196), (60, 170), (44, 178), (30, 150)], round=2)
    shadow(c, ruin, 6, -4, 8, 0.35)
    piece(c, ruin, STONE)
    rnd = random.Random(33)
    for row in range(7):
        y = 76 + row * 16
        offset = 0 if row % 2 == 0 else 14
        for x in range(30 + offset, 226, 28):
            paint(c, Box(x + 1, y, x + 27, y + 14, 2) & ruin, scaled(STONE, rnd.uniform(0.86, 1.06)))
    arch = Box(100, 70, 156, 128, 0) | Circle(128, 128, 28)
    piece(c, arch, rgb('#2c2622'), 2.4)
    # The weapon rack with spears, a shield leaning on the wall, rubble.
    for x in (38, 84):
        piece(c, Box(x - 3, 40, x + 3, 112, 1), WOOD_DARK, 1.8)
    piece(c, Box(34, 98, 88, 104, 1), WOOD, 1.8)
    for x, lean in ((46, -6), (58, 4), (72, -3)):
        piece(c, Capsule(x, 40, x + lean, 150, 2), WOOD, 1.6)
        piece(c, Polygon([(x + lean - 5, 148), (x + lean + 5, 148), (x + lean, 166)], round=1), STEEL, 1.6)
    shield = Circle(186, 62, 26)
    piece(c, shield, rgb('#a0402e'))
    paint(c, Ring(186, 62, 21, 3), rgb('#d8b04c'))
    piece(c, Circle(186, 62, 7), STEEL, 1.6)
    helm = Ellipse(132, 34, 18, 15) & HalfPlane(0, 30, 0, -1)
    piece(c, helm, STEEL)
    paint(c, Box(114, 30, 150, 34), STEEL_DARK)
    for x, y, r in ((20, 30, 9), (226, 36, 11), (98, 24, 7), (240, 24, 6)):
        piece(c, Ellipse(x, y, r * 1.3, r), STONE_DARK, 1.8)


def place_village(c):
    """2: a village square on a bright day: houses, a well and bunting."""
    sky(c, 110, rgb('#5ea4e0'), rgb('#d6eefa'))
    cloud(c, 128, 220, 24)
    meadow(c, 106, rgb('#a0c068'), rgb('#7a9a4e'), 41, tufts=8)
    paint(c, Polygon([(0, 0), (256, 0), (256, 70), (180, 96), (76, 96), (0, 70)], round=0),
          vertical(0, rgb('#b8a886'), 96, rgb('#d8caa6')))
    rnd = random.Random(42)
    for _ in range(40):
        x, y = rnd.uniform(0, 256), rnd.uniform(0, 90)
        paint(c, Ellipse(x, y, 5 + (96 - y) * 0.05, 3), with_alpha(rgb('#9a8a6a'), 0.35))
    for x0, x1, roof, wall in ((4, 86, rgb('#b5523b'), rgb('#efe3c6')), (172, 252, rgb('#8a5a3c'), rgb('#e6d5b0'))):
        house = Box(x0, 90, x1, 160, 2)
        piece(c, house, wall)
        for bx in (x0 + 4, x1 - 8):
            paint(c, Box(bx, 90, bx + 4, 160), rgb('#6a4a30'))
        paint(c, Box(x0, 124, x1, 128), rgb('#6a4a30'))
        piece(c, Polygon([(x0 - 8, 158), (x1 + 8, 158), ((x0 + x1) / 2, 206)], round=2), roof)
        piece(c, Box((x0 + x1) / 2 - 10, 96, (x0 + x1) / 2 + 10, 116, 1), rgb('#ffe09a'), 1.8)
    # Bunting between the houses.
    line = bezier((70, 176), (128, 150), (186, 176), 16)
    for a, b in zip(line, line[1:]):
        paint(c, Capsule(a[0], a[1], b[0], b[1], 0.9), INK)
    colours = [rgb('#d8362a'), rgb('#f2c94c'), rgb('#3a6fc8'), rgb('#44a04a')]
    for n, (x, y) in enumerate(line[1:-1:2]):
        piece(c, Polygon([(x - 5, y), (x + 5, y), (x, y - 12)], round=0.5), colours[n % 4], 1.2)
    # The well.
    piece(c, Box(96, 40, 160, 84, 4), STONE)
    for x in range(98, 160, 16):
        paint(c, Box(x, 60, x + 14, 70, 2), scaled(STONE, 0.9))
    paint(c, Ellipse(128, 84, 30, 6), rgb('#3c3430'))
    for x in (102, 154):
        piece(c, Box(x - 3, 84, x + 3, 132, 1), WOOD_DARK, 1.8)
    piece(c, Polygon([(90, 128), (166, 128), (128, 150)], round=2), rgb('#9c4a3a'))
    paint(c, Capsule(128, 126, 128, 104, 0.8), INK)
    piece(c, Box(122, 94, 134, 106, 2), WOOD, 1.6)
    barrel(c, 200, 30, 26, 34)
    barrel(c, 226, 22, 24, 30)
    bush(c, 40, 24, 16, rgb('#5a8a40'))


def place_battlefield(c):
    """3: an old battlefield at sunset: swords in the ground, a broken shield, a torn banner."""
    sky(c, 80, rgb('#5a4a78'), rgb('#f29a5a'))
    sun(c, 70, 96, 22, rgb('#ffcf7a'))
    ridge(c, 92, 8, rgb('#6a6478'), 51)
    ridge(c, 80, 6, rgb('#6f7a52'), 52)
    meadow(c, 78, rgb('#8a9a58'), rgb('#4a5a30'), 53, tufts=40)
    for x, y in ((150, 200), (170, 214), (196, 196)):
        paint(c, Polygon([(x - 7, y + 3), (x, y), (x + 7, y + 3), (x, y + 1.2)], round=0.6), INK)
    # A banner on a broken pole.
    piece(c, Capsule(186, 40, 176, 170, 2.6), WOOD_DARK, 1.8)
    flag = Polygon([(177, 166), (226, 160), (214, 146), (224, 132), (200, 128), (190, 118), (179, 126)],
                   round=1.5)
    piece(c, flag, rgb('#a0302a'), 1.8)
    paint(c, Circle(198, 144, 6), with_alpha(rgb('#e0b23c'), 0.9))
    # Swords stuck in the ground at angles.
    for x, y, lean, s in ((56, 40, -14, 1.0), (104, 62, 10, 0.8), (140, 26, -4, 1.1), (30, 70, 18, 0.7)):
        a = math.radians(90 + lean)
        ux, uy = math.cos(a), math.sin(a)
        tip = (x, y)
        hilt = (x + ux * 70 * s, y + uy * 70 * s)
        piece(c, Capsule(tip[0], tip[1], hilt[0], hilt[1], 3.6 * s, 4.4 * s), STEEL, 1.8)
        gx, gy = hilt[0] - uy * 13 * s, hilt[1] + ux * 13 * s
        hx, hy = hilt[0] + uy * 13 * s, hilt[1] - ux * 13 * s
        piece(c, Capsule(gx, gy, hx, hy, 2.6 * s), GOLD, 1.6)
        top = (hilt[0] + ux * 16 * s, hilt[1] + uy * 16 * s)
        piece(c, Capsule(hilt[0], hilt[1], top[0], top[1], 2.6 * s), rgb('#6b3f1f'), 1.6)
        piece(c, Circle(top[0], top[1], 4 * s), GOLD, 1.6)
    shield = (Circle(96, 22, 28) & HalfPlane(0, 0, -0.4, -1).moved(96, 18))
    piece(c, shield, rgb('#3a6fc8'))
    paint(c, Ring(96, 22, 23, 3) & shield, rgb('#d8d0b0'))
    helm = Ellipse(210, 30, 20, 16) & HalfPlane(0, 26, 0, -1)
    piece(c, helm, STEEL_DARK)
    paint(c, Box(190, 26, 230, 30), scaled(STEEL_DARK, 0.8))


def place_tavern(c):
    """4: a roadside tavern in the evening: warm windows, a sign with a mug, a lantern."""
    sky(c, 100, rgb('#2c3466'), rgb('#8a6a9a'))
    for x, y in ((30, 230), (70, 200), (120, 240), (236, 214), (170, 226)):
        paint(c, star(x, y, 3, 1, 4, 90, 0.2), rgb('#fff4d0'))
    paint(c, Circle(214, 226, 14), rgb('#fff0c8'))
    paint(c, Circle(220, 230, 12), rgb('#50507e'))
    ridge(c, 100, 8, rgb('#4e5270'), 61)
    meadow(c, 92, rgb('#5f7048'), rgb('#3a4a2c'), 62, tufts=20)
    paint(c, Polygon([(40, 0), (150, 0), (130, 60), (112, 92), (96, 92), (90, 60)], round=0), rgb('#a8946c'))
    inn = Box(96, 62, 236, 156, 2)
    shadow(c, inn, 6, -4, 8, 0.4)
    piece(c, inn, rgb('#e2d2aa'))
    for x in (96, 142, 188, 232):
        paint(c, Box(x, 62, x + 4, 156), rgb('#5a3a24'))
    paint(c, Box(96, 108, 236, 112), rgb('#5a3a24'))
    paint(c, Capsule(100, 112, 140, 154, 1.6), rgb('#5a3a24'))
    piece(c, Polygon([(84, 152), (248, 152), (222, 202), (110, 202)], round=2), rgb('#6a4a5a'))
    piece(c, Box(196, 170, 212, 214, 1), rgb('#8a7a70'), 1.8)
    for x0, y0 in ((150, 118), (196, 118), (108, 70)):
        paint(c, Box(x0 - 8, y0 - 8, x0 + 36, y0 + 34, 4), with_alpha(rgb('#ffc864'), 0.35), feather=14)
        piece(c, Box(x0, y0, x0 + 28, y0 + 26, 2), rgb('#ffd27a'), 1.8)
        paint(c, Box(x0 + 13, y0, x0 + 15, y0 + 26), rgb('#7a5030'))
    piece(c, Box(156, 62, 182, 104, 2), rgb('#6a4424'))
    # The sign on its bracket, and a lantern.
    piece(c, Box(30, 70, 36, 176, 1), WOOD_DARK, 1.8)
    piece(c, Box(30, 168, 80, 174, 1), WOOD_DARK, 1.8)
    for x in (44, 72):
        paint(c, Capsule(x, 168, x, 150, 0.9), INK)
    piece(c, Box(38, 114, 78, 152, 3), rgb('#b08050'), 1.8)
    mug = Box(50, 122, 64, 144, 2)
    piece(c, mug, rgb('#e8c060'), 1.4)
    paint(c, Ring(66, 133, 5, 2.2), INK)
    paint(c, Box(50, 140, 64, 146, 2), WHITE)
    paint(c, Circle(240, 90, 18), with_alpha(rgb('#ffcf70'), 0.45), feather=20)
    piece(c, Box(234, 80, 246, 98, 2), rgb('#ffd27a'), 1.6)
    barrel(c, 50, 14, 28, 36)


def place_merchant(c):
    """5: a merchant's camp: a covered wagon, a striped tent, crates, sacks and a fire."""
    sky(c, 100, rgb('#6aaee6'), rgb('#f4e6c0'))
    cloud(c, 200, 216, 22)
    ridge(c, 100, 10, rgb('#a6bfa0'), 71)
    meadow(c, 90, rgb('#a8c46a'), rgb('#6a8a40'), 72, tufts=26)
    # Striped tent at the back left.
    tent = Polygon([(10, 80), (120, 80), (65, 170)], round=2)
    shadow(c, tent, 6, -3, 8, 0.3)
    piece(c, tent, rgb('#efe2c2'))
    for n in range(5):
        if n % 2 == 0:
            x = 10 + n * 22
            paint(c, Polygon([(x, 80), (x + 22, 80), (65, 170)]) & tent, rgb('#c0443a'))
    paint(c, Polygon([(56, 80), (74, 80), (65, 120)], round=1), rgb('#4a3222'))
    piece(c, Capsule(65, 168, 65, 190, 1.4), WOOD_DARK, 1.4)
    piece(c, Polygon([(66, 190), (84, 185), (66, 180)], round=0.5), rgb('#3a6fc8'), 1.2)
    # The wagon.
    bed = Box(120, 56, 236, 82, 2)
    cover = (Ellipse(178, 82, 56, 60) & HalfPlane(0, 82, 0, -1))
    piece(c, cover, rgb('#efe6d0'))
    for x in (150, 178, 206):
        paint(c, Capsule(x, 84, x, 136 - abs(x - 178) * 0.6, 1.6), rgb('#c8b890'))
    piece(c, bed, WOOD)
    paint(c, Box(122, 66, 234, 69), WOOD_DARK)
    piece(c, Capsule(118, 64, 92, 48, 2.4), WOOD_DARK, 1.6)
    for x in (140, 214):
        wheel = Circle(x, 46, 18)
        piece(c, wheel, WOOD_DARK)
        paint(c, Circle(x, 46, 13), rgb('#8a6a4a'))
        for a in range(0, 180, 45):
            r = math.radians(a)
            paint(c, Capsule(x - 13 * math.cos(r), 46 - 13 * math.sin(r), x + 13 * math.cos(r),
                             46 + 13 * math.sin(r), 1.4), WOOD_DARK)
        piece(c, Circle(x, 46, 4), rgb('#4d4a48'), 1.2)
    crate(c, 38, 14, 34)
    crate(c, 72, 14, 26)
    crate(c, 52, 46, 24)
    for x, col in ((110, rgb('#c8aa78')), (124, rgb('#b89a68'))):
        sack = Ellipse(x, 24, 12, 15)
        piece(c, sack, col, 1.8)
        paint(c, Capsule(x - 4, 36, x + 4, 36, 1.4), INK)
    fx, fy = 196, 12
    paint(c, Circle(fx, fy + 10, 22), with_alpha(rgb('#ffb050'), 0.35), feather=20)
    for a in (20, -20):
        piece(c, Capsule(fx - 16, fy, fx + 16, fy, 3).rotated(a, fx, fy), WOOD_DARK, 1.4)
    paint(c, Polygon([(fx - 10, fy + 2), (fx + 10, fy + 2), (fx, fy + 28)], round=3), rgb('#f08a24'))
    paint(c, Polygon([(fx - 5, fy + 3), (fx + 5, fy + 3), (fx, fy + 17)], round=2), rgb('#ffd45a'))


PLACES = [place_farmstead, place_armoury, place_village, place_battlefield, place_tavern, place_merchant]


def rest_place(number):
    return picture(PLACES[number])
