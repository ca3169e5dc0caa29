#!/usr/bin/env python3
"""Draws the program icon as a 32 by 32 XPM: a yellow diamond road sign with a
black outline, an inner black border line and a black arrow that rises and
bends to the right. Outside the diamond the icon is transparent.

Usage: tools/icon/draw_program_icon.py > src/layouts/ui/tarvio_icon.xpm
(program_icon.cpp compiles the XPM in.)
"""
import math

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


def main():
    path = arrow_path()
    rows = ["".join(pixel(x, y, path) for x in range(SIZE)) for y in range(SIZE)]
    lines = ["/* XPM */", "static const char* const tarvio_icon[] = {",
             f'"{SIZE} {SIZE} {len(PALETTE)} 1",']
    lines += [f'"{key} c {colour}",' for key, colour in PALETTE.items()]
    lines += [f'"{row}",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    lines.append("};")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
