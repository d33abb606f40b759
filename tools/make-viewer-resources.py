#!/usr/bin/env python3
"""Builds the viewer's cursors and icon from the drawings in data/viewer, and a resource script that names them.

    make-viewer-resources.py OUTPUT.rc CURSORS.txt ICON.txt
"""
import os
import struct
import sys

CURSOR_SCALE = 2
ICON_SIZES = (128, 32)


def read_blocks(path):
    """The drawings of a file: (header words, rows) for each block; '#' lines at the top are comments."""
    blocks, header, rows = [], None, []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip():
            continue
        if line.startswith("# ") or line == "#":
            continue
        words = line.split()
        if words[0] in ("cursor", "palette"):
            if header and rows:
                blocks.append((header, rows))
                rows = []
            header = words
            if words[0] == "palette":
                blocks.append((words, []))
                header = None
            continue
        rows.append(line)
    if rows:
        blocks.append((header, rows))
    return blocks


def cursor_file(rows, hotspot):
    size = len(rows) * CURSOR_SCALE
    stride = size // 8
    xor, mask = bytearray(), bytearray()
    # Rows run bottom-up in the bitmap.
    for y in reversed(range(size)):
        row = rows[y // CURSOR_SCALE].ljust(size // CURSOR_SCALE, ".")
        xor_row, mask_row = bytearray(stride), bytearray(stride)
        for x in range(size):
            pixel = row[x // CURSOR_SCALE]
            bit = 0x80 >> (x % 8)
            if pixel == ".":
                mask_row[x // 8] |= bit
            elif pixel == "o":
                xor_row[x // 8] |= bit
        xor += xor_row
        mask += mask_row
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = info + palette + bytes(xor) + bytes(mask)
    hx, hy = (c * CURSOR_SCALE for c in hotspot)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hx, hy, len(image), 6 + 16)
    return directory + entry + image


def icon_image(rows, palette, size):
    drawn = len(rows)
    pixels = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = rows[y * drawn // size].ljust(drawn, ".")
        mask_row = bytearray(mask_stride)
        for x in range(size):
            letter = row[x * drawn // size]
            if letter == ".":
                pixels += b"\0\0\0\0"
                mask_row[x // 8] |= 0x80 >> (x % 8)
            else:
                rgb = palette[letter]
                pixels += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 0xFF))
        mask += mask_row
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + bytes(pixels) + bytes(mask)


def icon_file(rows, palette):
    images = [icon_image(rows, palette, size) for size in ICON_SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(ICON_SIZES, images):
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b"".join(images)


def main():
    output, cursors, icon = sys.argv[1:4]
    folder = os.path.dirname(os.path.abspath(output))
    lines = ["// Made from data/viewer by tools/make-viewer-resources.py."]
    for header, rows in read_blocks(cursors):
        number, name = int(header[1]), header[2]
        hotspot = (int(header[4]), int(header[5]))
        if len(rows) != 16 or any(len(row) > 16 for row in rows):
            sys.exit(f"cursor {number} is not 16 by 16")
        path = os.path.join(folder, f"{name}.cur")
        with open(path, "wb") as file:
            file.write(cursor_file(rows, hotspot))
        lines.append(f'{number} CURSOR "{path}"')
    palette, drawing = {}, []
    for header, rows in read_blocks(icon):
        if header and header[0] == "palette":
            palette[header[1]] = int(header[2], 16)
        else:
            drawing = rows
    if len(drawing) != 32 or any(len(row) > 32 for row in drawing):
        sys.exit("the icon is not 32 by 32")
    path = os.path.join(folder, "viewer.ico")
    with open(path, "wb") as file:
        file.write(icon_file(drawing, palette))
    lines.append(f'1000 ICON "{path}"')
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
