#!/usr/bin/env python3
"""Draws the interface art: the sector map, its markers, panels, buttons, icons, the battlefield
backdrop and the rest screen's pictures, as "<name>.png" in the given folder. Deterministic: the
same script always draws the same pixels.

Usage: make_gui.py <output folder>

Pictures are drawn at about the size they are shown on a phone; the game stretches each into
its view's box, so a canvas only needs that box's aspect."""

import os
import sys

import battle_marks
import icons
import scenes
import sector_map
import widgets
from paint import Sheet, map_jobs, output_folder

# Sprite name: drawing function, its arguments, and how many bands of rows it is split into
# (bands are drawn side by side in separate processes and put together).
SPRITES = {
    'gui_map': (sector_map.draw, (), 8),
    'gui_selector': (icons.selector, (), 1),
    'gui_marker_player': (icons.marker_player, (), 1),
    'gui_marker_enemy': (icons.marker_enemy, (), 1),
    'gui_marker_neutral': (icons.marker_neutral, (), 1),
    'gui_marker_conquered': (icons.marker_conquered, (), 1),
    'gui_fog': (icons.fog, (), 1),
    'gui_busy': (icons.busy, (), 1),
    'gui_spark': (icons.spark, (), 1),
    'gui_hp_dead': (icons.hp_dead, (), 1),
    'gui_panel': (widgets.panel, (), 1),
    'gui_button': (widgets.tint_button, (), 1),
    'gui_button_switch': (widgets.tint_button, (), 1),
    'gui_button_edge': (widgets.button_edge, (), 1),
    'gui_button_action': (widgets.button_action, (), 1),
    'gui_button_menu': (widgets.button_menu, (), 1),
    'gui_slot': (widgets.slot, (), 1),
    'gui_slot_frame': (widgets.slot_frame, (), 1),
    'gui_bar': (widgets.bar, (), 1),
    'gui_shadow': (widgets.ground_shadow, (), 1),
    'gui_slider_track': (widgets.slider_track, (), 1),
    'gui_slider_fill': (widgets.slider_fill, (), 1),
    'gui_slider_knob': (widgets.slider_knob, (), 1),
    'gui_battle_ground': (scenes.battle_ground, (), 8),
}
SPRITES.update({'gui_hp_%d' % n: (icons.hp_heart, (n,), 1) for n in range(len(icons.HEART_LEVELS))})
SPRITES.update({'gui_stars_%d' % n: (icons.stars, (n,), 1) for n in range(1, 6)})
# The two sides of a battle and its end boss.
SPRITES.update({'gui_side_marker_%s' % side: (battle_marks.side_marker, (side,), 1) for side in ('left', 'right', 'boss')})
SPRITES.update({'gui_hpbar_%s_%d' % (side, n): (battle_marks.side_hpbar, (side, n), 1)
                for side in ('left', 'right', 'boss') for n in range(len(battle_marks.HPBAR_SHARES))})
SPRITES['gui_formation_area'] = (battle_marks.formation_area, (), 1)
SPRITES.update({'rest_place_%d' % n: (scenes.rest_place, (n,), 1) for n in range(len(scenes.PLACES))})

# The full height of each banded picture, to cut it into bands.
BAND_HEIGHTS = {'gui_map': sector_map.SIZE, 'gui_battle_ground': 640}


def jobs(out):
    """(folder, name, band, bands) for every piece of work, the slow bands first."""
    work = []
    for name, (_, _, bands) in SPRITES.items():
        work += [(out, name, band, bands) for band in range(bands)]
    return sorted(work, key=lambda job: job[3] == 1)


def draw_job(job):
    """Draws one piece of work: a whole sprite is saved right away, a band is handed back."""
    out, name, band, bands = job
    function, args, _ = SPRITES[name]
    if bands == 1:
        function(*args).save_png(os.path.join(out, name + '.png'))
        return None
    height = BAND_HEIGHTS[name]
    return function(*args, rows=(height * band // bands, height * (band + 1) // bands))


def main(argv):
    out = output_folder(argv, 'make_gui.py')
    if out is None:
        return 2
    work = jobs(out)
    results = map_jobs(draw_job, work)

    bands = {}
    for (_, name, band, _), canvas in zip(work, results):
        if canvas is not None:
            bands.setdefault(name, {})[band] = canvas
    for name, parts in bands.items():
        Sheet.joined([parts[n] for n in sorted(parts)]).save_png(os.path.join(out, name + '.png'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
