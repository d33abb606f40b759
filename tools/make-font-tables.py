#!/usr/bin/python3
"""Writes the glyph list, the base encodings or the standard fonts' widths as C++.

Usage: make-font-tables.py OUTPUT glyphs|encodings|widths
       make-font-tables.py FOLDER programs     copies the standard fonts' programs under their PDF names
"""

import shutil
import sys
import textwrap
from pathlib import Path

from fontTools.afmLib import AFM
from reportlab.pdfbase import _fontdata as published

GLYPH_LISTS = [Path("/usr/share/aglfn/glyphlist.txt"), Path("/usr/share/aglfn/zapfdingbats.txt")]
METRICS_FOLDER = Path("/usr/share/fonts/type1/urw-base35")
PROGRAMS_FOLDER = Path("/usr/share/fonts/X11/Type1")

# The free font with the same metrics as each standard font.
CLONES = {
    "Courier": "NimbusMonoPS-Regular",
    "Courier-Oblique": "NimbusMonoPS-Italic",
    "Courier-Bold": "NimbusMonoPS-Bold",
    "Courier-BoldOblique": "NimbusMonoPS-BoldItalic",
    "Helvetica": "NimbusSans-Regular",
    "Helvetica-Oblique": "NimbusSans-Italic",
    "Helvetica-Bold": "NimbusSans-Bold",
    "Helvetica-BoldOblique": "NimbusSans-BoldItalic",
    "Times-Roman": "NimbusRoman-Regular",
    "Times-Italic": "NimbusRoman-Italic",
    "Times-Bold": "NimbusRoman-Bold",
    "Times-BoldItalic": "NimbusRoman-BoldItalic",
    "Symbol": "StandardSymbolsPS",
    "ZapfDingbats": "D050000L",
}

# Glyphs of Mac OS Roman that PDF's MacRomanEncoding leaves out.
MAC_OS_GLYPHS = {
    0xAD: "notequal", 0xB0: "infinity", 0xB2: "lessequal", 0xB3: "greaterequal", 0xB6: "partialdiff",
    0xB7: "summation", 0xB8: "product", 0xB9: "pi", 0xBA: "integral", 0xBD: "Omega", 0xC3: "radical",
    0xC5: "approxequal", 0xC6: "Delta", 0xD7: "lozenge", 0xF0: "apple",
}


def array(declaration, items):
    body = textwrap.fill(", ".join(map(str, items)), 120, break_on_hyphens=False, break_long_words=False)
    return f"constexpr {declaration} = {{\n{body}\n}};\n"


def braces(items):
    return "{" + ", ".join(map(str, items)) + "}"


def quoted(names):
    return (f'"{name}"' for name in names)


def read_glyph_list():
    """The first Unicode value of each glyph name."""
    lines = (line for path in GLYPH_LISTS for line in path.read_text("ascii").splitlines())
    records = (line.split(";") for line in lines if line and not line.startswith("#"))
    return {name: int(values.split()[0], 16) for name, values in records}


def glyphs():
    records = sorted(read_glyph_list().items())
    entries, offset = [], 0
    for name, unicode in records:
        entries.append(braces([offset, len(name), unicode]))
        offset += len(name)
    text = "\n".join(quoted(textwrap.wrap("".join(name for name, _ in records), 110)))
    return [f"constexpr char kGlyphNameText[] =\n{text};\n", array("GlyphListEntry kGlyphList[]", entries)]


def encodings():
    glyph_list = read_glyph_list()

    def names(encoding):
        return {code: name for code, name in enumerate(published.encodings[encoding]) if name}

    def characters(table):
        return {code: glyph_list[name] for code, name in table.items()}

    def plain(encoding):
        return names(encoding), characters(names(encoding))

    mac = names("MacRomanEncoding") | MAC_OS_GLYPHS | {0xCA: "space"}
    mac_os = mac | {0xDB: "Euro"}
    windows = names("WinAnsiEncoding") | {0xA0: "space", 0xAD: "hyphen"}
    windows |= dict.fromkeys([0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D], "bullet")
    controls = [0x09, 0x0A, 0x0D]
    tables = [
        plain("StandardEncoding"),
        (mac, characters(mac) | dict.fromkeys(MAC_OS_GLYPHS, 0) | {0xCA: 0xA0}),
        (mac_os, characters(mac_os)),
        (windows | dict.fromkeys(controls, "space"), characters(windows) | {0xA0: 0xA0, 0xAD: 0xAD}),
        ({}, characters(names("PDFDocEncoding")) | {code: code for code in controls}),
        plain("MacExpertEncoding"),
        plain("SymbolEncoding"),
        plain("ZapfDingbatsEncoding"),
    ]
    all_names = [""] + sorted({name for table, _ in tables for name in table.values()})
    indexes = (braces(all_names.index(table.get(code, "")) for code in range(256)) for table, _ in tables)
    unicodes = (braces(table.get(code, 0) for code in range(256)) for _, table in tables)
    return [
        array("std::string_view kEncodingGlyphNames[]", quoted(all_names)),
        array("uint16_t kEncodingNameIndexes[][256]", indexes),
        array("UnicodeTable kEncodingUnicodes[]", unicodes),
    ]


def widths():
    def of_font(font):
        """The published widths, and the clone's for the glyphs that only it has."""
        clone = AFM(METRICS_FOLDER / f"{CLONES[font]}.afm")
        return {name: clone[name][1] for name in clone.chars()} | published.widthsByFontGlyph[font]

    fonts = {font: of_font(font) for font in CLONES}
    fonts["Helvetica-Bold"]["dbldaggerumlaut"] = 556
    names = sorted({name for table in fonts.values() for name in table})
    return [array("std::string_view kWidthGlyphNames[]", quoted(names))] + [
        array(f"uint16_t k{font.replace('-', '')}Widths[]", (table.get(name, 0) for name in names))
        for font, table in fonts.items()
    ]


def copy_programs(folder):
    folder.mkdir(parents=True, exist_ok=True)
    for font, clone in CLONES.items():
        shutil.copyfile(PROGRAMS_FOLDER / f"{clone}.pfb", folder / f"{font}.pfb")


def main():
    output, table = Path(sys.argv[1]), sys.argv[2]
    if table == "programs":
        copy_programs(output)
    else:
        parts = {"glyphs": glyphs, "encodings": encodings, "widths": widths}[table]()
        output.write_text("".join(["// Generated by tools/make-font-tables.py.\n", *parts]), "ascii")


if __name__ == "__main__":
    main()
