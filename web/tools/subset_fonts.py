#!/usr/bin/python3
"""Cuts the game's two fonts down to the characters its own texts use, as woff2 for the page.

Usage: subset_fonts.py OUT_DIR SOURCE...

Every character of the given sources counts (a superset of the language tables and the scene's
strings). Latin, Cyrillic and the rest go to the DejaVu subset; Chinese characters and their
punctuation to the Noto CJK (simplified Chinese) subset, which the page lists second, as the
desktop build's fallback chain does.
"""

import os
import sys

from fontTools import subset

DEJAVU = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
NOTO_CJK = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
NOTO_SC_INDEX = 2  # the simplified Chinese face of the collection


def is_cjk(cp):
    return (0x2E80 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF or 0xFF00 <= cp <= 0xFFEF
            or 0x3000 <= cp <= 0x303F)


def collect(paths):
    chars = set(range(0x20, 0x7F))  # typed names and numbers need the whole printable ASCII set
    for path in paths:
        with open(path, encoding='utf-8', errors='replace') as f:
            chars.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    chars.discard(0xFFFD)
    return chars


def cut(font_path, font_number, codepoints, out_path):
    options = subset.Options()
    options.flavor = 'woff2'
    options.font_number = font_number
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.notdef_outline = True
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(codepoints))
    subsetter.subset(font)
    tmp = out_path + '.tmp'
    subset.save_font(font, tmp, options)
    os.replace(tmp, out_path)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    chars = collect(argv[2:])
    cjk = {c for c in chars if is_cjk(c)}
    cut(DEJAVU, 0, chars - cjk, os.path.join(out, 'sans.woff2'))
    # The CJK face also carries the Latin digits and punctuation that sit between Chinese words.
    cut(NOTO_CJK, NOTO_SC_INDEX, cjk | set(range(0x20, 0x7F)), os.path.join(out, 'cjk.woff2'))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
