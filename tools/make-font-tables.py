#!/usr/bin/python3
"""Writes the glyph list, the base encodings or the standard fonts' widths as C++.

Usage: make-font-tables.py OUTPUT glyphs|encodings|widths
       make-font-tables.py FOLDER programs     copies the standard fonts' programs under their PDF names

The tables come from the installed glyph lists and free clones of the standard fonts, and from Python's code pages.
What those do not hold (MacExpertEncoding, PDFDocEncoding and the few published widths in which a clone differs) is
written out below.
"""

import shutil
import sys
import textwrap
from pathlib import Path

from fontTools.afmLib import AFM

GLYPH_LISTS = [Path("/usr/share/aglfn/glyphlist.txt"), Path("/usr/share/aglfn/zapfdingbats.txt")]
GLYPH_NAMES = Path("/usr/share/aglfn/aglfn.txt")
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

# The published metrics of the standard fonts, where the clone's advance differs or the clone lacks the glyph.
PUBLISHED_WIDTHS = {
    "Helvetica": {"fraction": 167},
    "Helvetica-Oblique": {"fraction": 167},
    "Helvetica-Bold": {"fraction": 167, "dbldaggerumlaut": 556},
    "Helvetica-BoldOblique": {"fraction": 167},
}

# The codes of PDFDocEncoding whose characters are not those of ISO Latin-1.
PDF_DOC_GLYPHS = dict(zip(range(0x18, 0x20), "breve caron circumflex dotaccent hungarumlaut ogonek ring tilde".split()))
PDF_DOC_GLYPHS |= dict(zip(range(0x80, 0x9F), """bullet dagger daggerdbl ellipsis emdash endash florin fraction
    guilsinglleft guilsinglright minus perthousand quotedblbase quotedblleft quotedblright quoteleft quoteright
    quotesinglbase trademark fi fl Lslash OE Scaron Ydieresis Zcaron dotlessi lslash oe scaron zcaron""".split()))
PDF_DOC_GLYPHS |= {0xA0: "Euro"}

# MacExpertEncoding, as runs of codes from the first one given.
MAC_EXPERT_GLYPHS = {
    0x20: """space exclamsmall Hungarumlautsmall centoldstyle dollaroldstyle dollarsuperior ampersandsmall Acutesmall
        parenleftsuperior parenrightsuperior twodotenleader onedotenleader comma hyphen period fraction zerooldstyle
        oneoldstyle twooldstyle threeoldstyle fouroldstyle fiveoldstyle sixoldstyle sevenoldstyle eightoldstyle
        nineoldstyle colon semicolon""",
    0x3D: "threequartersemdash",
    0x3F: "questionsmall",
    0x44: "Ethsmall",
    0x47: "onequarter onehalf threequarters oneeighth threeeighths fiveeighths seveneighths onethird twothirds",
    0x56: "ff fi fl ffi ffl parenleftinferior",
    0x5D: """parenrightinferior Circumflexsmall hypheninferior Gravesmall Asmall Bsmall Csmall Dsmall Esmall Fsmall
        Gsmall Hsmall Ismall Jsmall Ksmall Lsmall Msmall Nsmall Osmall Psmall Qsmall Rsmall Ssmall Tsmall Usmall Vsmall
        Wsmall Xsmall Ysmall Zsmall colonmonetary onefitted rupiah Tildesmall""",
    0x81: "asuperior centsuperior",
    0x87: """Aacutesmall Agravesmall Acircumflexsmall Adieresissmall Atildesmall Aringsmall Ccedillasmall Eacutesmall
        Egravesmall Ecircumflexsmall Edieresissmall Iacutesmall Igravesmall Icircumflexsmall Idieresissmall Ntildesmall
        Oacutesmall Ogravesmall Ocircumflexsmall Odieresissmall Otildesmall Uacutesmall Ugravesmall Ucircumflexsmall
        Udieresissmall""",
    0xA1: "eightsuperior fourinferior threeinferior sixinferior eightinferior seveninferior Scaronsmall",
    0xA9: "centinferior twoinferior",
    0xAC: "Dieresissmall",
    0xAE: "Caronsmall osuperior fiveinferior",
    0xB2: "commainferior periodinferior Yacutesmall",
    0xB6: "dollarinferior",
    0xB9: "Thornsmall",
    0xBB: "nineinferior zeroinferior Zcaronsmall AEsmall Oslashsmall questiondownsmall oneinferior Lslashsmall",
    0xC9: "Cedillasmall",
    0xCF: "OEsmall figuredash hyphensuperior",
    0xD6: "exclamdownsmall",
    0xD8: "Ydieresissmall",
    0xDA: """onesuperior twosuperior threesuperior foursuperior fivesuperior sixsuperior sevensuperior ninesuperior
        zerosuperior""",
    0xE4: "esuperior rsuperior tsuperior",
    0xE9: "isuperior ssuperior dsuperior",
    0xF1: """lsuperior Ogoneksmall Brevesmall Macronsmall bsuperior nsuperior msuperior commasuperior periodsuperior
        Dotaccentsmall Ringsmall""",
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


def read_metrics(font):
    return AFM(METRICS_FOLDER / f"{CLONES[font]}.afm")


def built_in_encoding(font):
    """The codes that the clone's metrics give its glyphs."""
    metrics = read_metrics(font)
    return {metrics[name][0]: name for name in metrics.chars() if metrics[name][0] >= 0}


def encoding_of_code_page(code_page, glyph_list):
    """The Latin glyph names of the characters of a code page's printable codes."""
    preferred = {}
    for line in GLYPH_NAMES.read_text("ascii").splitlines():
        if line and not line.startswith("#"):
            unicode, name, _ = line.split(";")
            preferred[int(unicode, 16)] = name
    latin = read_metrics("Helvetica").chars()
    table = {}
    for code in range(0x20, 256):
        try:
            character = ord(bytes([code]).decode(code_page))
        except UnicodeDecodeError:
            continue
        known = [name for name in latin if glyph_list.get(name) == character]
        if character in preferred or len(known) == 1:
            table[code] = preferred.get(character) or known[0]
    return table


def runs(glyphs):
    return {first + at: name for first, names in glyphs.items() for at, name in enumerate(names.split())}


def encodings():
    glyph_list = read_glyph_list()

    def characters(table):
        return {code: glyph_list[name] for code, name in table.items()}

    def plain(names):
        return names, characters(names)

    # Mac OS Roman has since put the euro where PDF's table keeps the currency sign.
    mac = encoding_of_code_page("mac_roman", glyph_list) | MAC_OS_GLYPHS | {0xCA: "space", 0xDB: "currency"}
    mac_os = mac | {0xDB: "Euro"}
    windows = encoding_of_code_page("cp1252", glyph_list) | {0xA0: "space", 0xAD: "hyphen"}
    windows |= dict.fromkeys([0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D], "bullet")
    latin1 = encoding_of_code_page("latin-1", glyph_list)
    pdf_doc = {code: name for code, name in latin1.items() if code < 0x7F or (code > 0xA0 and code != 0xAD)}
    controls = [0x09, 0x0A, 0x0D]
    # The clone gives the Apple logo a code that the standard Symbol font leaves empty.
    symbol = {code: name for code, name in built_in_encoding("Symbol").items() if name != "apple"}
    tables = [
        plain(built_in_encoding("Helvetica")),
        (mac, characters(mac) | dict.fromkeys(MAC_OS_GLYPHS, 0) | {0xCA: 0xA0}),
        (mac_os, characters(mac_os)),
        (windows | dict.fromkeys(controls, "space"), characters(windows) | {0xA0: 0xA0, 0xAD: 0xAD}),
        ({}, characters(pdf_doc | PDF_DOC_GLYPHS) | {code: code for code in controls}),
        plain(runs(MAC_EXPERT_GLYPHS)),
        plain(symbol),
        plain(built_in_encoding("ZapfDingbats")),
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
        metrics = read_metrics(font)
        return {name: metrics[name][1] for name in metrics.chars()} | PUBLISHED_WIDTHS.get(font, {})

    fonts = {font: of_font(font) for font in CLONES}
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
