#!/usr/bin/env python3
"""Draws Vantrel's icon, an envelope with an arrow handing it on. Pure arithmetic, so every build
writes the same bytes.
  draw_icon.py vantrel.ico            Vantrel.exe's icon: 16x16 in 16 colours (4 bpp) and 32x32 in 256
                                      colours (8 bpp)
  draw_icon.py --setup setup.ico wizard.bmp header.bmp
                                      the setup's icon (16, 24, 32, 48 in 32 bpp, 256 as PNG) and its
                                      wizard (164x314) and header (150x57) bitmaps, from the same drawing"""
import struct
import sys
import zlib

VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def palette256():
    # The 16 colours first, then a 6x6x6 cube and a grey ramp: enough for any drawing here.
    colours = list(VGA16)
    colours += [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    colours += [(8 + 10 * i, 8 + 10 * i, 8 + 10 * i) for i in range(256 - len(colours))]
    return colours


def draw(size):
    """Palette indices, top row first, and a transparency mask (True = see-through)."""
    OUTLINE, PAPER, FLAP, ARROW = 4, 15, 7, 9
    pixels = [[0] * size for _ in range(size)]
    clear = [[True] * size for _ in range(size)]
    s = size / 16.0
    left, right = round(1 * s), round(14 * s) - 1
    top, bottom = round(3 * s), round(12 * s) - 1
    # One pixel up to 32x32; thicker beyond, so that the outline still reads at 256x256.
    line = max(1, round(s / 2))
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = min(x - left, right - x, y - top, bottom - y) < line
            # The flap: two lines from the upper corners to the middle of the envelope.
            depth = (y - top) / max(1, (bottom - top) * 0.6)
            middle = (left + right) / 2.0
            on_flap = abs(abs(x - middle) - (middle - left) * (1 - depth)) < 0.75 * max(1, s / 1.5) and depth <= 1
            pixels[y][x] = OUTLINE if edge else (FLAP if on_flap else PAPER)
            clear[y][x] = False
    # The arrow in the lower right corner, pointing right: a shaft and a head.
    ay = round(12.5 * s)
    for x in range(round(8 * s), min(size, round(15 * s))):
        for dy in range(-max(0, round(s / 2) - 1), max(1, round(s / 2))):
            if 0 <= ay + dy < size:
                pixels[ay + dy][x] = ARROW
                clear[ay + dy][x] = False
    tip = min(size - 1, round(15 * s))
    for d in range(round(3 * s)):
        for y in (ay - d, ay + d):
            for x in range(tip - d - line + 1, tip - d + 1):
                if 0 <= y < size and 0 <= x < size:
                    pixels[y][x] = ARROW
                    clear[y][x] = False
    return pixels, clear


def image(size, bits):
    colours = VGA16 if bits == 4 else palette256()
    pixels, clear = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    table = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in colours)
    xor_rows = []
    and_rows = []
    for y in reversed(range(size)):  # bottom-up
        if bits == 4:
            row = bytes((pixels[y][x] << 4) | pixels[y][x + 1] for x in range(0, size, 2))
        else:
            row = bytes(pixels[y])
        xor_rows.append(row + b'\0' * (-len(row) % 4))
        mask = bytearray((size + 7) // 8)
        for x in range(size):
            if clear[y][x]:
                mask[x // 8] |= 0x80 >> (x % 8)
        and_rows.append(bytes(mask) + b'\0' * (-len(mask) % 4))
    return header + table + b''.join(xor_rows) + b''.join(and_rows)


def rgba(size):
    """Rows of (r, g, b, a), top row first."""
    colours = palette256()
    pixels, clear = draw(size)
    return [[(0, 0, 0, 0) if clear[y][x] else colours[pixels[y][x]] + (255,) for x in range(size)]
            for y in range(size)]


def image32(size):
    rows = rgba(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes(c for (r, g, b, a) in rows[y] for c in (b, g, r, a)) for y in reversed(range(size)))
    mask_row = (size + 31) // 32 * 4
    and_rows = b''
    for y in reversed(range(size)):
        mask = bytearray(mask_row)
        for x in range(size):
            if rows[y][x][3] == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        and_rows += bytes(mask)
    return header + xor + and_rows


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon_file(images):
    """images: (size, bits, colour count, data); a size of 256 is written as 0, as the format says."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, colours, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, _, _, data in images)


def bitmap(rows):
    """A bottom-up 24-bit BMP file, as the setup's pages take it."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    data = b''.join(bytes(c for (r, g, b) in rows[y] for c in (b, g, r)) + b'\0' * (stride - width * 3)
                    for y in reversed(range(height)))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(info) + len(data), 0, 0, 14 + len(info)) + info + data


def scene(width, height, top, bottom, size, at_x, at_y):
    """A vertical blend from colour top to colour bottom with the icon of size drawn at (at_x, at_y)."""
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        rows.append([tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))] * width)
    for y, row in enumerate(rgba(size)):
        for x, (r, g, b, a) in enumerate(row):
            if a:
                rows[at_y + y][at_x + x] = (r, g, b)
    return rows


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def main(args):
    if args[0] == '--setup':
        icon, wizard, header = args[1:4]
        images = [(size, 32, 0, image32(size)) for size in (16, 24, 32, 48)]
        images.append((256, 32, 0, png(rgba(256))))
        write(icon, icon_file(images))
        # The welcome and finish pages' left band, and the other pages' header, with the icon at its right.
        write(wizard, bitmap(scene(164, 314, (0, 51, 102), (0, 102, 153), 128, 18, 40)))
        write(header, bitmap(scene(150, 57, (255, 255, 255), (255, 255, 255), 48, 98, 4)))
        return
    write(args[0], icon_file([(16, 4, 16, image(16, 4)), (32, 8, 0, image(32, 8))]))


if __name__ == '__main__':
    main(sys.argv[1:])
