"""Interface pieces: panels, buttons, slots, bars and the slider's parts.

Most are drawn white or light grey because the scene tints them (a tint multiplies every
pixel), so the shading must come from brightness alone. The two brass and green buttons are
shown untinted and carry their own colours."""

from paint import Box, Circle, Ellipse, Stroke, new_canvas, paint, rgb, vertical, with_alpha

WHITE = (1.0, 1.0, 1.0, 1.0)


def grey(level, alpha=1.0):
    return (level, level, level, alpha)


def panel():
    """A white rounded panel with a slightly darker border and a faint top-to-bottom gradient."""
    n = 128
    c = new_canvas(n, n)
    outer = Box(1, 1, n - 1, n - 1, 11)
    paint(c, outer, grey(0.78))
    inner = Box(4, 4, n - 4, n - 4, 8)
    paint(c, inner, vertical(4, grey(0.9), n - 4, WHITE))
    paint(c, Stroke(Box(5.5, 5.5, n - 5.5, n - 5.5, 6.5), 1.2), grey(1.0, 0.6))
    return c


def tint_button():
    """A light button with a bevel (lit top, darker bottom) that the scene colours."""
    w, h = 192, 96
    c = new_canvas(w, h)
    body = Box(1, 1, w - 1, h - 1, 18)
    paint(c, body, grey(0.66))
    face = Box(3, 6, w - 3, h - 2, 16)
    paint(c, face, vertical(6, grey(0.84), h - 2, WHITE))
    paint(c, Box(10, h * 0.55, w - 10, h - 6, 12), grey(1.0, 0.35))
    paint(c, Stroke(Box(4, 7, w - 4, h - 3, 15), 1.2), grey(1.0, 0.7))
    return c


def button_edge():
    """The solid rim behind a tinted button (the scene makes it dark)."""
    w, h = 192, 96
    c = new_canvas(w, h)
    paint(c, Box(1, 1, w - 1, h - 1, 20), WHITE)
    return c


def brass_button(face_top, face_bottom, rim_top, rim_bottom):
    """A rounded button with a brass rim, a bevelled face and a glossy top; untinted."""
    w, h = 256, 112
    c = new_canvas(w, h)
    ink = rgb('#24180c')
    outer = Box(2, 2, w - 2, h - 2, 26)
    paint(c, outer.moved(0, -2), with_alpha(ink, 0.5), feather=4)
    paint(c, outer, ink)
    rim = Box(4.5, 4.5, w - 4.5, h - 4.5, 23.5)
    paint(c, rim, vertical(4, rim_bottom, h - 4, rim_top))
    paint(c, Stroke(Box(6.5, 6.5, w - 6.5, h - 6.5, 21.5), 1.6), with_alpha(rgb('#fff2c0'), 0.55))
    face = Box(13, 13, w - 13, h - 13, 16)
    paint(c, face.grow(1.6), with_alpha(ink, 0.8))
    paint(c, face, vertical(13, face_bottom, h - 13, face_top))
    # A soft gloss over the upper half and a darker lip at the bottom of the face.
    paint(c, Box(20, h * 0.52, w - 20, h - 17, 11), with_alpha(WHITE, 0.16))
    paint(c, Box(16, 14, w - 16, 22, 6), with_alpha(ink, 0.18), feather=4)
    # Rivets in the rim.
    for x in (9.5, w - 9.5):
        paint(c, Circle(x, h / 2, 2.6), rgb('#6a4a14'))
        paint(c, Circle(x - 0.6, h / 2 + 0.6, 1.4), with_alpha(rgb('#fff0b0'), 0.9))
    return c


def button_action():
    """The turn's main button: deep green face in a brass rim."""
    return brass_button(rgb('#5f9a45'), rgb('#2e5a24'), rgb('#f4d27a'), rgb('#a2701e'))


def button_menu():
    """The map's menu button: warm bronze face in a lighter brass rim."""
    return brass_button(rgb('#a8702e'), rgb('#5e3a14'), rgb('#f6dc8e'), rgb('#a87a28'))


def slot():
    """An empty item slot: a light rounded square with a faint inner shadow at the top."""
    n = 128
    c = new_canvas(n, n)
    paint(c, Box(1, 1, n - 1, n - 1, 14), grey(0.74))
    inner = Box(4, 4, n - 4, n - 4, 11)
    paint(c, inner, vertical(4, WHITE, n - 4, grey(0.9)))
    paint(c, Box(6, n - 14, n - 6, n - 4, 8) & inner, grey(0.0, 0.08), feather=6)
    return c


def slot_frame():
    """A solid white rounded square (two of them, one inside the other, make a frame)."""
    n = 64
    c = new_canvas(n, n)
    paint(c, Box(1, 1, n - 1, n - 1, 7), WHITE)
    return c


def bar():
    """A white bar with round ends (crosses, strike-throughs)."""
    w, h = 128, 20
    c = new_canvas(w, h)
    paint(c, Box(1, 1, w - 1, h - 1, 9), WHITE)
    return c


def ground_shadow():
    """A soft round shadow for a standing figure; white, the scene makes it dark."""
    w, h = 128, 32
    c = new_canvas(w, h)
    paint(c, Ellipse(64, 16, 54, 11), grey(1.0, 0.9), feather=14)
    return c


def slider_track():
    """The slider's groove: a pill, darker at the top as if sunk into the panel."""
    w, h = 256, 32
    c = new_canvas(w, h)
    paint(c, Box(1, 1, w - 1, h - 1, 15), grey(0.7))
    paint(c, Box(3, 3, w - 3, h - 3, 13), vertical(3, WHITE, h - 3, grey(0.82)))
    return c


def slider_fill():
    """The filled part of the groove: a pill with a light top."""
    w, h = 256, 32
    c = new_canvas(w, h)
    paint(c, Box(1, 1, w - 1, h - 1, 15), grey(0.78))
    paint(c, Box(3, 3, w - 3, h - 3, 13), vertical(3, grey(0.86), h - 3, WHITE))
    paint(c, Box(8, h * 0.58, w - 8, h - 6, 5), grey(1.0, 0.5))
    return c


def slider_knob():
    """The knob: a round bevelled button with a soft shadow under it."""
    n = 64
    c = new_canvas(n, n)
    paint(c, Circle(33, 29, 27), (0, 0, 0, 0.35), feather=6)
    knob = Circle(32, 32, 27)
    paint(c, knob, grey(0.55))
    paint(c, Circle(32, 32, 24.5), vertical(8, grey(0.8), 56, WHITE))
    paint(c, Circle(32, 32, 15), vertical(17, WHITE, 47, grey(0.86)))
    paint(c, Ellipse(25, 42, 8, 4.5).rotated(30, 25, 42), grey(1.0, 0.8))
    return c
