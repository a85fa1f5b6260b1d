#!/usr/bin/python3
"""Cuts the page's font: the characters of the given files, from a font.

Usage: subset_font.py FONT OUTPUT.woff2 TEXT_FILE...

The subset holds printable ASCII, the full-width digits that an input
method types, and every other character of the text files (the program's
texts and the page's own words), so that the terminal draws them all in one
monospace face on a machine without a Japanese font. The one exception is
the multiplication sign: the terminal gives it one cell, as Linux terminals
do, but this font draws it two cells wide, over the blank after it; it is
left to the next font of the page, a monospace one, which draws it in one. Its names are the
page's own: the font's licence lets a derived font carry neither the
original's name nor file name. The same input gives the same bytes.
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Zorkam Gothic"
POSTSCRIPT_NAME = "ZorkamGothic"
DESCRIPTION = (
    "A subset of IPAGothic 003.03 for the zorkam page, under the IPA Font "
    "License Agreement v1.0; licences/zorkam-gothic.txt says how to use the "
    "original instead."
)
# The names that say which font this is; the copyright, version and licence
# names stay as they are.
NAMES_OF_THE_FONT = (1, 3, 4, 6, 16, 17, 18, 21, 22)
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))
FULL_WIDTH_DIGITS = "".join(chr(c) for c in range(0xFF10, 0xFF1A))
# Of ambiguous width: one cell at the terminal, two in this font.
ONE_CELL_IN_OTHER_FONTS = {"\u00d7"}  # ×


def characters_of(paths):
    text = ASCII + FULL_WIDTH_DIGITS
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text += "".join(c for c in f.read() if ord(c) > 0x7F)
    return "".join(sorted(set(text) - ONE_CELL_IN_OTHER_FONTS))


def rename(font):
    names = font["name"]
    names.names = [n for n in names.names if n.nameID not in NAMES_OF_THE_FONT]
    for platform, encoding, language in ((1, 0, 0), (3, 1, 0x409)):
        names.setName(FAMILY, 1, platform, encoding, language)
        names.setName(FAMILY + " Regular", 3, platform, encoding, language)
        names.setName(FAMILY, 4, platform, encoding, language)
        names.setName(POSTSCRIPT_NAME, 6, platform, encoding, language)
        names.setName(DESCRIPTION, 10, platform, encoding, language)


def main(font_path, output, text_paths):
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.hinting = False  # the browser draws the outlines unhinted
    options.desubroutinize = True
    font = TTFont(font_path, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters_of(text_paths))
    subsetter.subset(font)
    rename(font)
    font.flavor = "woff2"
    font.save(output, reorderTables=True)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[2])
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
