#!/usr/bin/env python3
"""Draws the program icon: a yellow diamond road sign with a black outline, an
inner black border line and a black arrow that rises and bends to the right.
Outside the diamond the icon is transparent.

Usage:
  tools/icon/draw_program_icon.py > src/layouts/forms/tarvio_icon.xpm
      the 32 by 32 pixel icon that program_icon.cpp compiles in
  tools/icon/draw_program_icon.py --png SIZE > icon.png
      the same design at SIZE by SIZE pixels (32 gives exactly the XPM's pixels,
      other sizes are smoothed by sampling each pixel 4 by 4 times)
  tools/icon/draw_program_icon.py --svg > icon.svg
      the same design as a scalable drawing
Any of them writes to a file instead with "-o FILE" at the end (the build
draws the installed icons so).

The design is laid out in the 32 pixel grid: pixel centres sit on whole
numbers, and every shape below is given in those coordinates.
"""
import math
import struct
import sys
import zlib

SIZE = 32
CENTRE = (SIZE - 1) / 2.0

# Distances from the centre in the diamond's own measure |dx| + |dy|; at pixel
# centres they are whole numbers, so each band below holds whole rings.
OUTLINE = (13.5, 15.5)
INNER_LINE = (10.5, 11.5)

# The arrow: a shaft that rises, bends through a quarter circle and runs to
# the right into a head that points right.
SHAFT_X = 13.0
SHAFT_BOTTOM = 20.5
BEND_CENTRE = (16.0, 16.0)
BEND_RADIUS = 3.0
HALF_STROKE = 1.2
HEAD = ((16.5, 9.0), (16.5, 17.0), (21.0, 13.0))

PALETTE = {
    " ": "None",
    ".": "#000000",
    "y": "#FFD800",
}
RGBA = {" ": (0, 0, 0, 0), ".": (0, 0, 0, 255), "y": (0xFF, 0xD8, 0x00, 255)}

# Nothing of the arrow lies outside this box; most samples never need the path.
ARROW_BOX = (SHAFT_X - HALF_STROKE, HEAD[0][1], HEAD[2][0], SHAFT_BOTTOM + HALF_STROKE)


def diamond_distance(x, y):
    return abs(x - CENTRE) + abs(y - CENTRE)


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def arrow_path():
    points = [(SHAFT_X, SHAFT_BOTTOM), (SHAFT_X, BEND_CENTRE[1])]
    steps = 12
    for step in range(1, steps + 1):
        angle = math.pi - (math.pi / 2) * step / steps
        points.append((BEND_CENTRE[0] + BEND_RADIUS * math.cos(angle),
                       BEND_CENTRE[1] - BEND_RADIUS * math.sin(angle)))
    points.append((HEAD[0][0] + 0.5, BEND_CENTRE[1] - BEND_RADIUS))
    return points


def inside_triangle(px, py, triangle):
    (x1, y1), (x2, y2), (x3, y3) = triangle
    def side(ax, ay, bx, by):
        return (px - bx) * (ay - by) - (ax - bx) * (py - by)
    d1, d2, d3 = side(x1, y1, x2, y2), side(x2, y2, x3, y3), side(x3, y3, x1, y1)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def on_arrow(x, y, path):
    left, top, right, bottom = ARROW_BOX
    if not (left <= x <= right and top <= y <= bottom):
        return False
    if inside_triangle(x, y, HEAD):
        return True
    return any(distance_to_segment(x, y, *a, *b) <= HALF_STROKE
               for a, b in zip(path, path[1:]))


def pixel(x, y, path):
    distance = diamond_distance(x, y)
    if distance > OUTLINE[1]:
        return " "
    if distance >= OUTLINE[0]:
        return "."
    if INNER_LINE[0] <= distance <= INNER_LINE[1]:
        return "."
    if on_arrow(x, y, path):
        return "."
    return "y"


def xpm():
    path = arrow_path()
    rows = ["".join(pixel(x, y, path) for x in range(SIZE)) for y in range(SIZE)]
    lines = ["/* XPM */", "static const char* const tarvio_icon[] = {",
             f'"{SIZE} {SIZE} {len(PALETTE)} 1",']
    lines += [f'"{key} c {colour}",' for key, colour in PALETTE.items()]
    lines += [f'"{row}",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    return "\n".join(lines) + "\n"


def sampled_colour(column, row, size, path):
    """The colour of one pixel of a size by size image: the average of its
    samples, transparency weighted, in the design's 32 pixel coordinates."""
    samples = 1 if size == SIZE else 4
    scale = SIZE / size
    red = green = blue = alpha = 0
    for sub_row in range(samples):
        for sub_column in range(samples):
            x = (column + (sub_column + 0.5) / samples) * scale - 0.5
            y = (row + (sub_row + 0.5) / samples) * scale - 0.5
            r, g, b, a = RGBA[pixel(x, y, path)]
            red, green, blue, alpha = red + r * a, green + g * a, blue + b * a, alpha + a
    if alpha == 0:
        return (0, 0, 0, 0)
    count = samples * samples
    return (round(red / alpha), round(green / alpha), round(blue / alpha),
            round(alpha / count))


def png(size):
    path = arrow_path()
    raw = bytearray()
    for row in range(size):
        raw.append(0)  # filter type: none
        for column in range(size):
            raw.extend(sampled_colour(column, row, size, path))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def diamond(radius, colour):
    c = CENTRE
    points = f"{c},{c - radius} {c + radius},{c} {c},{c + radius} {c - radius},{c}"
    return f'  <polygon points="{points}" fill="{colour}"/>'


def svg():
    yellow, black = PALETTE["y"], PALETTE["."]
    path = " ".join(f"{x:.3f},{y:.3f}" for x, y in arrow_path())
    head = " ".join(f"{x},{y}" for x, y in HEAD)
    # The pixel grid's outer half pixel is the drawing's margin.
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="-0.5 -0.5 {SIZE} {SIZE}">',
        diamond(OUTLINE[1], black),
        diamond(OUTLINE[0], yellow),
        diamond(INNER_LINE[1], black),
        diamond(INNER_LINE[0], yellow),
        f'  <polyline points="{path}" fill="none" stroke="{black}" '
        f'stroke-width="{2 * HALF_STROKE}" stroke-linecap="round" stroke-linejoin="round"/>',
        f'  <polygon points="{head}" fill="{black}"/>',
        "</svg>",
    ]
    return "\n".join(lines) + "\n"


def main(arguments):
    output = None
    if len(arguments) >= 2 and arguments[-2] == "-o":
        output, arguments = arguments[-1], arguments[:-2]
    if arguments[:1] == ["--png"] and len(arguments) == 2 and arguments[1].isdigit():
        drawing = png(int(arguments[1]))
    elif arguments == ["--svg"]:
        drawing = svg().encode()
    elif not arguments:
        drawing = xpm().encode()
    else:
        sys.exit(__doc__)
    if output is None:
        sys.stdout.buffer.write(drawing)
    else:
        with open(output, "wb") as file:
            file.write(drawing)


if __name__ == "__main__":
    main(sys.argv[1:])
