"""What tells the two sides of a battle apart: the ground markers under the fighters' feet, the
health bars of each side and of the end boss, and the formation area drawn while soldiers are
dragged.

The squad is blue and the enemy orange, a pair that stays apart for the common colour-vision
deficiencies; the shapes differ as well (the enemy's bars are striped, its markers notched), so
nothing rests on colour alone. The markers and bars carry their own colours; the formation area
is white for the scene to tint."""

import math

from paint import Box, Ellipse, HalfPlane, Polygon, Stroke, mix, new_canvas, paint, rgb, scaled, vertical, with_alpha

SQUAD = rgb('#2f86ea')
SQUAD_LIGHT = rgb('#8cc8ff')
ENEMY = rgb('#f07a12')
ENEMY_LIGHT = rgb('#ffc06a')
BOSS = rgb('#d2401a')
GOLD = rgb('#f3c746')
INK = rgb('#140e0a')

# Health bars show a quarter, a half, three quarters or all of the bar filled.
HPBAR_SHARES = (0.25, 0.5, 0.75, 1.0)


def side_marker(side):
    """A soft ellipse for a fighter to stand on: a glow of the side's colour with a brighter rim.
    The enemy's rim is broken by four notches; the boss's is doubled in gold."""
    w, h = 160, 56
    cx, cy = w / 2, h / 2
    c = new_canvas(w, h)
    base = {'left': SQUAD, 'right': ENEMY, 'boss': BOSS}[side]
    light = {'left': SQUAD_LIGHT, 'right': ENEMY_LIGHT, 'boss': GOLD}[side]
    paint(c, Ellipse(cx, cy, 70, 22), with_alpha(base, 0.55), feather=16)
    rim = Stroke(Ellipse(cx, cy, 64, 19), 5)
    if side == 'right':
        # Notches at the four diagonals.
        for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
            rim = rim - Polygon([(cx, cy), (cx + sx * 80, cy + sy * 14), (cx + sx * 80, cy + sy * 40)])
    paint(c, rim.grow(1.5), with_alpha(INK, 0.35), feather=3)
    paint(c, rim, with_alpha(light, 0.95))
    if side == 'boss':
        paint(c, Stroke(Ellipse(cx, cy, 74, 25), 3.5), with_alpha(GOLD, 0.95))
    return c


def side_hpbar(side, level):
    """A side's health bar, filled a quarter to full. The squad's fill is plain blue, the
    enemy's orange with light diagonal stripes; the boss's bar is taller in a gold frame."""
    boss = side == 'boss'
    w, h = (160, 30) if boss else (128, 20)
    share = HPBAR_SHARES[level]
    base = {'left': SQUAD, 'right': ENEMY, 'boss': BOSS}[side]
    c = new_canvas(w, h)
    outer = Box(1, 1, w - 1, h - 1, h * 0.3)
    paint(c, outer, GOLD if boss else INK)
    frame = 4 if boss else 3
    trough = Box(frame, frame, w - frame, h - frame, h * 0.2)
    paint(c, trough, rgb('#2a2624'))
    fill = trough & Box(0, 0, frame + (w - 2 * frame) * share, h)
    # Low health darkens the fill a little, so the level reads without looking at its length.
    shade = 0.75 + 0.25 * share
    paint(c, fill, vertical(frame, scaled(base, 0.65 * shade), h - frame, scaled(base, 1.2 * shade)))
    if side != 'left':
        stripe_light = with_alpha(mix(base, (1, 1, 1, 1), 0.55), 0.55)
        for x in range(-h, w + h, 12):
            band = HalfPlane(x, 0, -1, 1) & HalfPlane(x + 5, 0, 1, -1)
            paint(c, fill & band, stripe_light)
    paint(c, fill & Box(0, h - frame - 5, w, h - frame - 2), with_alpha((1, 1, 1, 1), 0.35))
    return c


def formation_area():
    """The ground where soldiers may stand before a fight: a faint fill inside a dashed rim with a
    dark edge, drawn white for the scene to tint (the edge stays dark over light soldiers)."""
    w, h = 240, 300
    c = new_canvas(w, h)
    inner = Box(8, 8, w - 8, h - 8, 26)
    paint(c, inner, (1, 1, 1, 0.2), feather=6)
    rim = Stroke(Box(12, 12, w - 12, h - 12, 24), 9)
    # Dashes: the rim with every other stretch cut away, by angle around the middle.
    cx, cy = w / 2, h / 2
    dashes = 28
    for k in range(0, dashes, 2):
        a0 = 2 * math.pi * k / dashes
        a1 = 2 * math.pi * (k + 1) / dashes
        r = w + h
        wedge = Polygon([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                         (cx + r * math.cos((a0 + a1) / 2), cy + r * math.sin((a0 + a1) / 2)),
                         (cx + r * math.cos(a1), cy + r * math.sin(a1))])
        dash = rim & wedge
        paint(c, dash.grow(2.5), with_alpha(INK, 0.6), feather=2)
        paint(c, dash, (1, 1, 1, 1))
    return c
