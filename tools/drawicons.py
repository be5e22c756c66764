#!/usr/bin/env python3
"""Draw the programs' icon artwork and write it as Windows .ico files.

Writes launcher.ico (a rocket on a blue tile), agent.ico (an envelope with
a shield) and maker00.ico .. maker12.ico (the shortcut maker's icons) into
the directory given on the command line.  The build runs this script; the
output is byte-for-byte the same on every run.

Usage: python3 tools/drawicons.py OUTDIR

Every picture is drawn with simple geometry on a 32x32 design grid and
rendered afresh for each pixel size, so that small images keep crisp,
pixel-aligned strokes.  Images of 24 bits and fewer are drawn hard-edged
(one sample per pixel); 32-bit images are anti-aliased and carry alpha.
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------- canvas


class Canvas:
    """RGBA pixels addressed in design units (0..32 across the image)."""

    def __init__(self, size, smooth=False):
        self.size = size
        self.smooth = smooth
        self.small = size <= 16
        self.k = size / 32.0
        self.pw = 1.0 / self.k          # one pixel, in design units
        n = 4 if smooth else 1
        self.samples = [((i + 0.5) / n, (j + 0.5) / n)
                        for j in range(n) for i in range(n)]
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def snap(self, v):
        """The centre of the pixel containing design coordinate v."""
        return (math.floor(v * self.k) + 0.5) / self.k

    def _put(self, px, py, cov, color):
        if not (0 <= px < self.size and 0 <= py < self.size):
            return
        p = self.px[py * self.size + px]
        if color is None:                       # erase
            p[3] *= 1.0 - cov
            if p[3] <= 0.0:
                p[:] = [0.0, 0.0, 0.0, 0.0]
            return
        a = cov + p[3] * (1.0 - cov)
        for i in range(3):
            p[i] = (color[i] * cov + p[i] * p[3] * (1.0 - cov)) / a
        p[3] = a

    def _paint(self, box, inside, color):
        """Cover the pixels whose samples satisfy inside(x, y)."""
        k = self.k
        x0 = max(0, int(math.floor(box[0] * k)) - 1)
        y0 = max(0, int(math.floor(box[1] * k)) - 1)
        x1 = min(self.size, int(math.ceil(box[2] * k)) + 1)
        y1 = min(self.size, int(math.ceil(box[3] * k)) + 1)
        for py in range(y0, y1):
            for px in range(x0, x1):
                hit = sum(1 for sx, sy in self.samples
                          if inside((px + sx) / k, (py + sy) / k))
                if hit:
                    self._put(px, py, hit / len(self.samples), color)

    def rect(self, x0, y0, x1, y1, color):
        self._paint((x0, y0, x1, y1),
                    lambda x, y: x0 <= x < x1 and y0 <= y < y1, color)

    def round_rect(self, x0, y0, x1, y1, r, color):
        def inside(x, y):
            dx = max(x0 + r - x, 0.0, x - (x1 - r))
            dy = max(y0 + r - y, 0.0, y - (y1 - r))
            return x0 <= x < x1 and y0 <= y < y1 and dx * dx + dy * dy <= r * r
        self._paint((x0, y0, x1, y1), inside, color)

    def circle(self, cx, cy, r, color):
        self.ring(cx, cy, 0.0, r, color)

    def ring(self, cx, cy, r0, r1, color, gap=None):
        """Annulus r0..r1; gap=(angle, half_width) in degrees opens it."""
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if not r0 * r0 <= d <= r1 * r1:
                return False
            if gap:
                a = math.degrees(math.atan2(y - cy, x - cx)) - gap[0]
                return abs((a + 180.0) % 360.0 - 180.0) > gap[1]
            return True
        self._paint((cx - r1, cy - r1, cx + r1, cy + r1), inside, color)

    def polygon(self, pts, color):
        def inside(x, y):
            c = False
            for (xi, yi), (xj, yj) in zip(pts, pts[-1:] + pts[:-1]):
                if (yi > y) != (yj > y) and \
                        x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
            return c
        self._paint(_bbox(pts, 0), inside, color)

    def stroke(self, pts, w, color, closed=False):
        """Polyline of width w with round joins; one-pixel lines drawn
        hard-edged are stepped pixel by pixel from each segment's start."""
        segs = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
        if not self.smooth and w <= self.pw * 1.01:
            for a, b in segs:
                self._pixel_line(a, b, color)
            return
        h2 = (w / 2.0) ** 2
        self._paint(_bbox(pts, w / 2.0),
                    lambda x, y: any(_seg_dist2(x, y, a, b) <= h2
                                     for a, b in segs), color)

    def line(self, x0, y0, x1, y1, w, color):
        self.stroke([(x0, y0), (x1, y1)], w, color)

    def _pixel_line(self, a, b, color):
        k = self.k
        x0, y0 = int(math.floor(a[0] * k)), int(math.floor(a[1] * k))
        x1, y1 = int(math.floor(b[0] * k)), int(math.floor(b[1] * k))
        dx, dy = x1 - x0, y1 - y0
        n = max(abs(dx), abs(dy), 1)
        for i in range(n + 1):
            # each step is measured from the start, so mirrored lines mirror
            fx = (2 * i * abs(dx) + n) // (2 * n)
            fy = (2 * i * abs(dy) + n) // (2 * n)
            self._put(x0 + (fx if dx >= 0 else -fx),
                      y0 + (fy if dy >= 0 else -fy), 1.0, color)

    def art(self, rows, colors, col, row):
        """Pixel art: each character of rows found in colors sets one
        pixel, the first row's first character at pixel (col, row)."""
        for j, text in enumerate(rows):
            for i, ch in enumerate(text):
                if ch in colors:
                    self._put(col + i, row + j, 1.0, colors[ch])

    def rgba(self):
        """Pixels as (r, g, b, a) byte tuples, top row first."""
        out = []
        for r, g, b, a in self.px:
            a8 = int(round(a * 255))
            out.append((int(round(r)), int(round(g)), int(round(b)), a8)
                       if a8 else (0, 0, 0, 0))
        return out


def _bbox(pts, pad):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def _seg_dist2(x, y, a, b):
    ax, ay = a
    dx, dy = b[0] - ax, b[1] - ay
    ll = dx * dx + dy * dy
    t = ((x - ax) * dx + (y - ay) * dy) / ll if ll else 0.0
    t = max(0.0, min(1.0, t))
    ex, ey = ax + t * dx - x, ay + t * dy - y
    return ex * ex + ey * ey


def inset(pts, d):
    """The polygon with every edge moved inwards by d (mitred corners)."""
    area = sum(x0 * y1 - x1 * y0
               for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))
    s = d if area > 0 else -d
    lines = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
        ln = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / ln * s, (x1 - x0) / ln * s
        lines.append(((x0 + nx, y0 + ny), (x1 - x0, y1 - y0)))
    out = []
    for (p, u), (q, v) in zip(lines[-1:] + lines[:-1], lines):
        den = u[0] * v[1] - u[1] * v[0]
        if abs(den) < 1e-9:
            out.append(q)
            continue
        t = ((q[0] - p[0]) * v[1] - (q[1] - p[1]) * v[0]) / den
        out.append((p[0] + t * u[0], p[1] + t * u[1]))
    return out


def arc_points(cx, cy, r, a0, a1, steps=12):
    """Points along a circular arc, angles in degrees (y grows downwards)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
            for i in range(steps + 1)]


def gear_points(cx, cy, r_out, r_in, teeth):
    """Outline of a gear wheel with its first tooth pointing right."""
    pts = []
    pitch = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * pitch
        for r, da in ((r_in, -0.5), (r_in, -0.32), (r_out, -0.22),
                      (r_out, 0.22), (r_in, 0.32)):
            pts.append((cx + r * math.cos(a + da * pitch),
                        cy + r * math.sin(a + da * pitch)))
    return pts


# ---------------------------------------------------------------- colours

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
INK = (40, 44, 52)
PAPER = (250, 250, 242)
PAPER_EDGE = (112, 112, 124)
TEAL = (0, 140, 140)
TEAL_LIGHT = (70, 200, 200)
TEAL_DARK = (0, 80, 85)
STEEL = (112, 132, 160)
STEEL_DARK = (48, 56, 76)
STEEL_LIGHT = (172, 188, 208)
SILVER = (200, 204, 210)
GREY = (140, 144, 150)
RED = (216, 30, 30)
BLUE = (30, 80, 210)
BLUE_DARK = (20, 50, 150)
NAVY = (0, 30, 110)
YELLOW = (250, 215, 30)
GREEN = (40, 160, 60)
ORANGE = (250, 130, 0)
PURPLE = (120, 60, 180)

# ---------------------------------------------------------------- pictures


def rocket(c):
    """Launcher: a white rocket with red fins climbing on a blue tile."""
    c.round_rect(1, 1, 31, 31, 6, NAVY)
    c.round_rect(1 + c.pw, 1 + c.pw, 31 - c.pw, 31 - c.pw, 5, (20, 70, 200))
    if c.size >= 32:
        for x, y in ((7, 8), (25, 9), (6, 21), (26, 20)):
            c.circle(x, y, 1.0, WHITE)
    c.polygon([(12, 22), (20, 22), (16, 31)], ORANGE)
    c.polygon([(14, 22), (18, 22), (16, 27)], (255, 245, 170))
    c.polygon([(12, 14), (12, 24), (7, 26), (7, 19)], RED)
    c.polygon([(20, 14), (20, 24), (25, 26), (25, 19)], RED)
    body = [(16, 2), (19, 6), (20.5, 11), (20.5, 24), (11.5, 24), (11.5, 11),
            (13, 6)]
    c.polygon(body, WHITE)
    c.polygon([(16, 2), (19, 6), (20.5, 11), (20.5, 24), (16, 24)], SILVER)
    c.polygon([(16, 2), (19, 6), (19.6, 8), (12.4, 8), (13, 6)], RED)
    c.rect(14, 24, 18, 26, GREY)
    if c.small:
        c.rect(14, 12, 18, 16, (0, 200, 255))
    else:
        c.circle(16, 14, 3.2, NAVY)
        c.circle(16, 14, 2.0, (0, 200, 255))


def envelope(c, x0, y0, x1, y1):
    """A closed letter; edges land on pixel centres to stay one pixel wide."""
    x0, y0, x1, y1 = c.snap(x0), c.snap(y0), c.snap(x1), c.snap(y1)
    h = c.pw / 2
    c.rect(x0 - h, y0 - h, x1 + h, y1 + h, PAPER)
    mid = (x0 + x1) / 2
    left, right = c.snap(mid - h / 2), c.snap(mid + h / 2)
    depth = c.snap(y0 + (y1 - y0) * 0.55)
    c.stroke([(x0, y0), (left, depth)], c.pw, PAPER_EDGE)
    c.stroke([(x1, y0), (right, depth)], c.pw, PAPER_EDGE)
    c.stroke([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c.pw, PAPER_EDGE,
             closed=True)


def shield_envelope(c):
    """Tray agent: an envelope guarded by a blue shield with a tick."""
    envelope(c, 1, 5, 23, 22)
    if c.small:
        c.art(["...##...", ".##bd##.", "#bbbddd#", "#bbbddW#", "#bbbdWd#",
               "#bWbWdd#", "#bbWddd#", "#bbbddd#", ".#bbdd#.", ".#bbdd#.",
               "..#bd#..", "...##..."],
              {"#": WHITE, "W": WHITE, "b": BLUE, "d": BLUE_DARK}, 8, 3)
        return
    sh = [(14, 12), (22, 8), (30, 12), (30, 20), (22, 30), (14, 20)]
    c.polygon(sh, WHITE)
    inner = inset(sh, c.pw)
    c.polygon(inner, BLUE)
    c.polygon(inner[1:5], BLUE_DARK)
    c.stroke([(17.5, 19), (21, 23), (26.5, 14.5)], 2.4, WHITE)


def diamond(c):
    c.polygon([(16, 0), (32, 16), (16, 32), (0, 16)], TEAL_DARK)
    inner = inset([(16, 0), (32, 16), (16, 32), (0, 16)], 1.5 * c.pw)
    c.polygon(inner, TEAL)
    c.polygon([inner[0], (16, 16), inner[3]], TEAL_LIGHT)
    c.polygon([(16, 16), inner[1], inner[2]], (0, 110, 112))


def gear_at(c, cx, cy, r):
    """A blue-grey gear wheel of outer radius r with an open hub; small
    images leave out the outline, which would swallow the teeth."""
    pts = gear_points(cx, cy, r, r * 0.72, 8)
    if c.small:
        c.polygon(pts, STEEL)
    else:
        c.polygon(pts, STEEL_DARK)
        c.polygon(inset(pts, c.pw), STEEL)
        c.ring(cx, cy, r * 0.36, r * 0.56, STEEL_LIGHT, gap=(45, 90))
    c.circle(cx, cy, r * 0.39 + c.pw, STEEL_DARK)
    c.circle(cx, cy, r * 0.39 - (1.0 if c.small else 0), None)


def gear(c):
    gear_at(c, 16, 16, 16)


def disc(c):
    c.circle(16, 16, 15.4 if c.small else 15.6, GREY)
    c.circle(16, 16, 13.4 if c.small else 13.6, TEAL)
    if not c.small:
        c.ring(16, 16, 13.6, 15.6, SILVER, gap=(45, 90))


def arrow_down(c):
    disc(c)
    c.rect(14 if c.small else 13, 6, 18 if c.small else 19, 16, WHITE)
    c.polygon([(8, 15), (24, 15), (16, 26)], WHITE)


def arrow_up(c):
    disc(c)
    c.rect(14 if c.small else 13, 16, 18 if c.small else 19, 26, WHITE)
    c.polygon([(8, 17), (24, 17), (16, 6)], WHITE)


def question(c):
    disc(c)
    c.stroke(arc_points(16, 12, 5, 180, 405) + [(16, 19)], 4.0, WHITE)
    c.circle(16, 24.5, 2.2, WHITE)


def tools(c):
    """A gear with a spanner and a screwdriver laid across it."""
    if c.small:
        return small_tools(c)
    gear_at(c, 12, 12, 12)
    e = c.pw
    # spanner: handle from the lower left, open jaw at the upper right
    c.line(5, 27, 21, 11, 4 + 2 * e, INK)
    c.ring(23, 9, 2.4 - e, 6 + e, INK, gap=(-45, 38))
    c.line(5, 27, 21, 11, 4, SILVER)
    c.ring(23, 9, 2.4, 6, SILVER, gap=(-45, 50))
    # screwdriver: blade from the hub, red handle at the lower right
    c.line(8, 8, 20, 20, 2 + 2 * e, INK)
    c.line(8, 8, 20, 20, 2, GREY)
    c.line(19, 19, 27, 27, 6 + 2 * e, INK)
    c.line(19, 19, 27, 27, 6, RED)
    c.line(20, 21.5, 25.5, 27, 1.0, (255, 130, 120))


def small_tools(c):
    """The 16-pixel tools, built from one-pixel diagonals."""
    def run(a, b, color):
        c.stroke([((a[0] + 0.5) * c.pw, (a[1] + 0.5) * c.pw),
                  ((b[0] + 0.5) * c.pw, (b[1] + 0.5) * c.pw)], c.pw, color)
    gear_at(c, 11, 11, 11)
    run((4, 4), (8, 8), INK)                                # blade
    run((1, 14), (10, 5), INK)                              # spanner
    run((2, 15), (11, 6), INK)
    run((1, 15), (11, 5), SILVER)
    c.art(["kkk...", "kwwk..", "kwwk.k", "kwwkkk", "kwwwwk", "kkwkkk"],
          {"k": INK, "w": SILVER}, 10, 0)                   # open jaw
    run((9, 10), (13, 14), (140, 0, 0))                     # handle
    run((10, 9), (14, 13), (255, 130, 120))
    run((9, 9), (14, 14), RED)


def chart(c):
    """Bar chart: blue, yellow, green and red bars under an orange line."""
    c.rect(2, 2, 30, 30, WHITE)
    c.rect(2, 28, 30, 30, INK)
    c.rect(2, 2, 4, 30, INK)
    for x, top, col in ((8, 14, BLUE), (14, 19, YELLOW), (20, 10, GREEN),
                        (26, 21, RED)):
        c.rect(x - 2, top, x + 2, 28, col)
        if not c.small:
            c.rect(x + 1, top, x + 2, 28, tuple(v * 3 // 5 for v in col))
    if c.small:
        for dy in (0, 2):                   # two pixel rows for weight
            c.stroke([(5, 15 + dy), (11, 9 + dy), (15, 13 + dy),
                      (23, 5 + dy), (29, 11 + dy)], c.pw, ORANGE)
    else:
        c.stroke([(5, 17), (10, 10), (16, 14), (22, 5), (28, 12)], 2.2, ORANGE)


def no_mail(c):
    """An envelope behind a red prohibition sign."""
    envelope(c, 3, 9, 29, 23)
    c.ring(16, 16, 11.4 if c.small else 12.1, 15.4 if c.small else 15.6, RED)
    d = 12.0 * math.sqrt(0.5)
    c.line(16 - d, 16 - d, 16 + d, 16 + d, 4.0 if c.small else 3.6, RED)


def badge(c, color, small_art, large_art):
    """The sign with a round badge in the lower right carrying white art:
    7 pixels across at 16 pixels, 12 within a white rim at 32."""
    no_mail(c)
    if c.small:
        c.circle(25, 25, 7.2, color)
        c.art(small_art, {"#": WHITE}, 10, 9)
    else:
        c.circle(25, 25, 7.0, WHITE)
        c.circle(25, 25, 6.0, color)
        c.art(large_art, {"#": WHITE}, 21, 20)


def no_mail_info(c):
    badge(c, BLUE, ["", "..#", "", "..#", "..#", "..#"],
          ["", "...##", "...##", ""] + ["...##"] * 5)


def no_mail_play(c):
    badge(c, GREEN, ["", ".#", ".##", ".###", ".##", ".#"],
          ["", "..#", "..##", "..###", "..####", "..#####", "..####",
           "..###", "..##", "..#"])


def no_mail_stop(c):
    badge(c, INK, ["", "", ".###", ".###", ".###"],
          ["", ""] + [".######"] * 6)


def no_mail_check(c):
    badge(c, GREEN, ["", "", "....#", "...#", "#.#", ".#"],
          ["", "", "", "......##", ".....##", "##..##", ".####", "..##"])


def no_mail_a(c):
    badge(c, PURPLE, ["", ".##", "...#", ".###", ".#.#", ".###"],
          ["", "", "..####", ".....##", "..#####", ".##..##", ".##..##",
           "..#####"])


# ---------------------------------------------------------------- ico writer

# The 16 colours every Windows display offers, in palette order.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
         (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
         (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
         (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def nearest(rgb, palette):
    """Index of the perceptually closest palette colour (red-mean metric)."""
    def dist(p):
        rm = (rgb[0] + p[0]) / 2.0
        dr, dg, db = rgb[0] - p[0], rgb[1] - p[1], rgb[2] - p[2]
        return ((2 + rm / 256) * dr * dr + 4 * dg * dg
                + (3 - rm / 256) * db * db)
    return min(range(len(palette)), key=lambda i: (dist(palette[i]), i))


def palette_for(pixels, clear, bpp):
    """Black first (it also fills transparent pixels), then the colours
    used in sorted order; too many for 4 bits falls back to VGA16."""
    used = sorted({p[:3] for p, t in zip(pixels, clear) if not t} - {BLACK})
    room = (1 << bpp) - 1
    if len(used) > room:
        if bpp == 4:
            memo = {}
            return VGA16, [0 if t else
                           memo.setdefault(p[:3], nearest(p[:3], VGA16))
                           for p, t in zip(pixels, clear)]
        raise ValueError("picture uses more than 256 colours")
    colours = [BLACK] + used + [BLACK] * (room - len(used))
    where = {col: i for i, col in enumerate(colours[:len(used) + 1])}
    return colours, [0 if t else where[p[:3]] for p, t in zip(pixels, clear)]


def mono(pixels, clear, size):
    """Black and white by luminance, greys as an ordered dither: up to 64
    stays black, from 224 on is white, the shades between are stippled."""
    idx = []
    for i, ((r, g, b, _), t) in enumerate(zip(pixels, clear)):
        lum = (0.30 * r + 0.59 * g + 0.11 * b - 64) / 10.0     # 0..16
        idx.append(0 if t or lum <= BAYER4[(i // size) % 4][i % size % 4]
                   else 1)
    return [BLACK, WHITE], idx


def pack_rows(values, width, bpp):
    """Pack per-pixel values (top row first) into bottom-up DIB rows."""
    stride = (width * bpp + 31) // 32 * 4
    out = bytearray()
    for y in range(len(values) // width - 1, -1, -1):
        row = values[y * width:(y + 1) * width]
        if bpp >= 24:
            data = bytearray(b for px in row for b in px)
        else:
            data = bytearray(stride)
            per = 8 // bpp
            for x, v in enumerate(row):
                data[x // per] |= v << (8 - bpp * (x % per + 1))
        out += data + bytes(stride - len(data))
    return bytes(out)


def encode_dib(pixels, size, bpp):
    """One icon image: BITMAPINFOHEADER, palette, XOR bitmap, AND mask."""
    clear = [1 if p[3] < 128 else 0 for p in pixels]
    palette = b""
    if bpp == 32:
        xor = pack_rows([(b, g, r, a) for r, g, b, a in pixels], size, 32)
    elif bpp == 24:
        xor = pack_rows([(0, 0, 0) if t else (b, g, r)
                         for (r, g, b, _), t in zip(pixels, clear)], size, 24)
    else:
        if bpp == 1:
            colours, idx = mono(pixels, clear, size)
        else:
            colours, idx = palette_for(pixels, clear, bpp)
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
        xor = pack_rows(idx, size, bpp)
    mask = pack_rows(clear, size, 1)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bpp, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + palette + xor + mask


def write_ico(path, picture, images):
    """images: list of (size, bpp); each size is drawn afresh."""
    rendered = {}
    blobs = []
    for size, bpp in images:
        key = (size, bpp == 32)
        if key not in rendered:
            canvas = Canvas(size, smooth=key[1])
            picture(canvas)
            rendered[key] = canvas.rgba()
        blobs.append(encode_dib(rendered[key], size, bpp))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bpp), blob in zip(images, blobs):
        dim = 0 if size >= 256 else size
        count = {1: 2, 4: 16}.get(bpp, 0)
        out += struct.pack("<BBBBHHII", dim, dim, count, 0, 1, bpp,
                           len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


# ---------------------------------------------------------------- the icons

PAIR = [(32, 8), (16, 8)]
FIVE = [(32, 1), (32, 4), (32, 8), (32, 24), (32, 32), (16, 8)]

ICONS = [
    ("launcher.ico", rocket,
     [(s, b) for s in (48, 32, 24, 16) for b in (4, 8)]),
    ("agent.ico", shield_envelope, [(16, 8), (32, 32)]),
    ("maker00.ico", diamond, PAIR),
    ("maker01.ico", gear, FIVE),
    ("maker02.ico", arrow_down, PAIR),
    ("maker03.ico", arrow_up, PAIR),
    ("maker04.ico", question, PAIR),
    ("maker05.ico", tools, FIVE),
    ("maker06.ico", chart, FIVE),
    ("maker07.ico", no_mail_info, PAIR),
    ("maker08.ico", no_mail, PAIR),
    ("maker09.ico", no_mail_play, PAIR),
    ("maker10.ico", no_mail_stop, PAIR),
    ("maker11.ico", no_mail_check, PAIR),
    ("maker12.ico", no_mail_a, PAIR),
]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: drawicons.py OUTDIR\n")
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, picture, images in ICONS:
        write_ico(os.path.join(argv[1], name), picture, images)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
