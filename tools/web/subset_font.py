#!/usr/bin/python3
"""Cuts the page's font: the characters of the given files, from a font;
and its signs, the characters it draws too wide, from a monospace font.

Usage: subset_font.py FONT OUTPUT.woff2 TEXT_FILE...
       subset_font.py --signs MONOSPACE_FONT OUTPUT.woff2 FONT

The subset holds printable ASCII, the full-width digits that an input
method types, and every other character of the text files (the program's
texts and the page's own words), so that the terminal draws them all in one
monospace face on a machine without a Japanese font. The exception is the
multiplication sign: the terminal gives it one cell, as Linux terminals do,
but this font draws it two cells wide, over the blank after it. It comes
from the signs instead: the same character of a monospace font, made as
wide as one cell of FONT and centred in it. style.css makes the two one
family, so that no engine takes the sign from a font of its own choosing
(Firefox's monospace for a Japanese page draws it wide too). Their names are
the page's own: the fonts' licences let a derived font carry neither the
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
# Of ambiguous width: one cell at the terminal, two in this font; drawn from
# the signs.
SIGNS = {"\u00d7"}  # ×
SIGNS_FAMILY = "Zorkam Signs"
SIGNS_POSTSCRIPT_NAME = "ZorkamSigns"
SIGNS_DESCRIPTION = (
    "The multiplication sign of DejaVu Sans Mono 2.37, as wide as one cell of "
    "Zorkam Gothic, for the zorkam page, under the Bitstream Vera Fonts "
    "licence (DejaVu changes are in the public domain); licences/zorkam-signs.txt."
)


def characters_of(paths):
    text = ASCII + FULL_WIDTH_DIGITS
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text += "".join(c for c in f.read() if ord(c) > 0x7F)
    return "".join(sorted(set(text) - SIGNS))


def rename(font, family, postscript_name, description):
    names = font["name"]
    names.names = [n for n in names.names if n.nameID not in NAMES_OF_THE_FONT]
    for platform, encoding, language in ((1, 0, 0), (3, 1, 0x409)):
        names.setName(family, 1, platform, encoding, language)
        names.setName(family + " Regular", 3, platform, encoding, language)
        names.setName(family, 4, platform, encoding, language)
        names.setName(postscript_name, 6, platform, encoding, language)
        names.setName(description, 10, platform, encoding, language)


def subset_options():
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.hinting = False  # the browser draws the outlines unhinted
    options.desubroutinize = True
    options.drop_tables += ["FFTM"]  # FontForge's time stamps
    return options


def cut(font, characters, output):
    subsetter = subset.Subsetter(subset_options())
    subsetter.populate(text=characters)
    subsetter.subset(font)
    font.flavor = "woff2"
    font.save(output, reorderTables=True)


def main(font_path, output, text_paths):
    font = TTFont(font_path, recalcTimestamp=False)
    rename(font, FAMILY, POSTSCRIPT_NAME, DESCRIPTION)
    cut(font, characters_of(text_paths), output)


def cell_width_of(font):
    """One cell of a monospace font: the advance of its digit zero, in ems."""
    return font["hmtx"][font.getBestCmap()[ord("0")]][0] / font["head"].unitsPerEm


def make_one_cell_wide(font, character, cell):
    """The glyph of `character` with an advance of `cell` ems, its outline
    moved to the middle; it must fit."""
    name = font.getBestCmap()[ord(character)]
    glyph = font["glyf"][name]
    advance = round(cell * font["head"].unitsPerEm)
    ink = glyph.xMax - glyph.xMin
    if ink > advance:
        raise SystemExit("%r is %d units wide: more than a cell of %d" % (character, ink, advance))
    left = (advance - ink) // 2
    glyph.coordinates.translate((left - glyph.xMin, 0))
    glyph.recalcBounds(font["glyf"])
    font["hmtx"][name] = (advance, glyph.xMin)


def signs(monospace_path, output, font_path):
    cell = cell_width_of(TTFont(font_path, lazy=True))
    font = TTFont(monospace_path, recalcTimestamp=False)
    for character in SIGNS:
        make_one_cell_wide(font, character, cell)
    rename(font, SIGNS_FAMILY, SIGNS_POSTSCRIPT_NAME, SIGNS_DESCRIPTION)
    cut(font, "".join(sorted(SIGNS)), output)


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--signs":
        signs(*sys.argv[2:])
    elif len(sys.argv) >= 4 and sys.argv[1] != "--signs":
        main(sys.argv[1], sys.argv[2], sys.argv[3:])
    else:
        sys.exit("\n".join(__doc__.strip().splitlines()[3:5]))
