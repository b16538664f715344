"""Small pictures: the map's selector, markers and fog, the busy hourglass, the health hearts
and skull, the rank stars and the firework spark."""

import math

from paint import (Box, Capsule, Circle, Ellipse, HalfPlane, Polygon, Ring, Stroke, bezier, heart, mix,
                   new_canvas, noise_field, outlined, paint, radial, rgb, scaled, shadow, smoothstep, star, vertical,
                   with_alpha)

INK = rgb('#231a14')
GOLD = rgb('#f3c746')
GOLD_DARK = rgb('#b07a18')
GOLD_LIGHT = rgb('#fff0a8')
STEEL = rgb('#d6dde4')
STEEL_DARK = rgb('#8c97a3')


# --- the map's selector, markers and fog ----------------------------------------------------------

def selector():
    """A bright gold frame around the selected cell; transparent inside."""
    n = 128
    c = new_canvas(n, n)
    outer = Box(5, 5, n - 5, n - 5, 14)
    band = outer - Box(15, 15, n - 15, n - 15, 6)
    paint(c, Stroke(outer.grow(-5), 12), with_alpha(rgb('#ffd75a'), 0.45), feather=10)  # glow
    paint(c, band.grow(1.6), with_alpha(rgb('#4a2e08'), 0.9))
    paint(c, band, vertical(5, GOLD_DARK, n - 5, GOLD))
    paint(c, Stroke(Box(8.5, 8.5, n - 8.5, n - 8.5, 11), 2.2), with_alpha(GOLD_LIGHT, 0.85))
    # Studs in the corners.
    for x, y in ((10, 10), (n - 10, 10), (10, n - 10), (n - 10, n - 10)):
        outlined(c, Circle(x, y, 5.5), rgb('#ffe27a'), with_alpha(rgb('#4a2e08'), 0.9), 1.4)
        paint(c, Circle(x - 1.5, y + 1.5, 2), with_alpha((1, 1, 1, 1), 0.8))
    return c


def heater_shield(cx, top, half_width, height):
    """A heater shield: a flat top with rounded shoulders, sides curving to a point."""
    bottom = top - height
    left, right = cx - half_width, cx + half_width
    pts = [(left, top), (right, top), (right, top - height * 0.38)]
    pts += bezier((right, top - height * 0.38), (right, bottom + height * 0.18), (cx, bottom), 10)
    pts += bezier((cx, bottom), (left, bottom + height * 0.18), (left, top - height * 0.38), 10)
    return Polygon(pts, round=4)


def marker_player():
    """The squad: a blue shield with a gold rim and a white star, a green pennant over it."""
    n = 128
    c = new_canvas(n, n)
    shield = heater_shield(64, 104, 40, 92)
    shadow(c, shield, 3, -4, 8, 0.45)
    paint(c, shield.grow(2.5), INK)
    paint(c, shield, vertical(12, GOLD_DARK, 104, GOLD))
    field = heater_shield(64, 97, 32, 80)
    paint(c, field, vertical(17, rgb('#1d4596'), 97, rgb('#4a88e8')))
    # A green band across the top of the field: the squad's colours.
    paint(c, field & HalfPlane(0, 80, 0, -1), vertical(80, rgb('#2f8a3c'), 97, rgb('#52b052')))
    paint(c, Box(30, 78.5, 98, 81, 0) & field, with_alpha(GOLD, 0.9))
    emblem = star(64, 50, 22, 9, 5, 90, 1.2)
    paint(c, emblem.grow(2.2), with_alpha(INK, 0.75))
    paint(c, emblem, vertical(30, rgb('#dfe6f0'), 70, (1, 1, 1, 1)))
    # A glossy sheen on the upper left.
    paint(c, Ellipse(48, 78, 14, 22).rotated(-25, 48, 78) & field, with_alpha((1, 1, 1, 1), 0.18))
    return c


def sword(cx, cy, angle, length):
    """One sword pointing along `angle` (degrees); (cx, cy) is the point of the blade where a
    second sword crosses it. Returns the blade, its fuller, the guard, the grip and the pommel."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux

    def at(t, s=0.0):
        return (cx + ux * t * length + px * s, cy + uy * t * length + py * s)
    blade = Polygon([at(-0.3, -5), at(0.3, -5), at(0.42, 0), at(0.3, 5), at(-0.3, 5)], round=0.8)
    fuller = Capsule(*at(-0.27), *at(0.28), 1.0)
    guard = Capsule(*at(-0.33, -13), *at(-0.33, 13), 3.4)
    grip = Capsule(*at(-0.36), *at(-0.5), 3.2)
    pommel = Circle(*at(-0.55), 5)
    return blade, fuller, guard, grip, pommel


def marker_enemy():
    """An enemy sector: a red round badge with two crossed swords."""
    n = 128
    c = new_canvas(n, n)
    badge = Circle(64, 64, 50)
    shadow(c, badge, 3, -4, 8, 0.45)
    paint(c, badge.grow(2.5), INK)
    paint(c, badge, vertical(14, rgb('#7e1410'), 114, rgb('#d84132')))
    paint(c, Ring(64, 64, 44, 3), with_alpha(rgb('#f3b2a0'), 0.55))
    swords = [sword(64, 66, 45, 96), sword(64, 66, 135, 96)]
    for blade, fuller, guard, grip, pommel in swords:
        for part in (blade, guard, grip, pommel):
            paint(c, part.grow(2.4), INK)
    for blade, fuller, guard, grip, pommel in swords:
        paint(c, blade, vertical(20, STEEL_DARK, 108, STEEL))
        paint(c, fuller, with_alpha((1, 1, 1, 1), 0.55))
        paint(c, grip, rgb('#6b3f1f'))
        paint(c, guard, GOLD)
        paint(c, pommel, GOLD)
    paint(c, Ellipse(48, 86, 22, 12).rotated(25, 48, 86) & badge, with_alpha((1, 1, 1, 1), 0.16))
    return c


# A right foot pointing up, its heel at the origin: the sole as a tapered stroke, then the toes
# around the ball of the foot (x, y, radius; the big toe first).
SOLE = (0.0, 0.0, 2.6, 11.0, 5.0, 6.8)
TOES = [(-3.4, 21.2, 3.3), (2.4, 22.6, 2.4), (6.9, 21.2, 2.1), (10.6, 18.4, 1.8), (13.0, 14.6, 1.6)]


def footprint(c, x, y, angle, scale, color, left):
    """A bare footprint with its heel at (x, y), the toes pointing along `angle` degrees."""
    side = -scale if left else scale
    ax, ay, bx, by, ra, rb = SOLE
    parts = [Capsule(x + side * ax, y + scale * ay, x + side * bx, y + scale * by, scale * ra, scale * rb)]
    parts += [Circle(x + side * tx, y + scale * ty, scale * r) for tx, ty, r in TOES]
    for part in parts:
        paint(c, part.rotated(angle - 90, x, y), color)


def marker_neutral():
    """A free sector next to the squad: a light badge with green footprints walking into it."""
    n = 128
    c = new_canvas(n, n)
    badge = Circle(64, 64, 46)
    shadow(c, badge, 2, -3, 8, 0.4)
    paint(c, badge.grow(2.2), with_alpha(rgb('#1e4a1c'), 0.95))
    paint(c, badge, vertical(18, rgb('#d9ecc8'), 110, rgb('#f7fbef')))
    paint(c, Ring(64, 64, 42, 4.5), rgb('#49a83f'))
    green = rgb('#2f8a2c')
    footprint(c, 50, 34, 96, 1.55, green, True)
    footprint(c, 78, 53, 84, 1.55, green, False)
    return c


def marker_conquered():
    """A sector the enemy has just taken back: a red burst with an exclamation mark."""
    n = 128
    c = new_canvas(n, n)
    burst = star(64, 64, 60, 42, 12, 90, 1.5)
    shadow(c, burst, 2, -3, 8, 0.4)
    paint(c, burst.grow(2.5), rgb('#3a0806'))
    paint(c, burst, radial(64, 64, 60, rgb('#ff8a3a'), rgb('#c81e16')))
    inner = star(64, 64, 40, 30, 12, 105, 1)
    paint(c, inner, with_alpha(rgb('#ffd25a'), 0.55))
    bar = Polygon([(56, 96), (72, 96), (68, 52), (60, 52)], round=2.5)
    dot = Circle(64, 38, 7)
    for part in (bar, dot):
        paint(c, part.grow(3), rgb('#3a0806'))
        paint(c, part, (1, 1, 1, 1))
    return c


FOG_DARK = rgb('#353a42')
FOG_LIGHT = rgb('#5a616b')
CLOUD_PUFFS = [(-26, 0, 17), (-9, 9, 21), (12, 6, 19), (28, -2, 14)]  # around the centre: x, y, r


def fog():
    """An unknown enemy sector: dark haze over the whole cell with a cloud in its middle. The
    haze's pattern wraps around the edges, so neighbouring fogged cells join into one bank."""
    n = 128
    c = new_canvas(n, n)
    billows = noise_field(n, n, 7, 2, 3, 0.55, tile=True)
    px = c.px
    for k in range(n * n):
        t = smoothstep(0.25, 0.8, billows[k])
        r, g, b, _ = mix(FOG_DARK, FOG_LIGHT, t)
        p = k * 4
        px[p], px[p + 1], px[p + 2], px[p + 3] = r, g, b, 0.84 + 0.06 * t
    cloud = None
    for dx, dy, r in CLOUD_PUFFS:
        puff = Circle(64 + dx, 62 + dy, r)
        cloud = puff if cloud is None else cloud | puff
    cloud = cloud & HalfPlane(0, 50, 0, -1)
    paint(c, cloud.moved(2, -4), with_alpha(rgb('#1c1f24'), 0.45), feather=8)
    paint(c, cloud, vertical(50, rgb('#6d747e'), 92, rgb('#9aa1aa')), feather=2)
    paint(c, Circle(52, 78, 10), with_alpha(rgb('#b4bac2'), 0.5), feather=8)
    return c


def busy():
    """An hourglass with sand running from the top bulb into the bottom one."""
    n = 128
    c = new_canvas(n, n)
    wood, wood_dark = rgb('#a8702f'), rgb('#6a4218')
    left = [(34, 100)] + bezier((34, 100), (34, 70), (60, 64), 8) + bezier((60, 64), (34, 58), (34, 28), 8)
    glass = Polygon(left + [(128 - x, y) for x, y in reversed(left)], round=2)
    shadow(c, glass, 3, -3, 8, 0.35)
    paint(c, glass.grow(2.4), INK)
    paint(c, glass, with_alpha(rgb('#cfe8f2'), 0.75))
    # Sand: a little left on top, a heap below, a thin stream between.
    paint(c, glass & Box(0, 70, 128, 84) & Ellipse(64, 70, 30, 20), rgb('#e8b84c'))
    paint(c, Capsule(64, 70, 64, 40, 1.6), rgb('#e8b84c'))
    paint(c, glass & Polygon([(30, 28), (98, 28), (80, 44), (64, 50), (48, 44)], round=3), rgb('#e8b84c'))
    paint(c, glass & Polygon([(36, 29), (60, 29), (52, 38)], round=2), with_alpha(rgb('#fff0b0'), 0.6))
    paint(c, Capsule(44, 90, 50, 76, 2.5) & glass, with_alpha((1, 1, 1, 1), 0.65))
    for y in (104, 24):
        cap = Box(24, y - 6, 104, y + 6, 4)
        outlined(c, cap, vertical(y - 6, wood_dark, y + 6, wood), INK, 2.4)
        paint(c, Box(28, y + 1, 100, y + 4, 1.5), with_alpha(rgb('#e0a860'), 0.6))
    for x in (30, 98):
        outlined(c, Capsule(x, 30, x, 98, 3.2), wood, INK, 2.2)
    return c


# --- health, rank ---------------------------------------------------------------------------------

HEART_LEVELS = [  # filled share from the bottom, colour
    (0.14, rgb('#d8302a')),
    (0.34, rgb('#e8642a')),
    (0.56, rgb('#e8b42e')),
    (0.78, rgb('#a8cc3a')),
    (1.00, rgb('#44c04a')),
]


def hp_heart(level):
    """A heart filled up to the soldier's health level; the empty part dark."""
    n = 64
    share, color = HEART_LEVELS[level]
    c = new_canvas(n, n)
    shape = heart(32, 31, 58)
    shadow(c, shape, 1.5, -2, 4, 0.4)
    paint(c, shape.grow(2.6), INK)
    paint(c, shape, rgb('#3c2c2c'))
    bottom, top = 31 - 58 * 0.44, 31 + 58 * 0.39
    level_y = bottom + (top - bottom) * share
    fill = shape & HalfPlane(0, level_y, 0, 1)
    paint(c, fill, vertical(bottom, scaled(color, 0.75), level_y, scaled(color, 1.1)))
    if share < 1:
        paint(c, Box(0, level_y - 0.8, n, level_y + 0.8) & shape, with_alpha(scaled(color, 1.35), 0.9))
    paint(c, Ellipse(21, 42, 7, 5).rotated(30, 21, 42) & shape, with_alpha((1, 1, 1, 1), 0.45))
    return c


def hp_dead():
    """A fallen soldier: a grey skull."""
    n = 64
    c = new_canvas(n, n)
    bone, bone_dark = rgb('#c8c8c4'), rgb('#8c8c88')
    head = Circle(32, 36, 21) | Box(20, 12, 44, 30, 5)
    shadow(c, head, 1.5, -2, 4, 0.4)
    paint(c, head.grow(2.6), INK)
    paint(c, head, vertical(12, bone_dark, 56, bone))
    for x in (24, 40):
        paint(c, Ellipse(x, 33, 6, 7), rgb('#2c2a28'))
    paint(c, Polygon([(32, 27), (29, 21), (35, 21)], round=0.8), rgb('#2c2a28'))
    for x in (26, 32, 38):
        paint(c, Box(x - 0.9, 12, x + 0.9, 19), rgb('#4a4846'))
    paint(c, Ellipse(24, 48, 7, 4).rotated(25, 24, 48), with_alpha((1, 1, 1, 1), 0.35))
    return c


def stars(lit):
    """Five stars on a strip; the first `lit` golden, the others faint."""
    w, h = 320, 64
    c = new_canvas(w, h)
    for n in range(5):
        cx = 32 + n * 64
        shape = star(cx, 31, 27, 11.5, 5, 90, 2)
        if n < lit:
            shadow(c, shape, 1.5, -2.5, 5, 0.4)
            paint(c, shape.grow(2.6), rgb('#6a4208'))
            paint(c, shape, vertical(6, rgb('#e89a14'), 58, rgb('#ffe066')))
            paint(c, star(cx, 33, 14, 6, 5, 90, 1), with_alpha(rgb('#fff6c0'), 0.55))
        else:
            paint(c, shape.grow(2.0), with_alpha(INK, 0.35))
            paint(c, shape, with_alpha(rgb('#c9c2b0'), 0.28))
    return c


def spark():
    """A firework spark: a glowing four-pointed star, white so that the scene can tint it."""
    n = 64
    c = new_canvas(n, n)
    paint(c, Circle(32, 32, 20), with_alpha((1, 1, 1, 1), 0.35), feather=24)
    paint(c, star(32, 32, 30, 5, 4, 90, 0.5), with_alpha((1, 1, 1, 1), 0.8), feather=3)
    paint(c, star(32, 32, 16, 4, 4, 45, 0.5), with_alpha((1, 1, 1, 1), 0.6), feather=2.5)
    paint(c, Circle(32, 32, 6), (1, 1, 1, 1), feather=4)
    return c
