#!/usr/bin/env python3
"""Draws the packaged sprite folder "Characters": heads, bodies, weapons, helmets, shields,
projectiles and props, named "chars_<category>_<number>.png". Deterministic: the same script
always draws the same pixels.

Usage: make_sprites.py <output folder>

Every part is a 64 x 64 canvas meant to be shown 1 x 1 world unit large. Characters face right.
Layout of a character (local positions, root at the feet):
  body   (0, 0.5)      the whole canvas: feet at the bottom edge
  head   (0.02, 1.08)  helmet at the same position as the head
  weapon (0.25, 0.45)  the canvas centre is the grip
  shield (0.16, 0.56)  the canvas centre is the grip

Body sprites within a look: 0 standing, 1 striking, 2 and 3 running strides (in the air: the
other parts rise 0.12 with them), 4 and 7 hurt, 5 lying dead, 6 breathing in (4, 6, 7 and 1 sit
0.03 lower, as the other parts do on those frames). Head sprites: 0 normal, 1 eyes closed,
2 attacking, 3 hurt.
"""

import math
import os
import sys

from raster import (Arc, Box, Canvas, Capsule, Circle, Ellipse, HalfPlane, Polygon, Ring, Union,
                    rgb, rim, shade, with_alpha, map_jobs, output_folder)

OUTLINE = rgb('#2a1e19')
WHITE = rgb('#fbf7ef')
EYE_DARK = rgb('#2a1d14')
MOUTH_DARK = rgb('#5c1f1c')
STEEL = rgb('#aab3bc')
STEEL_DARK = rgb('#6f7882')
GOLD = rgb('#e0b23c')
WOOD = rgb('#9a6a3a')
WOOD_DARK = rgb('#6b4424')
IRON = rgb('#3d3d42')


def shaded(canvas, shape, color, light=1.18, dark=0.78, outline=OUTLINE, width=1.6):
    """One outlined piece with a lit upper-left rim and a shaded lower-right rim."""
    canvas.piece([(shape, color)], outline, width)
    canvas.fill(rim(shape, -2.5, 2.5), shade(color, dark))
    canvas.fill(rim(shape, 2.0, -2.0) & shape, shade(color, light))


# =============================================================================================
# Heads: 16 looks x 4 faces
# =============================================================================================

# skin, hair, hair style, facial hair
HEAD_LOOKS = [
    ('#f1c27d', '#5a3a1a', 'short', None),
    ('#e0ac69', '#211a16', 'spiky', None),
    ('#ffdbac', '#e3c15a', 'long', None),
    ('#c68642', '#1c1512', 'curly', None),
    ('#8d5524', '#1a1410', 'short', 'beard'),
    ('#f1c27d', '#b4461c', 'ponytail', None),
    ('#ffdbac', '#9c9c9c', 'bald', 'beard'),
    ('#e0ac69', '#4a2c14', 'mohawk', None),
    ('#f5cfa0', '#86361a', 'bun', None),
    ('#c68642', '#3a2416', 'short', 'moustache'),
    ('#ffe0bd', '#efe3bf', 'spiky', None),
    ('#8d5524', '#8e8e8e', 'curly', 'beard'),
    ('#f1c27d', '#1e1a18', 'long', None),
    ('#e8b48a', '#cf6a22', 'short', 'beard'),
    ('#ffdbac', '#6b4a2a', 'bald', None),
    ('#c68642', '#d8b04c', 'mohawk', 'moustache'),
]

HEAD_C = (31.0, 31.0)  # centre of the skull in the head canvas
HEAD_RX, HEAD_RY = 16.0, 17.0
EYE = (40.5, 34.0)


def skull():
    return Ellipse(HEAD_C[0], HEAD_C[1], HEAD_RX, HEAD_RY)


def hair_cover():
    return Ellipse(HEAD_C[0], HEAD_C[1], HEAD_RX + 1.8, HEAD_RY + 1.8)


def hair_shapes(style):
    """(shapes behind the head, shapes over it) of a hair style."""
    cover = hair_cover()
    top_and_back = cover & Polygon([(6, 23), (22, 21), (25, 30), (30, 37), (38, 39), (45, 38),
                                    (50, 41), (52, 62), (6, 62)])
    if style == 'short':
        return [], [top_and_back]
    if style == 'long':
        return [Box(10.5, 8, 30, 40, 6)], [top_and_back]
    if style == 'bald':
        return [], [cover & Polygon([(6, 18), (24, 18), (27, 26), (22, 36), (6, 36)])]
    if style == 'mohawk':
        return [], [Arc(HEAD_C[0] - 1, HEAD_C[1], HEAD_RY + 0.5, 6.5, 45, 170)]
    if style == 'curly':
        curls = [top_and_back]
        for k in range(9):
            a = math.radians(30 + k * 21)
            curls.append(Circle(HEAD_C[0] - 1 + 17.5 * math.cos(a), HEAD_C[1] + 1 + 17.5 * math.sin(a), 5.2))
        return [], curls
    if style == 'spiky':
        spikes = Polygon([(10, 38), (11, 49), (17, 46), (20, 55), (26, 50), (31, 56), (35, 50),
                          (41, 53), (42, 46), (48, 45), (44, 38), (24, 33)], round=0.8)
        return [], [top_and_back, spikes]
    if style == 'ponytail':
        tail = Ellipse(10, 29, 5, 10).rotated(-25, 10, 29)
        return [tail], [top_and_back, Box(13.5, 33, 18, 38, 1).rotated(-25, 15.5, 35.5)]
    if style == 'bun':
        return [Circle(18, 48, 7.5)], [top_and_back]
    raise ValueError(style)


def facial_hair_shapes(kind):
    cover = hair_cover()
    if kind == 'beard':
        return [cover & Polygon([(21, 29), (27, 24), (34, 21), (37, 25), (44, 26), (50, 23), (50, 4),
                                 (21, 4)])]
    if kind == 'moustache':
        return [Ellipse(44, 25.2, 5.2, 2.0).rotated(-8, 44, 25.2)]
    return []


def draw_eye_open(c, squint=0.0):
    c.fill(Ellipse(EYE[0], EYE[1], 3.1, 3.9 - squint), WHITE)
    c.fill(Circle(EYE[0] + 1.2, EYE[1] - 0.3, 2.0), EYE_DARK)
    c.fill(Circle(EYE[0] + 1.8, EYE[1] + 0.7, 0.65), WHITE)


def draw_head(look, face):
    skin_hex, hair_hex, style, facial = HEAD_LOOKS[look]
    skin, hair = rgb(skin_hex), rgb(hair_hex)
    brow = shade(hair, 0.7) if style != 'bald' else shade(skin, 0.55)
    c = Canvas()

    # The neck reaches well below the chin so that a lifted head stays joined to the body.
    neck = Box(25.5, 7, 35.5, 22, 2)
    c.piece([(neck, shade(skin, 0.85))], OUTLINE)
    c.fill(rim(neck, 3, 0), shade(skin, 0.72))

    behind, over = hair_shapes(style)
    draw_hair(c, behind, hair)

    head = Union(skull(), Circle(46.5, 29.5, 3.3))  # the nose bumps out at the front
    shaded(c, head, skin, light=1.12, dark=0.86)
    c.fill(Circle(38.5, 26.5, 2.6), with_alpha(rgb('#e8806a'), 0.35))  # cheek

    if facial:
        for s in facial_hair_shapes(facial):
            c.piece([(s, hair)], OUTLINE, 1.2)

    # Eyes, brows and mouth per face.
    if face == 0:
        draw_eye_open(c)
        c.fill(Capsule(37.5, 39.3, 44, 40.2, 1.1), brow)
        c.fill(Arc(41.5, 26.5, 4.0, 1.5, 245, 305), MOUTH_DARK)
    elif face == 1:
        c.fill(Arc(EYE[0], EYE[1] + 1.2, 3.2, 1.5, 200, 340), EYE_DARK)
        c.fill(Capsule(37.5, 39.0, 44, 39.8, 1.1), brow)
        c.fill(Arc(41.5, 26.5, 4.0, 1.5, 245, 305), MOUTH_DARK)
    elif face == 2:
        draw_eye_open(c, squint=1.0)
        c.fill(Capsule(36.5, 41.5, 44.5, 37.0, 1.5), brow)
        mouth = Ellipse(42.5, 22.5, 4.2, 3.4)
        c.piece([(mouth, MOUTH_DARK)], OUTLINE, 0.8)
        c.fill(mouth & Box(38, 24.0, 47, 26.5), WHITE)
        c.fill(mouth & Circle(42.5, 19.8, 2.4), rgb('#c8504a'))
    else:
        c.fill(Capsule(37.5, 37.5, 43.2, 34.3, 0.95), EYE_DARK)
        c.fill(Capsule(37.5, 31.2, 43.2, 34.3, 0.95), EYE_DARK)
        c.fill(Capsule(37.0, 39.6, 44.0, 42.0, 1.2), brow)
        teeth = Box(37.8, 20.5, 46.2, 25.0, 1.6)
        c.piece([(teeth, WHITE)], OUTLINE, 1.0)
        c.fill(Box(38, 22.5, 46, 23.1), OUTLINE)
        for x in (40.5, 43.5):
            c.fill(Box(x - 0.3, 20.5, x + 0.3, 25), OUTLINE)

    draw_hair(c, over, hair)
    if style != 'long':
        # The ear sits behind the middle of the head, over short hair.
        c.piece([(Ellipse(24.5, 29.5, 3.4, 4.6), skin)], OUTLINE, 1.2)
        c.fill(Ellipse(24.8, 29.2, 1.5, 2.5), shade(skin, 0.75))
    if face == 3:
        drop = Union(Circle(49.5, 41, 2.2), Polygon([(47.5, 41.6), (49.5, 46), (51.5, 41.6)]))
        c.piece([(drop, rgb('#8fd0f0'))], rgb('#3a6f90'), 0.9)
        c.fill(Circle(48.9, 41.6, 0.6), WHITE)
    return c


def draw_hair(c, shapes, hair):
    for s in shapes:
        c.piece([(s, hair)], OUTLINE, 1.4)
    for s in shapes:
        c.fill(rim(s, -2, 2) & s, shade(hair, 0.78))
        c.fill(rim(s, 1.5, -1.5) & s, shade(hair, 1.2))


# =============================================================================================
# Bodies: 3 looks x 8 poses
# =============================================================================================

BODY_LOOKS = [
    # soldier: green tunic
    dict(tunic='#5b8c3a', skirt='#4a7630', sleeve='#5b8c3a', legs='#8c7352', boots='#4f3524',
         gloves='#8a5a32', belt='#6e4a2a', buckle='#d9b54a', strap='#7a5230', plate=None,
         pauldron=None, cape=None, trim='#c8d890'),
    # enemy: grey armour over red cloth
    dict(tunic='#9aa3ad', skirt='#b23a32', sleeve='#7d848c', legs='#4d4a52', boots='#2f2c33',
         gloves='#5d6168', belt='#2e2a2a', buckle='#cfd5da', strap=None, plate='#b9c1c9',
         pauldron='#aeb6bf', cape=None, trim='#b23a32'),
    # end boss: dark armour with gold, red cape
    dict(tunic='#3a3440', skirt='#2a2530', sleeve='#2f2a35', legs='#231f27', boots='#17151a',
         gloves='#3a3440', belt='#d8a93a', buckle='#f4d774', strap=None, plate='#4a4352',
         pauldron='#4a4352', cape='#8a2230', trim='#d8a93a'),
]

HIP_BACK, HIP_FRONT = (28.5, 22.0), (35.5, 22.0)
SHOULDER_BACK, SHOULDER_FRONT = (29.0, 43.5), (34.5, 43.5)
HIP_PIVOT = (32.0, 22.0)

# Per pose: torso lift (px), lean (degrees, + leans back), knee and foot of the back and front leg,
# hand of the back and front arm (the hands sit where the shield and weapon grips are).
POSES = {
    0: dict(dy=0, lean=0, back_leg=((28, 12), (27.5, 4)), front_leg=((36, 12), (36.5, 4)),
            back_hand=(42, 36), front_hand=(48, 29)),
    1: dict(dy=-2, lean=-10, back_leg=((25, 11), (21, 4)), front_leg=((40, 12), (43, 4)),
            back_hand=(41, 33), front_hand=(50, 30)),
    2: dict(dy=8, lean=-8, back_leg=((24, 21), (16, 19)), front_leg=((41, 21), (46, 13)),
            back_hand=(42, 36), front_hand=(48, 29)),
    3: dict(dy=8, lean=-8, back_leg=((37, 20), (42, 13)), front_leg=((29, 18), (21, 15)),
            back_hand=(42, 36), front_hand=(48, 29)),
    4: dict(dy=-2, lean=12, back_leg=((27, 11), (24.5, 4)), front_leg=((38, 11), (38.5, 4)),
            back_hand=(42, 36), front_hand=(48, 29)),
    6: dict(dy=-2, lean=0, back_leg=((28.5, 11), (27.5, 4)), front_leg=((36.5, 11), (36.5, 4)),
            back_hand=(42, 36), front_hand=(48, 29)),
    7: dict(dy=-2, lean=18, back_leg=((26, 11), (23.5, 4)), front_leg=((40, 13), (44, 8)),
            back_hand=(42, 36), front_hand=(48, 29)),
}
# Lying on the back, head to the left: the standing figure with hanging arms, turned a quarter.
DEAD_POSE = dict(dy=0, lean=0, back_leg=((28.5, 12), (28.5, 3)), front_leg=((35.5, 12), (35.5, 3)),
                 back_hand=(30, 25), front_hand=(36, 25))


def turn(point, degrees, pivot):
    a = math.radians(degrees)
    dx, dy = point[0] - pivot[0], point[1] - pivot[1]
    return (pivot[0] + dx * math.cos(a) - dy * math.sin(a), pivot[1] + dx * math.sin(a) + dy * math.cos(a))


def lift(point, dy):
    return (point[0], point[1] + dy)


def limb(a, b, c, r1, r2):
    return Union(Capsule(a[0], a[1], b[0], b[1], r1, r2), Capsule(b[0], b[1], c[0], c[1], r2, r2 * 0.95))


def elbow(shoulder, hand):
    mx, my = (shoulder[0] + hand[0]) / 2, (shoulder[1] + hand[1]) / 2
    return (mx - 1.0, my - 3.0)


def body_pieces(look, pose):
    """The figure as an ordered list of (kind, shape, colour) in standing coordinates; kind
    'piece' gets an outline, 'detail' is painted on top of what is there."""
    L = {k: (rgb(v) if isinstance(v, str) else v) for k, v in BODY_LOOKS[look].items()}
    dy, lean = pose['dy'], pose['lean']

    def torso_point(p):
        return lift(turn(p, lean, HIP_PIVOT), dy)

    def torso_shape(shape):
        return shape.rotated(lean, *HIP_PIVOT).moved(0, dy)

    items = []

    if L['cape'] is not None:
        cape = Polygon([(24, 46), (33, 47), (30, 30), (26, 10), (10, 6), (14, 30)], round=1.5)
        items.append(('piece', torso_shape(cape), L['cape']))
        items.append(('detail', torso_shape(rim(cape, 3, 0) & cape), shade(L['cape'], 0.75)))

    # back arm
    s = torso_point(SHOULDER_BACK)
    h = lift(pose['back_hand'], dy)
    items.append(('piece', limb(s, elbow(s, h), h, 3.4, 3.0), shade(L['sleeve'], 0.8)))
    items.append(('piece', Circle(h[0], h[1], 3.2), shade(L['gloves'], 0.85)))

    # back leg
    knee, foot = pose['back_leg']
    hip = lift(HIP_BACK, dy)
    knee = lift(knee, dy * 0.5)
    items.append(('piece', limb(hip, knee, foot, 3.8, 3.4), shade(L['legs'], 0.8)))
    items.append(('piece', Box(foot[0] - 3.5, foot[1] - 3.2, foot[0] + 6, foot[1] + 3.5, 2.5),
                  shade(L['boots'], 0.8)))

    # front leg, behind the skirt as well
    knee, foot = pose['front_leg']
    hip = lift(HIP_FRONT, dy)
    knee = lift(knee, dy * 0.5)
    items.append(('piece', limb(hip, knee, foot, 3.8, 3.4), L['legs']))
    boot = Box(foot[0] - 3.5, foot[1] - 3.2, foot[0] + 6, foot[1] + 3.5, 2.5)
    items.append(('piece', boot, L['boots']))
    items.append(('detail', Box(foot[0] - 3.5, foot[1] + 1.5, foot[0] + 2, foot[1] + 3.5, 1) & boot,
                  shade(L['boots'], 1.35)))

    # torso with skirt, belt and the look's details
    skirt = Polygon([(21, 17), (43, 17), (41.5, 27), (22.5, 27)], round=1.5)
    chest = Polygon([(22.5, 24), (41.5, 24), (42, 41), (37.5, 48.5), (26.5, 48.5), (22, 42)], round=2)
    items.append(('piece', torso_shape(Union(skirt, chest)), L['skirt']))
    items.append(('detail', torso_shape(chest), L['tunic']))
    items.append(('detail', torso_shape(rim(chest, -3, 2) & chest), shade(L['tunic'], 0.8)))
    items.append(('detail', torso_shape(rim(skirt, -3, 2) & skirt), shade(L['skirt'], 0.8)))
    items.append(('detail', torso_shape(Box(20.5, 17, 43.5, 18.6) & skirt), L['trim']))
    if L['plate'] is not None:
        plate = Polygon([(25, 28), (40, 28), (40.5, 41), (36.5, 46), (27.5, 46), (24.5, 41)], round=1.5)
        items.append(('detail', torso_shape(plate.grow(0.8)), shade(L['plate'], 0.6)))
        items.append(('detail', torso_shape(plate), L['plate']))
        items.append(('detail', torso_shape(rim(plate, 2, -2) & plate), shade(L['plate'], 1.3)))
        if look == 2:
            items.append(('detail', torso_shape(Polygon([(32.5, 42), (36, 36.5), (32.5, 31), (29, 36.5)])),
                          L['trim']))
    if L['strap'] is not None:
        items.append(('detail', torso_shape(Capsule(25, 45, 40, 27, 1.6) & chest), L['strap']))
    belt = Box(21.8, 24, 42.2, 28.2, 0.8)
    items.append(('detail', torso_shape(belt.grow(0.6)), OUTLINE))
    items.append(('detail', torso_shape(belt), L['belt']))
    items.append(('detail', torso_shape(Box(36.5, 23.4, 40.5, 28.8, 0.8)), L['buckle']))
    items.append(('detail', torso_shape(Box(37.7, 24.6, 39.3, 27.6, 0.3)), L['belt']))
    items.append(('detail', torso_shape(Box(26.5, 46.5, 37.5, 49, 1.2)), L['trim']))

    # front arm
    s = torso_point(SHOULDER_FRONT)
    h = lift(pose['front_hand'], dy)
    items.append(('piece', limb(s, elbow(s, h), h, 3.5, 3.1), L['sleeve']))
    if L['pauldron'] is not None:
        p = Ellipse(s[0], s[1] - 0.5, 5.2, 4.6)
        items.append(('piece', p, L['pauldron']))
        items.append(('detail', rim(p, -2, 2) & p, shade(L['pauldron'], 0.75)))
        if look == 2:
            items.append(('detail', rim(p, 0, 1.6) & p, L['trim']))
    items.append(('piece', Circle(h[0], h[1], 3.4), L['gloves']))
    items.append(('detail', Circle(h[0] - 0.8, h[1] + 1.0, 1.1), shade(L['gloves'], 1.3)))
    return items


def draw_body(look, pose_index):
    c = Canvas()
    if pose_index == 5:
        items = body_pieces(look, DEAD_POSE)
        # A quarter turn about the hips lays the figure on its back with the head to the left.
        items = [(k, s.rotated(90, *HIP_PIVOT).moved(-1, -10), col) for k, s, col in items]
    else:
        items = body_pieces(look, POSES[pose_index])
    for kind, shape, color in items:
        if kind == 'piece':
            c.piece([(shape, color)], OUTLINE, 1.5)
        else:
            c.fill(shape, color)
    return c


# =============================================================================================
# Weapons: drawn pointing right from the grip at the canvas centre, then turned to point up
# and forward at 45 degrees. Lengths are in pixels along the weapon.
# =============================================================================================

G = (32.0, 32.0)  # the grip


def along(x0, x1, half_width, round=0.0):
    """A bar along the weapon from x0 to x1 (relative to the grip)."""
    return Box(G[0] + x0, G[1] - half_width, G[0] + x1, G[1] + half_width, round)


def pts(*points):
    return [(G[0] + x, G[1] + y) for x, y in points]


def blade(x0, x1, half_width, tip, color=STEEL):
    shape = Polygon(pts((x0, -half_width), (x1 - tip, -half_width), (x1, 0), (x1 - tip, half_width),
                        (x0, half_width)))
    return [('piece', shape, color), ('detail', rim(shape, 0, 2.0) & shape, shade(color, 0.75)),
            ('detail', Capsule(G[0] + x0 + 2, G[1] + 0.3, G[0] + x1 - tip - 1, G[1] + 0.3, 0.55),
             shade(color, 1.35))]


def grip(x0, x1, half_width=2.2, color=rgb('#5a3a22')):
    shape = along(x0, x1, half_width, 1)
    items = [('piece', shape, color)]
    for x in range(int(x0) + 2, int(x1) - 1, 3):
        items.append(('detail', Capsule(G[0] + x, G[1] - half_width, G[0] + x + 1.5, G[1] + half_width, 0.45),
                      shade(color, 0.7)))
    return items


def shaft(x0, x1, half_width=1.8, color=WOOD):
    shape = along(x0, x1, half_width, half_width)
    return [('piece', shape, color), ('detail', along(x0 + 1, x1 - 1, half_width * 0.35) .moved(0, -0.8),
                                      shade(color, 0.78))]


def weapon_sword():
    return (grip(-7, 4) + [('piece', Circle(G[0] - 8.5, G[1], 2.8), GOLD),
                           ('piece', along(4, 7.5, 8, 1.2), GOLD)] + blade(7.5, 35, 3.4, 6))


def weapon_spear():
    head = Polygon(pts((26, 0), (30, -4.5), (40, 0), (30, 4.5)), round=0.5)
    return (shaft(-28, 28) + [('piece', along(23, 27, 2.5, 1), IRON), ('piece', head, STEEL),
                              ('detail', rim(head, 0, 2) & head, STEEL_DARK)])


def weapon_club():
    club = Capsule(G[0] - 8, G[1], G[0] + 31, G[1], 2.4, 7.5)
    items = [('piece', club, WOOD), ('detail', rim(club, 0, 2.5) & club, WOOD_DARK)]
    for x, y in ((18, 3.5), (25, -3.5), (30, 2.5)):
        items.append(('detail', Circle(G[0] + x, G[1] + y, 1.3), WOOD_DARK))
    return items


def weapon_short_sword():
    return (grip(-5, 3.5) + [('piece', Circle(G[0] - 6.5, G[1], 2.5), STEEL_DARK),
                             ('piece', along(3.5, 6.5, 6.5, 1), STEEL_DARK)] + blade(6.5, 30, 4.2, 7))


def weapon_knife():
    edge = Polygon(pts((5, -2.8), (17, -2.8), (24, 1.5), (5, 3.0)), round=0.4)
    return (grip(-6, 5, 2.4, rgb('#3b2a1e')) + [('piece', edge, STEEL), ('detail', rim(edge, 0, 1.8) & edge,
                                                                          STEEL_DARK)])


def weapon_pointy_sword():
    guard = Arc(G[0] + 3, G[1], 5.5, 1.6, 100, 260)
    return (grip(-6, 3, 1.8, rgb('#2f2f3a')) + [('piece', Circle(G[0] - 7.5, G[1], 2.4), GOLD),
                                                ('piece', guard, GOLD),
                                                ('piece', along(2.5, 4.5, 4, 0.8), GOLD)]
            + blade(4.5, 40, 1.6, 10))


def weapon_hatchet():
    head = Polygon(pts((16, -2.5), (23, -2.5), (25, -11), (20, -10), (16, -5)), round=0.6)
    return (shaft(-12, 25, 1.9) + [('piece', head, STEEL), ('detail', rim(head, -2, 0) & head, STEEL_DARK),
                                   ('piece', along(18, 25, 2.8, 1), IRON)])


def weapon_axe():
    head = Polygon(pts((20, -2.5), (27, -2.5), (28.5, -11), (26, -14.5), (20, -15), (14.5, -13), (14, -9.5),
                       (19.5, -4.5)), round=0.8)
    spike = Polygon(pts((20.5, 2.5), (26.5, 2.5), (23.5, 7)), round=0.5)
    return (shaft(-24, 30, 2.1) + [('piece', spike, STEEL_DARK), ('piece', head, STEEL),
                                   ('detail', rim(head, 0, 2.2) & head, STEEL_DARK),
                                   ('detail', Arc(G[0] + 21.5, G[1] + 1, 15.5, 1.2, 247, 290), shade(STEEL, 1.4)),
                                   ('piece', along(20, 27, 3.2, 1.2), IRON)])


def weapon_slingshot():
    fork = Union(Capsule(G[0] - 7, G[1], G[0] + 9, G[1], 2.4, 2.2),
                 Capsule(G[0] + 9, G[1], G[0] + 15, G[1] + 7, 2.2, 1.9),
                 Capsule(G[0] + 15, G[1] + 7, G[0] + 22, G[1] + 8.5, 1.9, 1.7),
                 Capsule(G[0] + 9, G[1], G[0] + 15, G[1] - 7, 2.2, 1.9),
                 Capsule(G[0] + 15, G[1] - 7, G[0] + 22, G[1] - 8.5, 1.9, 1.7))
    rubber = rgb('#c03030')
    band = [('piece', Capsule(G[0] + 21, G[1] + 8.5, G[0] + 16, G[1] + 2, 0.9), rubber),
            ('piece', Capsule(G[0] + 21, G[1] - 8.5, G[0] + 16, G[1] - 2, 0.9), rubber),
            ('piece', Box(G[0] + 14, G[1] - 2.5, G[0] + 17.5, G[1] + 2.5, 1.2), rgb('#7a4a2a'))]
    return [('piece', fork, WOOD), ('detail', rim(fork, 0, 1.5) & fork, WOOD_DARK)] + band


def weapon_long_sword():
    return (grip(-12, 4, 2.2, rgb('#3a2a40')) + [('piece', Circle(G[0] - 13.5, G[1], 3.0), GOLD),
                                                  ('piece', along(4, 7.5, 10, 1.2), GOLD),
                                                  ('piece', Circle(G[0] + 5.8, G[1], 2.2), rgb('#b03030'))]
            + blade(7.5, 40, 3.6, 7))


def weapon_blade():
    curve = Polygon(pts((4, -2.2), (19, -2.4), (30, -0.8), (39, 2.0), (30, 3.4), (18, 2.6), (4, 2.4)),
                    round=0.3)
    return (grip(-9, 3, 2.0, rgb('#22222a')) + [('piece', Ellipse(G[0] + 3.8, G[1], 1.6, 5.2), GOLD),
                                                 ('piece', curve, STEEL),
                                                 ('detail', rim(curve, 0, -1.6) & curve, shade(STEEL, 1.3))])


def weapon_fork():
    tine_x0, tine_x1 = 25, 35
    items = shaft(-30, 24, 1.8)
    prongs = Union(Capsule(G[0] + 23, G[1] - 5.5, G[0] + 23, G[1] + 5.5, 1.6),
                   *[Capsule(G[0] + tine_x0 - 2, G[1] + y, G[0] + tine_x1, G[1] + y, 1.3, 0.7) for y in (-5.5, 0, 5.5)])
    return items + [('piece', prongs, rgb('#8d949b'))]


def weapon_pointy_stick():
    stick = Polygon(pts((-24, -1.6), (10, -2.1), (20, -1.4), (31, -1.6), (40, 0), (31, 1.8), (20, 1.6),
                        (10, 2.2), (-24, 1.8)), round=0.4)
    return [('piece', stick, rgb('#a47a4a')),
            ('detail', Polygon(pts((31, -1.6), (40, 0), (31, 1.8))), rgb('#e0c090')),
            ('piece', Capsule(G[0] + 10, G[1] + 2, G[0] + 13, G[1] + 6, 1.1), rgb('#a47a4a')),
            ('detail', Circle(G[0] - 4, G[1], 1.1), WOOD_DARK)]


def weapon_pan():
    centre = (G[0] + 24, G[1])
    pan = Circle(centre[0], centre[1], 10.5)
    inside = Circle(centre[0], centre[1], 8.3)
    return (grip(-8, 14, 2.0, rgb('#2a2a2e')) + [
        ('piece', pan, rgb('#6a6a72')), ('detail', inside, rgb('#2e2e33')),
        ('detail', rim(inside, 2, -2) & inside, rgb('#45454c')),
        ('detail', Arc(centre[0], centre[1], 9.4, 1.2, 100, 170), rgb('#a0a0a8')),
        ('detail', Ellipse(centre[0] - 2.5, centre[1] + 2.5, 2.6, 1.4).rotated(-45, centre[0] - 2.5, centre[1] + 2.5),
         with_alpha(rgb('#ffffff'), 0.35))])


def weapon_spade():
    spade = Polygon(pts((21, -7), (32, -7), (39, 0), (32, 7), (21, 7)), round=1.5)
    return (shaft(-16, 23, 1.9) + [('piece', along(-20, -14, 4, 1.5), WOOD_DARK), ('piece', spade, STEEL),
                                   ('detail', rim(spade, -2, 0) & spade, STEEL_DARK),
                                   ('piece', along(19, 23, 3, 1), IRON)])


def weapon_bow():
    """Drawn upright: a bow is held across the line of the shot, not along it."""
    items = [('detail', Capsule(30.2, 14.4, 30.2, 49.6, 0.8), rgb('#d8ceb0')),
             ('piece', Arc(17, 32, 22, 4.2, -53, 53), WOOD),
             ('detail', Arc(17, 32, 22.8, 1.3, -48, 48), WOOD_DARK),
             ('detail', Arc(17, 32, 21.0, 1.0, -40, -10), shade(WOOD, 1.35)),
             ('detail', Arc(17, 32, 21.0, 1.0, 10, 40), shade(WOOD, 1.35)),
             ('piece', Box(36, 28, 41, 36, 1.5), rgb('#5a3a22'))]
    return items


WEAPONS = [weapon_sword, weapon_spear, weapon_bow, weapon_club, weapon_short_sword, weapon_knife,
           weapon_pointy_sword, weapon_hatchet, weapon_axe, weapon_slingshot, weapon_long_sword,
           weapon_blade, weapon_fork, weapon_pointy_stick, weapon_pan, weapon_spade]


def draw_weapon(index):
    c = Canvas()
    make = WEAPONS[index]
    upright = make is weapon_bow
    for kind, shape, color in make():
        if not upright:
            shape = shape.rotated(45, *G)
        if kind == 'piece':
            c.piece([(shape, color)], OUTLINE, 1.4)
        else:
            c.fill(shape, color)
    return c


# =============================================================================================
# Helmets: drawn over the head canvas (same position as the head), skull centre at HEAD_C.
# =============================================================================================

HX, HY = HEAD_C
# A helmet's lower edge runs from behind the ear up to above the brow, leaving the eye free.
RIM_Y, RIM_SLOPE = HY + 5.0, 0.2
RIM_ANGLE = math.degrees(math.atan(RIM_SLOPE))


def dome(r=19.0, lower=0.0):
    """The top of the head above the rim line (moved down by `lower` px)."""
    return Circle(HX, HY, r) & HalfPlane(HX, RIM_Y - lower, RIM_SLOPE, -1)


def band(y0=-2.0, y1=2.0, half=20.0, r=1.5):
    """A strip along the rim line."""
    return Box(HX - half, RIM_Y + y0, HX + half, RIM_Y + y1, r).rotated(RIM_ANGLE, HX, RIM_Y)


def helmet_metal():
    d = dome()
    return [('piece', d, STEEL), ('detail', rim(d, -3, 2) & d, STEEL_DARK),
            ('detail', Arc(HX, HY, 15, 2.5, 100, 150), shade(STEEL, 1.35)),
            ('piece', band(half=19.3), shade(STEEL, 0.9))]


def helmet_studded():
    items = helmet_metal()
    items.append(('detail', Arc(HX, HY, 19, 2.2, 25, 160), shade(STEEL, 0.75)))
    for k in range(7):
        x = HX - 16 + k * 5.3
        y = RIM_Y + RIM_SLOPE * (x - HX)
        items.append(('detail', Circle(x, y, 1.25), rgb('#e8eef2')))
        items.append(('detail', Circle(x + 0.4, y - 0.4, 0.6), STEEL_DARK))
    for a in (60, 90, 120):
        r = math.radians(a)
        items.append(('detail', Circle(HX + 13 * math.cos(r), HY + 13 * math.sin(r), 1.3), rgb('#e8eef2')))
    return items


def helmet_big():
    d = Circle(HX, HY + 2, 19.5) & HalfPlane(HX, RIM_Y + 1, RIM_SLOPE, -1)
    brim = Ellipse(HX + 1, RIM_Y + 1, 28, 4.2).rotated(RIM_ANGLE, HX, RIM_Y)
    return [('piece', brim, shade(STEEL, 0.9)), ('piece', d, STEEL), ('detail', rim(d, -3, 2) & d, STEEL_DARK),
            ('detail', Arc(HX, HY + 2, 15.5, 2.5, 100, 150), shade(STEEL, 1.35)),
            ('detail', Capsule(HX - 25, RIM_Y + 1.6, HX + 27, RIM_Y + 1.6, 0.7).rotated(RIM_ANGLE, HX, RIM_Y),
             shade(STEEL, 1.3))]


def helmet_straw():
    straw = rgb('#e6c767')
    crown = Box(HX - 13, RIM_Y, HX + 13, RIM_Y + 15, 7).rotated(RIM_ANGLE, HX, RIM_Y)
    brim = Ellipse(HX + 1, RIM_Y + 1, 28, 5).rotated(RIM_ANGLE, HX, RIM_Y)
    items = [('piece', brim, straw), ('piece', crown, straw),
             ('detail', Box(HX - 13, RIM_Y + 1, HX + 13, RIM_Y + 5).rotated(RIM_ANGLE, HX, RIM_Y) & crown,
              rgb('#b8342a'))]
    for k in range(6):
        x = HX - 10 + k * 4
        items.append(('detail', Capsule(x, RIM_Y + 6.5, x + 1.5, RIM_Y + 13, 0.45).rotated(RIM_ANGLE, HX, RIM_Y),
                      shade(straw, 0.75)))
    for k in range(8):
        x = HX - 24 + k * 6.6
        items.append(('detail', Capsule(x, RIM_Y - 1, x + 3, RIM_Y + 2.5, 0.45).rotated(RIM_ANGLE, HX, RIM_Y)
                      & brim, shade(straw, 0.75)))
    return items


def helmet_pointy():
    cone = Polygon([(HX - 19, RIM_Y - 3.8), (HX + 19, RIM_Y + 3.8), (HX + 17, HY + 13), (HX + 11, HY + 21),
                    (HX + 1, HY + 28), (HX - 9, HY + 20), (HX - 16, HY + 11)], round=1.2)
    nasal = Box(HX + 14.5, HY + 1, HX + 18, HY + 10, 1.2)
    return [('piece', nasal, STEEL_DARK), ('piece', cone, STEEL), ('detail', rim(cone, -3, 0) & cone, STEEL_DARK),
            ('detail', Capsule(HX + 1, HY + 26, HX + 1, HY + 9, 0.9), shade(STEEL, 1.35)),
            ('piece', band(half=19.5, r=1.2), rgb('#b88a3a'))]


def helmet_visor():
    shell = Union(Circle(HX, HY + 1, 19.5), Box(HX - 19.5, HY - 15, HX + 6, HY + 2, 4))
    slit = Box(HX + 4, HY + 2.5, HX + 20, HY + 5.5, 1.2)
    items = [('piece', shell, STEEL), ('detail', rim(shell, -3, 2) & shell, STEEL_DARK),
             ('detail', Arc(HX, HY + 1, 15.5, 2.5, 100, 150), shade(STEEL, 1.35)),
             ('piece', Box(HX + 2, HY - 14, HX + 19, HY + 7, 4) & Circle(HX, HY + 1, 19.8), shade(STEEL, 0.9)),
             ('detail', slit, rgb('#141418'))]
    for y in (-4, -8):
        for x in (12, 15.5):
            items.append(('detail', Circle(HX + x, HY + y, 0.9), rgb('#141418')))
    return items


def helmet_emperor():
    d = dome(19.5)
    crest = Arc(HX - 1, HY + 2, 22.5, 6.5, 30, 165)
    items = [('piece', crest, rgb('#c0302a')), ('detail', Arc(HX - 1, HY + 2, 22.5, 2, 35, 160), rgb('#e05a48')),
             ('piece', d, GOLD), ('detail', rim(d, -3, 2) & d, shade(GOLD, 0.72)),
             ('detail', Arc(HX, HY, 15, 2.5, 100, 150), shade(GOLD, 1.45)),
             ('piece', Polygon([(HX - 8, RIM_Y - 2.6), (HX + 1, RIM_Y - 0.8), (HX - 1, HY - 9), (HX - 7, HY - 8)],
                               round=1.2), GOLD),
             ('piece', band(half=20), shade(GOLD, 0.9))]
    for k in range(5):
        x = HX - 14 + k * 7
        items.append(('detail', Circle(x, RIM_Y + RIM_SLOPE * (x - HX), 1.1), rgb('#3a6fd0')))
    return items


def helmet_crusader():
    bucket = Box(HX - 19, HY - 16, HX + 20, HY + 19, 4)
    items = [('piece', bucket, STEEL), ('detail', rim(bucket, -3, 0) & bucket, STEEL_DARK),
             ('detail', Box(HX - 15, HY + 14, HX + 16, HY + 16, 0.8), shade(STEEL, 1.3)),
             ('detail', Box(HX + 2, HY + 1.5, HX + 20, HY + 4.5, 1), rgb('#141418')),
             ('detail', Box(HX + 13, HY - 12, HX + 16, HY + 12, 1), GOLD),
             ('detail', Box(HX + 8, HY + 1.5, HX + 20, HY + 4.5, 1), rgb('#141418'))]
    for y in (-6, -9, -12):
        items.append(('detail', Circle(HX + 9, HY + y, 0.9), rgb('#141418')))
    return items


HELMETS = [helmet_metal, helmet_studded, helmet_big, helmet_straw, helmet_pointy, helmet_visor,
           helmet_emperor, helmet_crusader]


def draw_items(items, width=1.5):
    c = Canvas()
    for kind, shape, color in items:
        if kind == 'piece':
            c.piece([(shape, color)], OUTLINE, width)
        else:
            c.fill(shape, color)
    return c


# =============================================================================================
# Shields: seen face on, the grip at the canvas centre.
# =============================================================================================

SC = (32.0, 32.0)


def round_shield(r, face, rim_color, boss_color, planks=False, rivets=0):
    disc = Circle(SC[0], SC[1], r)
    items = [('piece', disc, rim_color), ('detail', Circle(SC[0], SC[1], r - 3), face)]
    if planks:
        for k in range(-3, 4):
            x = SC[0] + k * r / 3.5
            items.append(('detail', Capsule(x, SC[1] - r, x, SC[1] + r, 0.5) & Circle(SC[0], SC[1], r - 3),
                          shade(face, 0.7)))
    items.append(('detail', rim(Circle(SC[0], SC[1], r - 3), -3, 3) & Circle(SC[0], SC[1], r - 3),
                  shade(face, 0.8)))
    for k in range(rivets):
        a = math.radians(90 + k * 360 / rivets)
        items.append(('detail', Circle(SC[0] + (r - 1.5) * math.cos(a), SC[1] + (r - 1.5) * math.sin(a), 1.0),
                      shade(rim_color, 1.4)))
    boss = Circle(SC[0], SC[1], r * 0.28)
    items += [('piece', boss, boss_color), ('detail', Circle(SC[0] - r * 0.08, SC[1] + r * 0.08, r * 0.1),
                                            shade(boss_color, 1.4))]
    return items


def shield_wood():
    return round_shield(24, WOOD, STEEL_DARK, STEEL, planks=True, rivets=12)


def shield_metal():
    items = round_shield(24, STEEL, shade(STEEL, 0.8), shade(STEEL, 1.1), rivets=10)
    items.append(('detail', Arc(SC[0], SC[1], 16, 3, 110, 160), shade(STEEL, 1.4)))
    return items


def shield_wood_small():
    return round_shield(16, rgb('#b07c46'), WOOD_DARK, STEEL, planks=True, rivets=8)


def shield_pot():
    pot = Circle(SC[0], SC[1], 19)
    return [('piece', Capsule(SC[0] - 25, SC[1] + 6, SC[0] - 17, SC[1] + 6, 2.2), IRON),
            ('piece', Capsule(SC[0] + 17, SC[1] + 6, SC[0] + 25, SC[1] + 6, 2.2), IRON),
            ('piece', pot, IRON), ('detail', Ring(SC[0], SC[1], 15.5, 1.4), rgb('#58585f')),
            ('detail', Arc(SC[0], SC[1], 12, 2.5, 110, 160), rgb('#74747c')),
            ('detail', Circle(SC[0] + 6, SC[1] - 7, 3.5), with_alpha(rgb('#1b1b1d'), 0.5)),
            ('piece', Circle(SC[0], SC[1], 3.5), rgb('#58585f'))]


def shield_flower():
    petals = Union(*[Circle(SC[0] + 13 * math.cos(math.radians(a)), SC[1] + 13 * math.sin(math.radians(a)), 9)
                     for a in range(90, 450, 60)])
    items = [('piece', petals, rgb('#f08ab8'))]
    for a in range(90, 450, 60):
        r = math.radians(a)
        items.append(('detail', Circle(SC[0] + 15 * math.cos(r), SC[1] + 15 * math.sin(r), 4),
                      rgb('#f8b8d6')))
    items += [('piece', Circle(SC[0], SC[1], 8.5), rgb('#f2c230')),
              ('detail', Circle(SC[0] - 2, SC[1] + 2, 3), rgb('#f9e07a'))]
    return items


def shield_log():
    bark = Circle(SC[0], SC[1], 22)
    items = [('piece', bark, rgb('#5b3b22')), ('detail', Circle(SC[0], SC[1], 18.5), rgb('#d9ad6c'))]
    for r in (14.5, 10.5, 6.5):
        items.append(('detail', Ring(SC[0] + 0.8, SC[1] - 0.5, r, 0.9), rgb('#a97a44')))
    items += [('detail', Circle(SC[0] + 1.2, SC[1] - 0.8, 2.2), rgb('#a97a44')),
              ('detail', Polygon([(SC[0] + 3, SC[1] + 1), (SC[0] + 18, SC[1] + 8), (SC[0] + 17, SC[1] + 10)]),
               rgb('#6b4424'))]
    for k in range(10):
        a = math.radians(k * 36 + 10)
        items.append(('detail', Capsule(SC[0] + 19.5 * math.cos(a), SC[1] + 19.5 * math.sin(a),
                                        SC[0] + 21.5 * math.cos(a), SC[1] + 21.5 * math.sin(a), 0.6),
                      rgb('#3b2412')))
    return items


def shield_metal_small():
    items = round_shield(15, STEEL, shade(STEEL, 0.75), GOLD, rivets=6)
    items.append(('detail', Arc(SC[0], SC[1], 9, 2, 110, 160), shade(STEEL, 1.4)))
    return items


def shield_epic():
    kite = Polygon([(SC[0] - 20, SC[1] + 22), (SC[0] + 20, SC[1] + 22), (SC[0] + 19, SC[1] + 2),
                    (SC[0] + 12, SC[1] - 15), (SC[0], SC[1] - 27), (SC[0] - 12, SC[1] - 15),
                    (SC[0] - 19, SC[1] + 2)], round=2.5)
    inner = Polygon([(SC[0] - 16, SC[1] + 18.5), (SC[0] + 16, SC[1] + 18.5), (SC[0] + 15.5, SC[1] + 2),
                     (SC[0] + 9.5, SC[1] - 12.5), (SC[0], SC[1] - 22), (SC[0] - 9.5, SC[1] - 12.5),
                     (SC[0] - 15.5, SC[1] + 2)], round=1.5)
    blue = rgb('#2f58b8')
    star = Polygon([(SC[0] + 9 * math.cos(math.radians(90 + k * 36)) * (1 if k % 2 == 0 else 0.45),
                     SC[1] + 2 + 9 * math.sin(math.radians(90 + k * 36)) * (1 if k % 2 == 0 else 0.45))
                    for k in range(10)])
    return [('piece', kite, GOLD), ('detail', inner, blue),
            ('detail', rim(inner, -3, 3) & inner, shade(blue, 0.75)),
            ('detail', Polygon([(SC[0] - 16, SC[1] + 18.5), (SC[0], SC[1] + 18.5), (SC[0], SC[1] - 22),
                                (SC[0] - 9.5, SC[1] - 12.5), (SC[0] - 15.5, SC[1] + 2)]) & inner,
             with_alpha(rgb('#ffffff'), 0.12)),
            ('piece', star, rgb('#f4d774'))]


SHIELDS = [shield_wood, shield_metal, shield_wood_small, shield_pot, shield_flower, shield_log,
           shield_metal_small, shield_epic]


# =============================================================================================
# Projectiles (flying right) and props (standing on the bottom edge)
# =============================================================================================

def projectile_arrow():
    return [('piece', Capsule(10, 32, 52, 32, 1.0), WOOD),
            ('piece', Polygon([(50, 28), (61, 32), (50, 36), (52, 32)], round=0.3), STEEL),
            ('piece', Polygon([(6, 35.5), (16, 33), (19, 33), (11, 37.5)], round=0.3), rgb('#d8403a')),
            ('piece', Polygon([(6, 28.5), (16, 31), (19, 31), (11, 26.5)], round=0.3), rgb('#f2ede0'))]


def projectile_stone():
    stone = Polygon([(24, 28), (30, 24), (38, 25), (41, 31), (38, 38), (30, 40), (24, 35)], round=2)
    return [('piece', stone, rgb('#8a8580')), ('detail', rim(stone, -2.5, 2.5) & stone, rgb('#66625e')),
            ('detail', Circle(29, 35, 2), rgb('#b4afa8'))]


PROJECTILES = [projectile_arrow, projectile_stone]

GROUND_SHADOW = with_alpha(rgb('#000000'), 0.22)
GRASS = rgb('#5f9e3a')
LEAF = rgb('#4f8f34')
ROCK = rgb('#8c8a86')


def prop_stone():
    s = Polygon([(14, 6), (22, 4), (42, 4), (50, 8), (46, 17), (36, 21), (22, 19), (15, 13)], round=2)
    return [('detail', Ellipse(32, 5, 20, 3.5), GROUND_SHADOW), ('piece', s, ROCK),
            ('detail', rim(s, -3, 3) & s, shade(ROCK, 0.75)), ('detail', Circle(25, 15, 2.5), shade(ROCK, 1.3))]


def prop_boulder():
    s = Polygon([(6, 6), (14, 3), (50, 3), (58, 10), (55, 28), (45, 38), (30, 40), (16, 34), (8, 22)], round=3)
    return [('detail', Ellipse(33, 4, 28, 4), GROUND_SHADOW), ('piece', s, rgb('#7d7b78')),
            ('detail', rim(s, -4, 4) & s, rgb('#5d5b59')),
            ('detail', Capsule(30, 30, 40, 20, 0.9), rgb('#5d5b59')),
            ('detail', Circle(22, 30, 3.5), rgb('#a3a09b')),
            ('detail', Ellipse(44, 9, 6, 2.5), with_alpha(rgb('#5f9e3a'), 0.9))]


def bush_shape():
    return Union(Circle(18, 16, 11), Circle(32, 22, 14), Circle(46, 16, 11), Box(10, 4, 54, 14, 4))


def prop_bush():
    b = bush_shape()
    return [('detail', Ellipse(32, 5, 25, 3.5), GROUND_SHADOW), ('piece', b, LEAF),
            ('detail', rim(b, -3, 3) & b, shade(LEAF, 0.75)),
            ('detail', Circle(28, 28, 3.5), shade(LEAF, 1.25)), ('detail', Circle(16, 20, 2.5), shade(LEAF, 1.25)),
            ('detail', Circle(44, 20, 2.5), shade(LEAF, 1.25))]


def prop_berry_bush():
    items = prop_bush()
    for x, y in ((20, 12), (27, 19), (37, 25), (41, 13), (48, 18), (31, 10), (15, 18)):
        items.append(('piece', Circle(x, y, 2.1), rgb('#c8283a')))
        items.append(('detail', Circle(x - 0.6, y + 0.6, 0.6), WHITE))
    return items


def prop_tree():
    trunk = Polygon([(28, 2), (36, 2), (35, 30), (29, 30)], round=1)
    crown = Union(Circle(32, 42, 16), Circle(19, 36, 11), Circle(45, 36, 11), Circle(26, 50, 10),
                  Circle(40, 50, 9))
    return [('detail', Ellipse(32, 3, 16, 3), GROUND_SHADOW), ('piece', trunk, rgb('#7a5232')),
            ('detail', rim(trunk, -2.5, 0) & trunk, rgb('#5a3a22')),
            ('piece', crown, rgb('#4c8c30')), ('detail', rim(crown, -4, 4) & crown, rgb('#3a6e24')),
            ('detail', Circle(26, 47, 4), rgb('#6cae44')), ('detail', Circle(40, 40, 3), rgb('#6cae44'))]


def prop_pine():
    trunk = Box(29, 2, 35, 14, 1)
    tiers = [Polygon([(10, 12), (54, 12), (32, 34)], round=1.5), Polygon([(14, 25), (50, 25), (32, 46)], round=1.5),
             Polygon([(19, 38), (45, 38), (32, 60)], round=1.5)]
    items = [('detail', Ellipse(32, 3, 14, 3), GROUND_SHADOW), ('piece', trunk, rgb('#6b4628'))]
    for t in tiers:
        items += [('piece', t, rgb('#2f7040')), ('detail', rim(t, -3, 2) & t, rgb('#22563a'))]
    return items


def prop_crate():
    box = Box(12, 2, 52, 40, 1.5)
    wood = rgb('#b4844a')
    items = [('detail', Ellipse(32, 3, 24, 3), GROUND_SHADOW), ('piece', box, wood),
             ('detail', Box(16, 6, 48, 36), shade(wood, 0.85)),
             ('piece', Capsule(17, 7, 47, 35, 2.2) & Box(16, 6, 48, 36), wood),
             ('piece', Capsule(17, 35, 47, 7, 2.2) & Box(16, 6, 48, 36), wood)]
    for x, y in ((14.5, 4.5), (49.5, 4.5), (14.5, 37.5), (49.5, 37.5)):
        items.append(('detail', Circle(x, y, 1.0), IRON))
    return items


def prop_barrel():
    body = Union(Ellipse(32, 22, 16, 20) & Box(14, 2, 50, 42), Box(18, 2, 46, 42, 3))
    wood = rgb('#a2703e')
    items = [('detail', Ellipse(32, 3, 18, 3), GROUND_SHADOW), ('piece', body, wood)]
    for x in (24, 32, 40):
        items.append(('detail', Capsule(x, 3, x, 41, 0.5) & body, shade(wood, 0.7)))
    items.append(('detail', rim(body, -3, 0) & body, shade(wood, 0.8)))
    for y in (8, 36):
        items.append(('piece', Box(15, y - 1.8, 49, y + 1.8, 1) & body.grow(0.6), IRON))
    return items


def prop_grass():
    items = [('detail', Ellipse(32, 3, 16, 2.5), GROUND_SHADOW)]
    for x0, x1, h in ((20, 14, 18), (26, 24, 26), (31, 33, 30), (36, 42, 24), (42, 50, 16), (29, 27, 20)):
        items.append(('piece', Polygon([(x0 - 2.5, 2), (x0 + 2.5, 2), (x1, h)], round=0.4), GRASS))
    items.append(('detail', Polygon([(30, 2), (32, 2), (33, 28)]), shade(GRASS, 1.3)))
    return items


def prop_stump():
    side = Box(18, 2, 46, 22, 2)
    top = Ellipse(32, 22, 14, 5)
    return [('detail', Ellipse(32, 3, 19, 3), GROUND_SHADOW),
            ('piece', Polygon([(12, 2), (20, 8), (20, 2)], round=0.8), rgb('#6e4a2c')),
            ('piece', Polygon([(52, 2), (44, 9), (44, 2)], round=0.8), rgb('#6e4a2c')),
            ('piece', side, rgb('#7a5232')), ('detail', rim(side, -3, 0) & side, rgb('#5a3a22')),
            ('piece', top, rgb('#d9ad6c')), ('detail', Ring(32, 22, 7.5, 0.8) & top, rgb('#a97a44')),
            ('detail', Ring(32, 22, 3.5, 0.8) & top, rgb('#a97a44'))]


def prop_flowers():
    items = [('detail', Ellipse(32, 3, 18, 2.5), GROUND_SHADOW)]
    for x, h, color in ((20, 16, '#f2c230'), (30, 22, '#e0508a'), (40, 18, '#8a7ef0'), (47, 12, '#f2f2f2')):
        items.append(('piece', Capsule(x, 2, x + 1, h, 0.9), GRASS))
        items.append(('piece', Union(*[Circle(x + 1 + 3 * math.cos(math.radians(a)),
                                              h + 3 * math.sin(math.radians(a)), 2.4) for a in range(0, 360, 72)]),
                      rgb(color)))
        items.append(('detail', Circle(x + 1, h, 1.5), rgb('#f6a623')))
    items.append(('piece', Ellipse(25, 6, 4, 1.8).rotated(30, 25, 6), GRASS))
    return items


def prop_mushroom():
    stem = Box(28, 2, 36, 16, 3)
    cap = Ellipse(32, 17, 15, 9) & HalfPlane(0, 14, 0, -1)
    items = [('detail', Ellipse(32, 3, 12, 2.5), GROUND_SHADOW), ('piece', stem, rgb('#efe6d2')),
             ('piece', cap, rgb('#d03a2e')), ('detail', rim(cap, -3, 2) & cap, rgb('#a02a22'))]
    for x, y, r in ((26, 20, 2.2), (35, 22, 2.6), (40, 17, 1.6), (22, 16, 1.4)):
        items.append(('detail', Circle(x, y, r), WHITE))
    return items


PROPS = [prop_stone, prop_boulder, prop_bush, prop_berry_bush, prop_tree, prop_pine, prop_crate,
         prop_barrel, prop_grass, prop_stump, prop_flowers, prop_mushroom]


# =============================================================================================

def sprite_list():
    """(category, number) of every sprite of the set, in a fixed order."""
    jobs = [('heads', n) for n in range(len(HEAD_LOOKS) * 4)]
    jobs += [('bodies', n) for n in range(len(BODY_LOOKS) * 8)]
    jobs += [('weapons', n) for n in range(len(WEAPONS))]
    jobs += [('helmets', n) for n in range(len(HELMETS))]
    jobs += [('shields', n) for n in range(len(SHIELDS))]
    jobs += [('projectiles', n) for n in range(len(PROJECTILES))]
    jobs += [('props', n) for n in range(len(PROPS))]
    return jobs


def draw(category, number):
    if category == 'heads':
        return draw_head(number // 4, number % 4)
    if category == 'bodies':
        return draw_body(number // 8, number % 8)
    if category == 'weapons':
        return draw_weapon(number)
    if category == 'helmets':
        return draw_items(HELMETS[number]())
    if category == 'shields':
        return draw_items(SHIELDS[number]())
    if category == 'projectiles':
        return draw_items(PROJECTILES[number](), 1.2)
    return draw_items(PROPS[number]())


def draw_and_save(job):
    out, category, number = job
    draw(category, number).save_png(os.path.join(out, 'chars_%s_%d.png' % (category, number)))


def main(argv):
    out = output_folder(argv, 'make_sprites.py')
    if out is None:
        return 2
    map_jobs(draw_and_save, [(out, category, number) for category, number in sprite_list()])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
