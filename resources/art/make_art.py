#!/usr/bin/env python3
"""Draws the program's icons and bitmaps and writes them as .ico and .bmp files.

The outputs are committed, so the build never runs this; run it again after changing a picture:
    python3 resources/art/make_art.py
Pictures are built from a few shapes (circles, strokes, polygons, rectangles), supersampled 4 x 4
for smooth edges. Icons carry an alpha channel and an AND mask; bitmaps are 24-bit with a key
colour (blue for the toolbar, black for the menu) where nothing is drawn.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4

NAVY = (30, 30, 136)
LIGHT_NAVY = (129, 129, 255)
GOLD = (232, 176, 48)
DARK_GOLD = (150, 100, 20)
STEEL = (120, 130, 145)
DARK_STEEL = (60, 66, 78)
WHITE = (255, 255, 255)
AMBER = (240, 160, 0)
DARK_AMBER = (160, 90, 0)
BLUE = (40, 100, 210)
DARK_BLUE = (20, 50, 130)
RED = (210, 45, 45)
DARK_RED = (130, 20, 20)
GREEN = (40, 160, 70)
DARK_GREEN = (20, 90, 40)


# ---- shapes: functions of a point (x, y) in unit coordinates (0..1, y down) ----

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_outer, r_inner):
    return lambda x, y: r_inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r_outer ** 2


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def _segment_distance2(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2


def stroke(points, width):
    """A polyline of the given width with round ends."""
    r2 = (width / 2) ** 2
    segments = list(zip(points, points[1:])) or [(points[0], points[0])]

    def inside(x, y):
        return any(_segment_distance2(x, y, a[0], a[1], b[0], b[1]) <= r2 for a, b in segments)
    return inside


def arc_points(cx, cy, r, start_deg, end_deg, steps=24):
    """Points on a circle from start to end angle (degrees, 0 = right, 90 = down)."""
    return [(cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + r * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


# ---- canvas ----

class Canvas:
    def __init__(self, width, height, box=None):
        self.width = width
        self.height = height
        # The unit square maps onto this pixel box (x, y, size); default: centred square.
        size = min(width, height)
        self.box = box or ((width - size) / 2, (height - size) / 2, size)
        self.pixels = [[(0.0, 0.0, 0.0, 0.0) for _ in range(width)] for _ in range(height)]

    def fill(self, shape, colour, opacity=1.0):
        bx, by, size = self.box
        for py in range(self.height):
            for px in range(self.width):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        ux = (px + (sx + 0.5) / SAMPLES - bx) / size
                        uy = (py + (sy + 0.5) / SAMPLES - by) / size
                        if shape(ux, uy):
                            hits += 1
                if hits:
                    self._over(px, py, colour, opacity * hits / (SAMPLES * SAMPLES))

    def _over(self, px, py, colour, alpha):
        r, g, b, a = self.pixels[py][px]
        out_a = alpha + a * (1 - alpha)
        mix = [(c * alpha + old * a * (1 - alpha)) / out_a for c, old in zip(colour, (r, g, b))]
        self.pixels[py][px] = (mix[0], mix[1], mix[2], out_a)

    def outlined(self, shape, colour, edge, border):
        """Fills the shape with the edge colour, then the shape shrunk by border with colour."""
        self.fill(shape, edge)
        self.fill(shrink(shape, border), colour)


def shrink(shape, border):
    """The points whose neighbours at distance border (8 directions) are all inside."""
    offsets = [(border * math.cos(a), border * math.sin(a))
               for a in (i * math.pi / 4 for i in range(8))]
    return lambda x, y: all(shape(x + dx, y + dy) for dx, dy in offsets)


# ---- pictures (each draws into a canvas in unit coordinates) ----

def padlock(c, body=GOLD, edge=DARK_GOLD):
    shackle = [(0.3, 0.5)] + arc_points(0.5, 0.4, 0.2, 180, 360) + [(0.7, 0.5)]
    c.fill(stroke(shackle, 0.13), DARK_STEEL)
    c.fill(stroke(shackle, 0.07), (200, 205, 215))
    c.outlined(rounded_rect(0.16, 0.45, 0.84, 0.94, 0.08), body, edge, 0.05)
    c.fill(union(circle(0.5, 0.63, 0.07),
                 polygon([(0.46, 0.64), (0.54, 0.64), (0.57, 0.82), (0.43, 0.82)])), edge)


def question_mark(c, colour=WHITE, scale=1.0):
    def s(p):
        return (0.5 + (p[0] - 0.5) * scale, 0.5 + (p[1] - 0.5) * scale)
    points = arc_points(0.5, 0.37, 0.16, 190, 405, 20) + [(0.5, 0.58), (0.5, 0.62)]
    c.fill(stroke([s(p) for p in points], 0.12 * scale), colour)
    c.fill(circle(*s((0.5, 0.79)), 0.075 * scale), colour)


def exclamation_mark(c, colour=WHITE):
    c.fill(polygon([(0.42, 0.2), (0.58, 0.2), (0.54, 0.62), (0.46, 0.62)]), colour)
    c.fill(circle(0.5, 0.2, 0.08), colour)
    c.fill(circle(0.5, 0.78, 0.08), colour)


def info_mark(c, colour=WHITE):
    c.fill(circle(0.5, 0.27, 0.08), colour)
    c.fill(stroke([(0.5, 0.45), (0.5, 0.76)], 0.14), colour)


def badge(c, colour, edge):
    c.outlined(circle(0.5, 0.5, 0.47), colour, edge, 0.06)


def power_symbol(c, colour=WHITE):
    c.fill(stroke(arc_points(0.5, 0.53, 0.24, -55, 235, 30), 0.11), colour)
    c.fill(stroke([(0.5, 0.2), (0.5, 0.5)], 0.11), colour)


def gear(c):
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        def tooth(x, y, ca=ca, sa=sa):
            dx, dy = x - 0.5, y - 0.5
            along, across = dx * ca + dy * sa, -dx * sa + dy * ca
            return 0.25 <= along <= 0.46 and abs(across) <= 0.08
        teeth.append(tooth)
    wheel = union(circle(0.5, 0.5, 0.34), *teeth)
    c.outlined(minus(wheel, circle(0.5, 0.5, 0.12)), STEEL, DARK_STEEL, 0.045)
    c.fill(ring(0.5, 0.5, 0.16, 0.12), DARK_STEEL)


def floppy(c):
    c.outlined(polygon([(0.1, 0.1), (0.8, 0.1), (0.9, 0.2), (0.9, 0.9), (0.1, 0.9)]),
               (50, 70, 160), NAVY, 0.05)
    c.fill(rect(0.27, 0.1, 0.73, 0.36), (200, 205, 215))
    c.fill(rect(0.58, 0.14, 0.67, 0.32), DARK_STEEL)
    c.outlined(rect(0.22, 0.52, 0.78, 0.9), WHITE, (160, 160, 170), 0.03)
    for y in (0.63, 0.72, 0.81):
        c.fill(rect(0.3, y - 0.015, 0.7, y + 0.015), (150, 160, 190))


def window_picture(c):
    c.outlined(rect(0.08, 0.14, 0.92, 0.86), WHITE, NAVY, 0.05)
    c.fill(rect(0.08, 0.14, 0.92, 0.32), NAVY)
    c.fill(rect(0.14, 0.42, 0.34, 0.8), LIGHT_NAVY)


def globe(c):
    badge(c, BLUE, DARK_BLUE)
    for shape in (ring(0.5, 0.5, 0.42, 0.37), stroke([(0.1, 0.5), (0.9, 0.5)], 0.05),
                  stroke([(0.5, 0.08), (0.5, 0.92)], 0.05)):
        c.fill(shape, (210, 225, 255))
    ellipse = lambda x, y: ((x - 0.5) / 0.2) ** 2 + ((y - 0.5) / 0.42) ** 2
    c.fill(lambda x, y: 0.78 <= ellipse(x, y) <= 1.0, (210, 225, 255))


def refresh_arrow(c):
    badge(c, GREEN, DARK_GREEN)
    c.fill(stroke(arc_points(0.5, 0.5, 0.25, 30, 300, 30), 0.11), WHITE)
    end = arc_points(0.5, 0.5, 0.25, 300, 300, 1)[0]
    c.fill(polygon([(end[0] - 0.05, end[1] - 0.17), (end[0] + 0.17, end[1] + 0.02),
                    (end[0] - 0.07, end[1] + 0.13)]), WHITE)


def app_picture(c):
    c.outlined(rounded_rect(0.02, 0.02, 0.98, 0.98, 0.2), (45, 45, 160), NAVY, 0.05)
    c.fill(lambda x, y: y < 0.5 and rounded_rect(0.07, 0.07, 0.93, 0.93, 0.16)(x, y),
           LIGHT_NAVY, 0.35)
    bx, by, size = c.box
    c.box = (bx + size * 0.15, by + size * 0.1, size * 0.7)
    padlock(c)
    c.box = (bx, by, size)


def tray_picture(c):
    padlock(c)


# ---- file writers ----

def _rgb_bytes(pixel, background):
    r, g, b, a = pixel
    return tuple(int(round(cv * a + bg * (1 - a))) for cv, bg in zip((r, g, b), background))


def write_ico(path, draw, sizes=(16, 32), alpha=True):
    images = []
    for size in sizes:
        c = Canvas(size, size)
        draw(c)
        images.append((size, _icon_image(c, alpha)))
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b'', b''
    for size, image in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32 if alpha else 24,
                               len(image), offset + len(data))
        data += image
    with open(path, 'wb') as f:
        f.write(header + entries + data)


def _icon_image(c, alpha):
    size = c.width
    bits = 32 if alpha else 24
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    colour = b''
    mask = b''
    for y in reversed(range(size)):
        row = b''
        mask_bits = 0
        for x in range(size):
            r, g, b, a = c.pixels[y][x]
            if alpha:
                row += bytes((int(round(b)), int(round(g)), int(round(r)), int(round(a * 255))))
            else:
                # Without alpha, half-covered edge pixels are blended towards light grey.
                cr, cg, cb = _rgb_bytes((r, g, b, a), (220, 220, 220)) if a >= 0.4 else (0, 0, 0)
                row += bytes((cb, cg, cr))
            transparent = (a < 0.02) if alpha else (a < 0.4)
            mask_bits = (mask_bits << 1) | (1 if transparent else 0)
        row += b'\0' * ((4 - len(row) % 4) % 4)
        colour += row
        mask_row = mask_bits.to_bytes((size + 7) // 8, 'big')
        mask += mask_row + b'\0' * ((4 - len(mask_row) % 4) % 4)
    return info + colour + mask


def write_keyed_bmp(path, width, height, draw, key, background, box=None):
    """A 24-bit bitmap: the key colour where nothing is drawn, edges blended over background."""
    c = Canvas(width, height, box)
    draw(c)
    rows = b''
    for y in reversed(range(height)):
        row = b''
        for x in range(width):
            pixel = c.pixels[y][x]
            if pixel[3] < 0.3:
                r, g, b = key
            else:
                r, g, b = _rgb_bytes(pixel, background)
                if (r, g, b) == key:  # a drawn pixel must never read as transparent
                    b = b - 1 if b > 0 else 1
            row += bytes((b, g, r))
        row += b'\0' * ((4 - len(row) % 4) % 4)
        rows += row
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    with open(path, 'wb') as f:
        f.write(header + info + rows)


def main():
    def out(name):
        return os.path.join(HERE, name)

    write_ico(out('app.ico'), app_picture)                                     # 200
    write_ico(out('notice.ico'), lambda c: (badge(c, AMBER, DARK_AMBER),
                                            exclamation_mark(c)))               # 201
    write_ico(out('question.ico'), lambda c: (badge(c, BLUE, DARK_BLUE),
                                              question_mark(c)))                # 202
    write_ico(out('tray.ico'), tray_picture)                                   # 68
    write_ico(out('tray_legacy.ico'), tray_picture, alpha=False)               # 203

    # Toolbar: 40 x 32, blue is transparent; the picture sits in a 28-pixel square.
    blue = (0, 0, 255)
    face = (236, 233, 216)
    box = (6, 2, 28)
    toolbar = {
        'tb_tools.bmp': gear,                                                   # 95
        'tb_help.bmp': lambda c: (badge(c, BLUE, DARK_BLUE), question_mark(c)),  # 24
        'tb_lock.bmp': padlock,                                                 # 93
        'tb_spacer.bmp': lambda c: None,                                        # 31
        'tb_save.bmp': floppy,                                                  # 26
        'tb_exit.bmp': lambda c: (badge(c, RED, DARK_RED), power_symbol(c)),    # 25
    }
    for name, draw in toolbar.items():
        write_keyed_bmp(out(name), 40, 32, draw, blue, face, box)

    # Menu: 20 x 20, black is transparent; the picture sits in an 18-pixel square.
    black = (0, 0, 0)
    menu_face = (240, 240, 240)
    menu_box = (1, 1, 18)
    menu = {
        'menu_about.bmp': lambda c: (badge(c, BLUE, DARK_BLUE), info_mark(c)),     # 86
        'menu_exit.bmp': lambda c: (badge(c, RED, DARK_RED), power_symbol(c)),     # 87
        'menu_help.bmp': lambda c: (badge(c, BLUE, DARK_BLUE), question_mark(c)),  # 88
        'menu_open.bmp': window_picture,                                          # 89
        'menu_web.bmp': globe,                                                    # 90
        'menu_lock.bmp': padlock,                                                 # 91
        'menu_update.bmp': refresh_arrow,                                         # 92
    }
    for name, draw in menu.items():
        write_keyed_bmp(out(name), 20, 20, draw, black, menu_face, menu_box)


if __name__ == '__main__':
    main()
