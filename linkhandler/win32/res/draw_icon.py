#!/usr/bin/env python3
"""Draws Vantrel's icon, an envelope with an arrow handing it on, as an .ico of two images:
16x16 in 16 colours (4 bpp) and 32x32 in 256 colours (8 bpp). Pure arithmetic, so every build
writes the same bytes."""
import struct
import sys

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
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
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
            x = tip - d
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


def main(path):
    images = [(16, 4, image(16, 4)), (32, 8, image(32, 8))]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack('<BBBBHHII', size, size, 16 if bits == 4 else 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, _, data in images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1])
