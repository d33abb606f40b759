#!/usr/bin/env python3
"""Writes StdAnnots.dat, the annotation pack, from the sources in data/annots.

An .icon file holds one form XObject: a first line "bbox x0 y0 x1 y1", then content operators, where these lines
stand for paths (none of them paints):

    @rrect x y width height radius     a rectangle with rounded corners
    @circle cx cy radius               a circle
    @text size cx baseline TEXT        the outlines of TEXT in the pack's sans-serif bold, centred on cx

stamps.txt lists the stamps, one a line: stream name, colour as three numbers, then the label. poster.txt tells
the movie poster's picture, which is drawn here and stored as a PNG file. StdAnnots.ini is the index, taken as it is.
"""

import argparse
import math
import struct
import subprocess
import sys
import zlib
from pathlib import Path

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"
KAPPA = 0.5523


def num(value):
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class PdfPen(BasePen):
    """Glyph outlines as content operators, scaled and moved."""

    def __init__(self, glyphs, scale, dx, dy):
        super().__init__(glyphs)
        self.ops, self.scale, self.dx, self.dy = [], scale, dx, dy

    def point(self, p):
        return f"{num(p[0] * self.scale + self.dx)} {num(p[1] * self.scale + self.dy)}"

    def _moveTo(self, p):
        self.ops.append(f"{self.point(p)} m")

    def _lineTo(self, p):
        self.ops.append(f"{self.point(p)} l")

    def _curveToOne(self, a, b, c):
        self.ops.append(f"{self.point(a)} {self.point(b)} {self.point(c)} c")

    def _closePath(self):
        self.ops.append("h")


class Lettering:
    def __init__(self):
        self.font = TTFont(FONT)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.units = self.font["head"].unitsPerEm

    def width(self, text, size, tracking=0.0):
        advance = sum(self.glyphs[self.cmap[ord(c)]].width for c in text)
        return advance * size / self.units + tracking * size * max(len(text) - 1, 0)

    def outlines(self, text, size, left, baseline, tracking=0.0):
        ops, x, scale = [], left, size / self.units
        for c in text:
            glyph = self.glyphs[self.cmap[ord(c)]]
            pen = PdfPen(self.glyphs, scale, x, baseline)
            glyph.draw(pen)
            ops += pen.ops
            x += glyph.width * scale + tracking * size
        return ops


def rounded_rect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    k = r * (1 - KAPPA)
    return [
        f"{num(x + r)} {num(y)} m",
        f"{num(x + w - r)} {num(y)} l",
        f"{num(x + w - k)} {num(y)} {num(x + w)} {num(y + k)} {num(x + w)} {num(y + r)} c",
        f"{num(x + w)} {num(y + h - r)} l",
        f"{num(x + w)} {num(y + h - k)} {num(x + w - k)} {num(y + h)} {num(x + w - r)} {num(y + h)} c",
        f"{num(x + r)} {num(y + h)} l",
        f"{num(x + k)} {num(y + h)} {num(x)} {num(y + h - k)} {num(x)} {num(y + h - r)} c",
        f"{num(x)} {num(y + r)} l",
        f"{num(x)} {num(y + k)} {num(x + k)} {num(y)} {num(x + r)} {num(y)} c",
        "h",
    ]


def circle(cx, cy, r):
    k = r * KAPPA
    return [
        f"{num(cx)} {num(cy + r)} m",
        f"{num(cx + k)} {num(cy + r)} {num(cx + r)} {num(cy + k)} {num(cx + r)} {num(cy)} c",
        f"{num(cx + r)} {num(cy - k)} {num(cx + k)} {num(cy - r)} {num(cx)} {num(cy - r)} c",
        f"{num(cx - k)} {num(cy - r)} {num(cx - r)} {num(cy - k)} {num(cx - r)} {num(cy)} c",
        f"{num(cx - r)} {num(cy + k)} {num(cx - k)} {num(cy + r)} {num(cx)} {num(cy + r)} c",
        "h",
    ]


def form(bbox, ops):
    data = ("\n".join(ops) + "\n").encode("latin-1")
    box = " ".join(num(v) for v in bbox)
    head = (f"<< /Type /XObject /Subtype /Form /FormType 1 /BBox [{box}] /Resources << >> "
            f"/Length {len(data)} >>\nstream\n").encode("latin-1")
    return head + data + b"endstream\n"


def read_icon(path, lettering):
    lines = [line.strip() for line in path.read_text().splitlines()]
    lines = [line for line in lines if line and not line.startswith("%")]
    if not lines[0].startswith("bbox "):
        sys.exit(f"{path}: the first line must give the bbox")
    bbox = [float(v) for v in lines[0].split()[1:]]
    ops = []
    for line in lines[1:]:
        if line.startswith("@rrect "):
            ops += rounded_rect(*[float(v) for v in line.split()[1:6]])
        elif line.startswith("@circle "):
            ops += circle(*[float(v) for v in line.split()[1:4]])
        elif line.startswith("@text "):
            _, size, cx, baseline, text = line.split(" ", 4)
            size, cx, baseline = float(size), float(cx), float(baseline)
            ops += lettering.outlines(text, size, cx - lettering.width(text, size) / 2, baseline)
        else:
            ops.append(line)
    return form(bbox, ops)


def stamp(label, colour, lettering):
    """A label in capitals inside a double rounded frame, in one colour."""
    size, tracking, height, pad = 20.0, 0.06, 40.0, 14.0
    width = lettering.width(label, size, tracking) + 2 * pad
    rgb = " ".join(num(v) for v in colour)
    ops = [f"{rgb} RG", f"{rgb} rg", "1 j", "2.5 w"]
    ops += rounded_rect(1.25, 1.25, width - 2.5, height - 2.5, 7) + ["S", "0.8 w"]
    ops += rounded_rect(4.5, 4.5, width - 9, height - 9, 4.5) + ["S"]
    ops += lettering.outlines(label, size, pad, (height - size * 0.716) / 2, tracking) + ["f"]
    return form([0, 0, width, height], ops)


def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def poster(spec):
    """A strip of film with a play sign, the picture that a movie shows until it plays."""
    width, height = (int(v) for v in spec["size"].split())
    film, holes, sign = (tuple(int(v) for v in spec[k].split()) for k in ("film", "holes", "sign"))
    band = height // 7

    def pixel(x, y):
        if y < band or y >= height - band:
            hole = (x % (band * 2)) in range(band // 2, band * 3 // 2) and (y % band) in range(band // 4, band * 3 // 4 + 1)
            return holes if hole else film
        cx, cy, r = width / 2, height / 2, height * 0.22
        # A triangle pointing right, inside a circle.
        tx, ty = x - cx + r * 0.35, abs(y - cy)
        if 0 <= tx <= r * 1.1 and ty <= (r * 1.1 - tx) * 0.62:
            return sign
        if abs(math.hypot(x - cx, y - cy) - r * 1.35) <= max(1.5, height / 90):
            return sign
        return tuple(max(0, c - 18) for c in film)

    return png(width, height, pixel)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("pack_tool")
    parser.add_argument("pack")
    parser.add_argument("sources")
    parser.add_argument("work")
    args = parser.parse_args()
    sources, work = Path(args.sources), Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    lettering = Lettering()
    members = {"StdAnnots.ini": (sources / "StdAnnots.ini").read_bytes()}
    for icon in sorted(sources.rglob("*.icon")):
        name = icon.relative_to(sources).with_suffix("").as_posix()
        members[name] = read_icon(icon, lettering)
    for line in (sources / "stamps.txt").read_text().splitlines():
        if not line.strip() or line.startswith("%"):
            continue
        name, red, green, blue, label = line.split(maxsplit=4)
        members[f"Stamp/{name}"] = stamp(label, (float(red), float(green), float(blue)), lettering)
    spec = dict(line.split(" ", 1) for line in (sources / "poster.txt").read_text().splitlines()
                if line.strip() and not line.startswith("%"))
    members["Movie/Poster"] = poster(spec)

    arguments = []
    for name, data in members.items():
        target = work / (name.replace("/", "__") + ".bin")
        target.write_bytes(data)
        arguments.append(f"{name}={target}")
    subprocess.run([sys.executable, args.pack_tool, args.pack, *arguments], check=True)


if __name__ == "__main__":
    main()
