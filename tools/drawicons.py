#!/usr/bin/env python3
"""Draw the programs' icon artwork and write it as Windows .ico files.

Writes launcher.ico (a rocket on a blue tile), agent.ico (an envelope with
a shield) and maker00.ico .. maker12.ico (the shortcut maker's icons) into
the directory given on the command line, or only the icons named after it.
The build runs this script; the output is byte-for-byte the same on every run.

Usage: python3 tools/drawicons.py OUTDIR [NAME.ico...]

Every picture is drawn with simple geometry on a 32x32 design grid and
rendered afresh for each pixel size, so that small images keep crisp,
pixel-aligned strokes; where geometry would blur at a small size (the
agent's shield up to 24 pixels, the maker's badges at 16 and 32) the
picture is drawn pixel by pixel instead.  Images of 24 bits and fewer are
drawn hard-edged (one sample per pixel); 32-bit images are anti-aliased and
carry alpha, the 48- and 256-pixel ones of the shortcut maker stored as PNG
files.  All of it takes about 4 seconds, most of that for the thirteen
256-pixel images.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- canvas


CLEAR = (0.0, 0.0, 0.0, 0.0)


class Canvas:
    """RGBA pixels addressed in design units (0..32 across the image)."""

    def __init__(self, size, smooth=False):
        self.size = size
        self.smooth = smooth
        self.small = size <= 16
        self.k = size / 32.0
        self.pw = 1.0 / self.k          # one pixel, in design units
        # Outlines: one pixel up to 95 pixels, then a 64th of the image,
        # so that large images are not drawn in hairlines.
        self.edge = max(1, round(size / 64)) * self.pw
        self.n = 4 if smooth else 1     # samples per pixel, across and down
        self.px = [CLEAR] * (size * size)  # (r, g, b, alpha 0..1) each

    def grid(self, v):
        """The pixel edge nearest to design coordinate v."""
        return math.floor(v * self.k + 0.5) / self.k

    def snap(self, v):
        """The centre of the pixel containing design coordinate v."""
        return (math.floor(v * self.k) + 0.5) / self.k

    def on_edge(self, v):
        """Where an outline through v lies on whole pixels: a pixel centre
        for an odd number of pixels across, else a pixel edge."""
        return self.snap(v) if round(self.edge * self.k) % 2 else self.grid(v)

    def _put(self, px, py, cov, color):
        if not (0 <= px < self.size and 0 <= py < self.size):
            return
        i = py * self.size + px
        r, g, b, alpha = self.px[i]
        if color is None:                       # erase
            alpha *= 1.0 - cov
            self.px[i] = (r, g, b, alpha) if alpha > 0.0 else CLEAR
            return
        rest = 1.0 - cov
        a = cov + alpha * rest
        self.px[i] = ((color[0] * cov + r * alpha * rest) / a,
                      (color[1] * cov + g * alpha * rest) / a,
                      (color[2] * cov + b * alpha * rest) / a, a)

    def _paint(self, box, inside, spans, color):
        """Cover the pixels whose samples satisfy inside(x, y).

        spans(y) gives, for one row of samples, the x intervals that hold
        every sample inside (a little more, never less). Samples well within
        an interval are taken as inside; the first and last ones of each are
        put to inside() itself, so that edges fall exactly where inside()
        puts them. Large images would otherwise take minutes.
        """
        k, n = self.k, self.n
        x0 = max(0, int(math.floor(box[0] * k)) - 1)
        y0 = max(0, int(math.floor(box[1] * k)) - 1)
        x1 = min(self.size, int(math.ceil(box[2] * k)) + 1)
        y1 = min(self.size, int(math.ceil(box[3] * k)) + 1)
        if x0 >= x1:
            return
        step = n * k                      # samples per design unit
        first, last = x0 * n, x1 * n - 1  # sample columns in the box
        whole = n * n
        full = CLEAR if color is None else \
            (float(color[0]), float(color[1]), float(color[2]), 1.0)
        for py in range(y0, y1):
            hits = [0] * (x1 - x0 + 1)    # differences: runs of whole pixels
            part = [0] * (x1 - x0)        # samples where an interval ends
            for j in range(n):
                y = (py + (j + 0.5) / n) / k
                for a, b in spans(y):
                    ca = max(first, int(math.ceil(a * step - 0.5)))
                    cb = min(last, int(math.floor(b * step - 0.5)))
                    while ca <= cb and not inside((ca + 0.5) / step, y):
                        ca += 1
                    while cb > ca and not inside((cb + 0.5) / step, y):
                        cb -= 1
                    if ca > cb:
                        continue
                    pa, pb = ca // n - x0, cb // n - x0
                    if pa == pb:
                        part[pa] += cb - ca + 1
                        continue
                    part[pa] += n - ca % n
                    part[pb] += cb % n + 1
                    hits[pa + 1] += n
                    hits[pb] -= n
            # Wholly covered pixels take the colour (or are cleared) a run
            # at a time; the others are blended one by one.
            run = 0
            row = py * self.size + x0
            start = None
            for i in range(x1 - x0 + 1):
                run += hits[i]
                hit = run + part[i] if i < x1 - x0 else 0
                if hit == whole:
                    if start is None:
                        start = i
                    continue
                if start is not None:
                    self.px[row + start:row + i] = [full] * (i - start)
                    start = None
                if hit:
                    self._put(x0 + i, py, hit / whole, color)

    def rect(self, x0, y0, x1, y1, color):
        self._paint((x0, y0, x1, y1),
                    lambda x, y: x0 <= x < x1 and y0 <= y < y1,
                    lambda y: [(x0, x1)] if y0 <= y < y1 else [], color)

    def round_rect(self, x0, y0, x1, y1, r, color):
        def inside(x, y):
            dx = max(x0 + r - x, 0.0, x - (x1 - r))
            dy = max(y0 + r - y, 0.0, y - (y1 - r))
            return x0 <= x < x1 and y0 <= y < y1 and dx * dx + dy * dy <= r * r

        def spans(y):
            dy = max(y0 + r - y, 0.0, y - (y1 - r))
            if not y0 <= y < y1 or dy > r:
                return []
            w = math.sqrt(r * r - dy * dy) + _EPS
            return [(max(x0, x0 + r - w), min(x1, x1 - r + w))]
        self._paint((x0, y0, x1, y1), inside, spans, color)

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

        def spans(y):
            dy2 = (y - cy) ** 2
            if dy2 > r1 * r1:
                return []
            s1 = math.sqrt(r1 * r1 - dy2) + _EPS
            if dy2 < r0 * r0:
                s0 = max(math.sqrt(r0 * r0 - dy2) - _EPS, 0.0)
                out = [(cx - s1, cx - s0), (cx + s0, cx + s1)]
            else:
                out = [(cx - s1, cx + s1)]
            if gap:
                out = _cut(out, _wedge(cx, cy, gap, y))
            return out
        self._paint((cx - r1, cy - r1, cx + r1, cy + r1), inside, spans, color)

    def polygon(self, pts, color):
        edges = list(zip(pts, pts[-1:] + pts[:-1]))

        def crossings(y):
            return [(xj - xi) * (y - yi) / (yj - yi) + xi
                    for (xi, yi), (xj, yj) in edges if (yi > y) != (yj > y)]

        def inside(x, y):
            return sum(1 for c in crossings(y) if x < c) % 2 == 1

        def spans(y):
            c = sorted(crossings(y))
            return _merge([(c[i] - _EPS, c[i + 1] + _EPS)
                           for i in range(0, len(c) - 1, 2)])
        self._paint(_bbox(pts, 0), inside, spans, color)

    def stroke(self, pts, w, color, closed=False):
        """Polyline of width w with round joins; one-pixel lines drawn
        hard-edged are stepped pixel by pixel from each segment's start."""
        segs = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
        if not self.smooth and w <= self.pw * 1.01:
            for a, b in segs:
                self._pixel_line(a, b, color)
            return
        h = w / 2.0
        h2 = h * h
        self._paint(_bbox(pts, h),
                    lambda x, y: any(_seg_dist2(x, y, a, b) <= h2
                                     for a, b in segs),
                    lambda y: _merge([s for a, b in segs
                                      for s in _capsule(a, b, h, y)]), color)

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
        memo = {}
        out = []
        for p in self.px:
            byte = memo.get(p)
            if byte is None:
                r, g, b, a = p
                a8 = int(round(a * 255))
                byte = memo[p] = ((int(round(r)), int(round(g)), int(round(b)),
                                   a8) if a8 else (0, 0, 0, 0))
            out.append(byte)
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


# How far the intervals of spans() reach beyond the exact edges, in design
# units: rounding must never leave a sample outside them.
_EPS = 1e-7


def _merge(spans):
    """Intervals sorted, overlapping ones joined."""
    out = []
    for a, b in sorted(spans):
        if out and a <= out[-1][1]:
            out[-1] = (out[-1][0], max(out[-1][1], b))
        else:
            out.append((a, b))
    return out


def _cut(spans, hole):
    """The intervals without the interval hole (None: nothing cut)."""
    if hole is None:
        return spans
    out = []
    for a, b in spans:
        if hole[0] > a:
            out.append((a, min(b, hole[0] + _EPS)))
        if hole[1] < b:
            out.append((max(a, hole[1] - _EPS), b))
    return out


def _wedge(cx, cy, gap, y):
    """Where row y crosses the wedge of directions gap[0] +- gap[1] degrees
    (up to 90) from (cx, cy), as an interval; None where it does not."""
    lo, hi = -math.inf, math.inf
    dy = y - cy
    for angle, sign in ((gap[0] - gap[1], 1.0), (gap[0] + gap[1], -1.0)):
        # sign * cross(direction, (dx, dy)) >= 0, a bound on dx
        ux, uy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        if abs(uy) < 1e-12:
            if sign * ux * dy < 0:
                return None
            continue
        bound = ux * dy / uy
        if sign * uy > 0:
            hi = min(hi, bound)
        else:
            lo = max(lo, bound)
    if lo > hi:
        return None
    return (cx + lo, cx + hi)


def _capsule(a, b, h, y):
    """Row y's interval of the points within h of the segment a-b."""
    lo, hi = math.inf, -math.inf
    for px, py in (a, b):
        if abs(y - py) <= h:
            s = math.sqrt(h * h - (y - py) ** 2) + _EPS
            lo, hi = min(lo, px - s), max(hi, px + s)
    dx, dy = b[0] - a[0], b[1] - a[1]
    ll = dx * dx + dy * dy
    if ll:
        band = [-math.inf, math.inf]
        ry = y - a[1]
        # |cross| <= h * length and 0 <= dot <= length^2, both linear in x
        reach = h * math.sqrt(ll)
        for u, v, low, high in ((-dy, dx * ry, -reach, reach),
                                (dx, dy * ry, 0.0, ll)):
            if abs(u) < 1e-12:
                if not low <= v <= high:
                    band = None
                    break
                continue
            e, f = (low - v) / u, (high - v) / u
            band[0] = max(band[0], min(e, f))
            band[1] = min(band[1], max(e, f))
        if band and band[0] <= band[1]:
            lo = min(lo, a[0] + band[0] - _EPS)
            hi = max(hi, a[0] + band[1] + _EPS)
    return [(lo, hi)] if lo <= hi else []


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
    """A closed letter; edges land on whole pixels to stay sharp."""
    x0, y0, x1, y1 = c.on_edge(x0), c.on_edge(y0), c.on_edge(x1), c.on_edge(y1)
    e = c.edge
    h = e / 2
    c.rect(x0 - h, y0 - h, x1 + h, y1 + h, PAPER)
    mid = (x0 + x1) / 2
    left, right = c.on_edge(mid - h / 2), c.on_edge(mid + h / 2)
    depth = c.on_edge(y0 + (y1 - y0) * 0.55)
    c.stroke([(x0, y0), (left, depth)], e, PAPER_EDGE)
    c.stroke([(x1, y0), (right, depth)], e, PAPER_EDGE)
    c.stroke([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], e, PAPER_EDGE,
             closed=True)


# The shield drawn pixel by pixel where its tick would blur: at 16, 20 and
# 24 pixels. White outline and tick, blue left half, dark blue right half;
# (rows, column, row of the first pixel).
SHIELD_ART = {
    16: (["...##...",
          ".##bd##.",
          "#bbbddd#",
          "#bbbddW#",
          "#bbbdWd#",
          "#bWbWdd#",
          "#bbWddd#",
          "#bbbddd#",
          ".#bbdd#.",
          ".#bbdd#.",
          "..#bd#..",
          "...##..."], 8, 3),
    20: (["....##....",
          "..##bd##..",
          "##bbbddd##",
          "#bbbbdddd#",
          "#bbbbdddW#",
          "#bbbbddWW#",
          "#bbbbdWWd#",
          "#bWbbWWdd#",
          "#bWWWWddd#",
          "#bbWWdddd#",
          ".#bbbddd#.",
          ".#bbbddd#.",
          "..#bbdd#..",
          "...#bd#...",
          "....##...."], 9, 4),
    24: ([".....##.....",
          "...##bd##...",
          ".##bbbddd##.",
          "#bbbbbddddd#",
          "#bbbbbddddd#",
          "#bbbbbdddWW#",
          "#bbbbbddWWd#",
          "#bbbbbdWWdd#",
          "#bWbbbWWddd#",
          "#bWWbWWdddd#",
          "#bbWWWddddd#",
          "#bbbbbddddd#",
          ".#bbbbdddd#.",
          ".#bbbbdddd#.",
          "..#bbbddd#..",
          "...#bbdd#...",
          "....#bd#....",
          ".....##....."], 11, 6),
}


def shield_envelope(c):
    """Tray agent: an envelope guarded by a blue shield with a tick."""
    envelope(c, 1, 5, 23, 22)
    if c.size in SHIELD_ART:
        rows, col, row = SHIELD_ART[c.size]
        c.art(rows, {"#": WHITE, "W": WHITE, "b": BLUE, "d": BLUE_DARK},
              col, row)
        return
    # Upright sides on pixel edges, so that they stay sharp at any size.
    left, right, top, bottom = c.grid(14), c.grid(30), c.grid(12), c.grid(20)
    mid = (left + right) / 2
    sh = [(left, top), (mid, c.grid(8)), (right, top), (right, bottom),
          (mid, c.grid(30)), (left, bottom)]
    c.polygon(sh, WHITE)
    inner = inset(sh, c.edge)
    c.polygon(inner, BLUE)
    c.polygon(inner[1:5], BLUE_DARK)
    c.stroke([(17.5, 19), (21, 23), (26.5, 14.5)], 2.4, WHITE)


def diamond(c):
    c.polygon([(16, 0), (32, 16), (16, 32), (0, 16)], TEAL_DARK)
    inner = inset([(16, 0), (32, 16), (16, 32), (0, 16)], 1.5 * c.edge)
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
        c.polygon(inset(pts, c.edge), STEEL)
        c.ring(cx, cy, r * 0.36, r * 0.56, STEEL_LIGHT, gap=(45, 90))
    c.circle(cx, cy, r * 0.39 + c.edge, STEEL_DARK)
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
    # more points along the arc where its corners would show
    steps = 12 if c.size <= 48 else 48
    c.stroke(arc_points(16, 12, 5, 180, 405, steps) + [(16, 19)], 4.0, WHITE)
    c.circle(16, 24.5, 2.2, WHITE)


def tools(c):
    """A gear with a spanner and a screwdriver laid across it."""
    if c.small:
        return small_tools(c)
    gear_at(c, 12, 12, 12)
    e = c.edge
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


def badge(c, color, small_art, large_art, glyph):
    """The sign with a round badge in the lower right carrying white art:
    7 pixels across at 16 pixels, 12 within a white rim at 32, and drawn
    from geometry (glyph) at the other sizes."""
    no_mail(c)
    if c.small:
        c.circle(25, 25, 7.2, color)
        c.art(small_art, {"#": WHITE}, 10, 9)
        return
    c.circle(25, 25, 7.0, WHITE)
    c.circle(25, 25, 6.0, color)
    if c.size == 32:
        c.art(large_art, {"#": WHITE}, 21, 20)
    else:
        glyph(c)


def no_mail_info(c):
    def glyph(c):
        c.circle(25, 22, 1.15, WHITE)
        c.rect(24, 24, 26, 29.2, WHITE)
    badge(c, BLUE, ["", "..#", "", "..#", "..#", "..#"],
          ["", "...##", "...##", ""] + ["...##"] * 5, glyph)


def no_mail_play(c):
    badge(c, GREEN, ["", ".#", ".##", ".###", ".##", ".#"],
          ["", "..#", "..##", "..###", "..####", "..#####", "..####",
           "..###", "..##", "..#"],
          lambda c: c.polygon([(23, 21), (28.6, 25), (23, 29)], WHITE))


def no_mail_stop(c):
    badge(c, INK, ["", "", ".###", ".###", ".###"],
          ["", ""] + [".######"] * 6,
          lambda c: c.rect(22, 22, 28, 28, WHITE))


def no_mail_check(c):
    badge(c, GREEN, ["", "", "....#", "...#", "#.#", ".#"],
          ["", "", "", "......##", ".....##", "##..##", ".####", "..##"],
          lambda c: c.stroke([(22, 25.3), (24.2, 27.5), (28.4, 23.3)],
                             1.8, WHITE))


def no_mail_a(c):
    def glyph(c):
        c.stroke([(23.2, 22.9)] + arc_points(26.0, 24.6, 1.7, -90, 0, 8)
                 + [(27.7, 28.9)], 1.5, WHITE)
        c.ring(24.9, 26.7, 0.95, 2.35, WHITE)
    badge(c, PURPLE, ["", ".##", "...#", ".###", ".#.#", ".###"],
          ["", "", "..####", ".....##", "..#####", ".##..##", ".##..##",
           "..#####"], glyph)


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


def encode_png(pixels, width, height=None):
    """A 32-bit image (square unless height is given) as a PNG file, 8-bit
    RGBA. Rows go unfiltered: our pictures' flat colours repeat whole
    pixels, which deflate finds by itself, and every PNG filter made the
    files larger."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    height = height or width
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for px in pixels[y * width:(y + 1) * width]:
            raw += bytes(px)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# An image's bit count in an icon list: 32 bits stored as a PNG file.
PNG = "png"


def write_ico(path, picture, images):
    """images: list of (size, bpp); each size is drawn afresh."""
    rendered = {}
    blobs = []
    for size, bpp in images:
        key = (size, bpp in (32, PNG))
        if key not in rendered:
            canvas = Canvas(size, smooth=key[1])
            picture(canvas)
            rendered[key] = canvas.rgba()
        blobs.append(encode_png(rendered[key], size) if bpp == PNG
                     else encode_dib(rendered[key], size, bpp))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bpp), blob in zip(images, blobs):
        dim = 0 if size >= 256 else size
        count = {1: 2, 4: 16}.get(bpp, 0)
        out += struct.pack("<BBBBHHII", dim, dim, count, 0, 1,
                           32 if bpp == PNG else bpp, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


# ---------------------------------------------------------------- the icons

# The shortcut maker's icons: for Explorer's large views 256 and 48 pixels
# (PNG files: as bitmaps they alone would take 250 KB), then what it had.
LARGE = [(256, PNG), (48, PNG)]
PAIR = LARGE + [(32, 8), (16, 8)]
FIVE = LARGE + [(32, 1), (32, 4), (32, 8), (32, 24), (32, 32), (16, 8)]
# The tray agent's: the notification area's size at 100 to 300 % (16 to 48
# pixels), and 8-bit images at the two sizes of 256-colour displays.
AGENT = [(s, 32) for s in (48, 40, 32, 24, 20, 16)] + [(32, 8), (16, 8)]

ICONS = [
    ("launcher.ico", rocket,
     [(s, b) for s in (48, 32, 24, 16) for b in (4, 8)]),
    ("agent.ico", shield_envelope, AGENT),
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
    """drawicons.py OUTDIR [NAME.ico...]: the icons named (default: all),
    so that a build of some programs draws only theirs."""
    known = [name for name, _, _ in ICONS]
    if len(argv) < 2 or not set(argv[2:]) <= set(known):
        sys.stderr.write("usage: drawicons.py OUTDIR [%s...]\n" % "|".join(known))
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, picture, images in ICONS:
        if name in argv[2:] or len(argv) == 2:
            write_ico(os.path.join(argv[1], name), picture, images)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
