#!/usr/bin/python3
# builtin/draw_images.py OUT_DIR LICENSE -- draws the built-in images (every
# name of the list register_images but the logo img/l11.gif, which
# builtin/draw_logo.py draws, plus favicon.ico) into OUT_DIR/<name>, and writes
# monitor/images/readme.txt and license.pdf with the terms of LICENSE.
# builtin/draw_images.py --manifest prints "name WxH drawing" for each image:
# names with the same drawing and format are the same bytes, no others are.
#
# Every image is drawn here by code: a small set of glyphs on a 16, 24 or 32
# px grid, one palette, one stroke width. Each glyph is drawn four times larger
# and reduced, which smooths its edges. GIFs get a palette with a transparent
# background, PNGs an alpha channel, JPEGs a white ground.
import math
import os
import sys
import time

from PIL import Image, ImageDraw, ImageFont

FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'
SS = 4          # drawing scale before the reduction
STROKE = 2.0    # px at the final size, the same in every image

# The palette: the colours of style.css and the five state colours, which are
# the same in img/, wac/img/ and monitor/images/ so the consoles read alike.
PALETTE = {
    'blue': (31, 95, 168), 'navy': (23, 74, 132), 'ink': (29, 39, 51), 'slate': (91, 103, 117),
    'line': (196, 204, 214), 'mist': (238, 241, 245), 'white': (255, 255, 255), 'accent': (240, 163, 10),
    'red': (161, 29, 29),
    'idle': (46, 150, 70), 'busy': (200, 48, 40), 'ringing': (232, 118, 16), 'dnd': (128, 64, 160),
    'offline': (150, 156, 164),
}


def rgb(name):
    return PALETTE[name] if isinstance(name, str) else name


# ---------------------------------------------------------------- the glyphs
class Pen:
    """Draws in a unit box (0..1 both ways) placed on a supersampled canvas."""

    def __init__(self, draw, x, y, size, colour):
        self.d, self.x, self.y, self.s = draw, x, y, size
        self.c = rgb(colour)
        self.w = max(1, int(round(STROKE * SS * max(1.0, size / (32.0 * SS)))))

    def p(self, x, y):
        return (self.x + x * self.s, self.y + y * self.s)

    def box(self, x0, y0, x1, y1):
        return [self.p(x0, y0), self.p(x1, y1)]

    def line(self, pts, colour=None, width=1.0):
        self.d.line([self.p(*q) for q in pts], fill=rgb(colour or self.c), width=int(self.w * width), joint='curve')

    def poly(self, pts, colour=None, outline=None):
        self.d.polygon([self.p(*q) for q in pts], fill=rgb(colour or self.c),
                       outline=rgb(outline) if outline else None)

    def rect(self, x0, y0, x1, y1, colour=None, r=0.0, outline=None, width=1.0):
        fill = None if colour == 'none' else rgb(colour or self.c)
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * self.s, fill=fill,
                                 outline=rgb(outline) if outline else None, width=int(self.w * width))

    def oval(self, x0, y0, x1, y1, colour=None, outline=None, width=1.0):
        fill = None if colour == 'none' else rgb(colour or self.c)
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=rgb(outline) if outline else None,
                       width=int(self.w * width))

    def arc(self, x0, y0, x1, y1, start, end, colour=None, width=1.0):
        self.d.arc(self.box(x0, y0, x1, y1), start, end, fill=rgb(colour or self.c), width=int(self.w * width))

    def sign(self, text, colour='white', scale=0.72):
        font = ImageFont.truetype(FONT, max(4, int(self.s * scale)))
        self.d.text(self.p(0.5, 0.52), text, font=font, fill=rgb(colour), anchor='mm')

    def arrowhead(self, x, y, angle, size=0.22, colour=None):
        a = math.radians(angle)
        pts = [(x + math.cos(a) * size, y + math.sin(a) * size),
               (x + math.cos(a + 2.4) * size * 0.8, y + math.sin(a + 2.4) * size * 0.8),
               (x + math.cos(a - 2.4) * size * 0.8, y + math.sin(a - 2.4) * size * 0.8)]
        self.poly(pts, colour)


def rotate(pts, angle):
    a = math.radians(angle)
    return [(0.5 + (x - 0.5) * math.cos(a) - (y - 0.5) * math.sin(a),
             0.5 + (x - 0.5) * math.sin(a) + (y - 0.5) * math.cos(a)) for x, y in pts]


def g_phone(p):
    p.rect(0.06, 0.14, 0.94, 0.36, r=0.1)
    p.poly([(0.24, 0.36), (0.76, 0.36), (0.94, 0.9), (0.06, 0.9)])
    p.oval(0.36, 0.5, 0.64, 0.78, 'white')


def g_cell(p):
    p.rect(0.26, 0.04, 0.74, 0.96, r=0.1)
    p.rect(0.33, 0.13, 0.67, 0.6, 'white')
    p.oval(0.44, 0.72, 0.56, 0.84, 'white')


def g_person(p):
    p.oval(0.3, 0.04, 0.7, 0.44)
    p.d.pieslice(p.box(0.1, 0.5, 0.9, 1.42), 180, 360, fill=p.c)


def g_group(p):
    for dx, c in ((-0.22, 'slate'), (0.22, 'slate'), (0.0, None)):
        p.oval(0.36 + dx, 0.1, 0.64 + dx, 0.4, c)
        p.d.pieslice(p.box(0.2 + dx, 0.46, 0.8 + dx, 1.3), 180, 360, fill=rgb(c or p.c))


def g_queue(p):
    for i, dx in enumerate((0.0, 0.3, 0.6)):
        c = None if i == 0 else 'slate'
        p.oval(0.08 + dx, 0.28, 0.32 + dx, 0.52, c)
        p.d.pieslice(p.box(0.04 + dx, 0.56, 0.36 + dx, 1.2), 180, 360, fill=rgb(c or p.c))


def g_headset(p):
    g_person(p)
    p.arc(0.22, 0.0, 0.78, 0.5, 180, 360, 'ink')
    p.rect(0.16, 0.2, 0.26, 0.36, 'ink')
    p.line([(0.21, 0.36), (0.32, 0.46), (0.44, 0.46)], 'ink')


def g_envelope(p):
    p.rect(0.04, 0.2, 0.96, 0.82, 'white', outline=p.c)
    p.line([(0.06, 0.24), (0.5, 0.56), (0.94, 0.24)])


def g_arrow(p, angle=0):
    pts = [(0.08, 0.38), (0.52, 0.38), (0.52, 0.14), (0.94, 0.5), (0.52, 0.86), (0.52, 0.62), (0.08, 0.62)]
    p.poly(rotate(pts, angle))


def g_gear(p):
    pts = []
    for i in range(32):
        a = math.radians(i * 360 / 32)
        r = 0.48 if (i % 4) in (0, 1) else 0.36
        pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    p.poly(pts)
    p.oval(0.36, 0.36, 0.64, 0.64, 'white')


def g_lock(p):
    p.arc(0.28, 0.06, 0.72, 0.6, 180, 360, width=1.5)
    p.line([(0.28 + 0.02, 0.33), (0.3, 0.45)], width=1.5)
    p.line([(0.7, 0.33), (0.7, 0.45)], width=1.5)
    p.rect(0.16, 0.42, 0.84, 0.94, r=0.06)
    p.oval(0.43, 0.56, 0.57, 0.7, 'white')
    p.rect(0.47, 0.64, 0.53, 0.82, 'white')


def g_star(p):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        r = 0.48 if i % 2 == 0 else 0.2
        pts.append((0.5 + r * math.cos(a), 0.54 + r * math.sin(a)))
    p.poly(pts)


def g_calendar(p):
    p.rect(0.08, 0.14, 0.92, 0.92, 'white', r=0.06, outline=p.c)
    p.rect(0.08, 0.14, 0.92, 0.34, r=0.04)
    for i in range(3):
        for j in range(2):
            p.rect(0.2 + i * 0.22, 0.46 + j * 0.2, 0.32 + i * 0.22, 0.58 + j * 0.2, 'slate')
    p.line([(0.3, 0.06), (0.3, 0.22)], 'ink')
    p.line([(0.7, 0.06), (0.7, 0.22)], 'ink')


def g_speaker(p):
    p.poly([(0.06, 0.36), (0.24, 0.36), (0.5, 0.12), (0.5, 0.88), (0.24, 0.64), (0.06, 0.64)])
    p.arc(0.4, 0.3, 0.7, 0.7, -50, 50)
    p.arc(0.36, 0.14, 0.9, 0.86, -50, 50)


def g_megaphone(p):
    p.poly([(0.08, 0.38), (0.3, 0.38), (0.86, 0.1), (0.86, 0.9), (0.3, 0.62), (0.08, 0.62)])
    p.rect(0.2, 0.62, 0.34, 0.9, 'slate')


def g_document(p):
    p.poly([(0.18, 0.04), (0.62, 0.04), (0.84, 0.26), (0.84, 0.96), (0.18, 0.96)], 'white', outline=p.c)
    p.poly([(0.62, 0.04), (0.62, 0.26), (0.84, 0.26)])
    for y in (0.42, 0.56, 0.7, 0.84):
        p.line([(0.28, y), (0.74, y)], 'slate', 0.7)


def g_folder(p):
    p.poly([(0.04, 0.18), (0.38, 0.18), (0.46, 0.28), (0.96, 0.28), (0.96, 0.86), (0.04, 0.86)])
    p.rect(0.04, 0.36, 0.96, 0.86, 'accent')


def g_plus(p):
    p.rect(0.4, 0.1, 0.6, 0.9)
    p.rect(0.1, 0.4, 0.9, 0.6)


def g_minus(p):
    p.rect(0.1, 0.4, 0.9, 0.6)


def g_cross(p):
    p.line([(0.16, 0.16), (0.84, 0.84)], width=2.0)
    p.line([(0.84, 0.16), (0.16, 0.84)], width=2.0)


def g_check(p):
    p.line([(0.1, 0.52), (0.4, 0.82), (0.9, 0.2)], width=2.0)


def g_disc(p, text):
    p.oval(0.04, 0.04, 0.96, 0.96)
    p.sign(text)


def g_question(p):
    g_disc(p, '?')


def g_info(p):
    g_disc(p, 'i')


def g_warning(p):
    p.poly([(0.5, 0.04), (0.97, 0.92), (0.03, 0.92)])
    font = ImageFont.truetype(FONT, max(4, int(p.s * 0.6)))
    p.d.text(p.p(0.5, 0.64), '!', font=font, fill=rgb('ink'), anchor='mm')


def g_exclaim(p):
    g_disc(p, '!')


def g_stop(p):
    pts = [(0.5 + 0.48 * math.cos(math.radians(22.5 + i * 45)), 0.5 + 0.48 * math.sin(math.radians(22.5 + i * 45)))
           for i in range(8)]
    p.poly(pts)
    p.rect(0.22, 0.42, 0.78, 0.58, 'white')


def g_restricted(p):
    p.oval(0.06, 0.06, 0.94, 0.94, 'none', outline=p.c, width=1.6)
    p.line([(0.2, 0.8), (0.8, 0.2)], width=1.6)


def g_dnd(p):
    p.oval(0.04, 0.04, 0.96, 0.96)
    p.rect(0.2, 0.42, 0.8, 0.58, 'white')


def g_hourglass(p):
    p.rect(0.16, 0.04, 0.84, 0.14, 'ink')
    p.rect(0.16, 0.86, 0.84, 0.96, 'ink')
    p.poly([(0.22, 0.14), (0.78, 0.14), (0.54, 0.5), (0.78, 0.86), (0.22, 0.86), (0.46, 0.5)])
    p.poly([(0.34, 0.8), (0.66, 0.8), (0.5, 0.62)], 'accent')


def g_magnifier(p, mark=None):
    p.oval(0.06, 0.06, 0.66, 0.66, 'white', outline=p.c, width=1.5)
    p.line([(0.6, 0.6), (0.92, 0.92)], width=2.2)
    if mark:
        p.line([(0.22, 0.36), (0.5, 0.36)], 'ink')
        if mark == '+':
            p.line([(0.36, 0.22), (0.36, 0.5)], 'ink')


def g_pencil(p):
    body = [(0.1, 0.66), (0.62, 0.14), (0.86, 0.38), (0.34, 0.9)]
    p.poly(body)
    p.poly([(0.1, 0.66), (0.34, 0.9), (0.04, 0.96)], 'accent')
    p.poly([(0.62, 0.14), (0.72, 0.04), (0.96, 0.28), (0.86, 0.38)], 'slate')


def g_disk(p):
    p.poly([(0.06, 0.06), (0.78, 0.06), (0.94, 0.22), (0.94, 0.94), (0.06, 0.94)])
    p.rect(0.22, 0.06, 0.7, 0.34, 'white')
    p.rect(0.54, 0.1, 0.64, 0.3)
    p.rect(0.2, 0.52, 0.8, 0.94, 'mist')


def g_copy(p):
    p.rect(0.06, 0.04, 0.62, 0.7, 'white', outline='slate')
    p.rect(0.38, 0.3, 0.94, 0.96, 'white', outline=p.c)
    for y in (0.48, 0.62, 0.76):
        p.line([(0.48, y), (0.84, y)], 'slate', 0.7)


def g_cut(p):
    p.line([(0.26, 0.04), (0.66, 0.66)], 'slate')
    p.line([(0.74, 0.04), (0.34, 0.66)], 'slate')
    p.oval(0.06, 0.6, 0.38, 0.92, 'none', outline=p.c, width=1.4)
    p.oval(0.62, 0.6, 0.94, 0.92, 'none', outline=p.c, width=1.4)


def g_paste(p):
    p.rect(0.12, 0.1, 0.78, 0.94, r=0.06)
    p.rect(0.3, 0.04, 0.6, 0.18, 'slate')
    p.rect(0.42, 0.34, 0.92, 0.96, 'white', outline='slate')


def g_undo(p, mirror=False):
    if mirror:
        p.arc(0.2, 0.24, 0.9, 0.94, 180, 360, width=1.5)
        p.line([(0.2, 0.59), (0.2, 0.8)], width=1.5)
        p.arrowhead(0.86, 0.62, 90, 0.24)
    else:
        p.arc(0.1, 0.24, 0.8, 0.94, 180, 360, width=1.5)
        p.line([(0.8, 0.59), (0.8, 0.8)], width=1.5)
        p.arrowhead(0.14, 0.62, 90, 0.24)


def g_redo(p):
    g_undo(p, True)


def g_refresh(p):
    p.arc(0.12, 0.12, 0.88, 0.88, 40, 320, width=1.5)
    p.arrowhead(0.78, 0.28, 70, 0.26)


def g_globe(p):
    p.oval(0.06, 0.06, 0.94, 0.94, 'white', outline=p.c, width=1.3)
    p.oval(0.3, 0.06, 0.7, 0.94, 'none', outline=p.c)
    p.line([(0.08, 0.5), (0.92, 0.5)])
    p.line([(0.16, 0.28), (0.84, 0.28)], width=0.7)
    p.line([(0.16, 0.72), (0.84, 0.72)], width=0.7)


def g_window(p):
    p.rect(0.04, 0.1, 0.96, 0.9, 'white', outline=p.c)
    p.rect(0.04, 0.1, 0.96, 0.3)
    p.rect(0.78, 0.15, 0.9, 0.25, 'white')


def g_webpage(p):
    g_window(p)
    for y in (0.44, 0.58, 0.72):
        p.line([(0.16, y), (0.84, y)], 'slate', 0.7)


def g_chat(p):
    p.rect(0.04, 0.1, 0.96, 0.7, r=0.14)
    p.poly([(0.22, 0.64), (0.46, 0.64), (0.18, 0.92)])
    for x in (0.3, 0.5, 0.7):
        p.oval(x - 0.06, 0.34, x + 0.06, 0.46, 'white')


def g_bell(p):
    p.poly([(0.5, 0.06), (0.74, 0.2), (0.8, 0.66), (0.94, 0.8), (0.06, 0.8), (0.2, 0.66), (0.26, 0.2)])
    p.oval(0.4, 0.78, 0.6, 0.96)


def g_thumb(p, down=False):
    pts = [(0.08, 0.46), (0.26, 0.46), (0.26, 0.94), (0.08, 0.94)]
    hand = [(0.32, 0.46), (0.48, 0.08), (0.6, 0.1), (0.58, 0.4), (0.9, 0.42), (0.92, 0.56), (0.84, 0.92),
            (0.32, 0.92)]
    if down:
        pts = [(x, 1 - y) for x, y in pts]
        hand = [(x, 1 - y) for x, y in hand]
    p.poly(pts, 'slate')
    p.poly(hand)


def g_thumb_down(p):
    g_thumb(p, True)


def g_house(p):
    p.poly([(0.5, 0.06), (0.96, 0.48), (0.04, 0.48)])
    p.rect(0.16, 0.46, 0.84, 0.94)
    p.rect(0.42, 0.64, 0.58, 0.94, 'white')


def g_door(p, leaving=True):
    p.rect(0.06, 0.06, 0.5, 0.94, 'slate')
    p.oval(0.38, 0.46, 0.44, 0.54, 'white')
    if leaving:
        p.line([(0.4, 0.5), (0.7, 0.5)], width=2.0)
        p.arrowhead(0.72, 0.5, 0, 0.26)
    else:
        p.line([(0.96, 0.5), (0.66, 0.5)], width=2.0)
        p.arrowhead(0.64, 0.5, 180, 0.26)


def g_login(p):
    g_door(p, False)


def g_key(p):
    p.oval(0.04, 0.3, 0.44, 0.7)
    p.oval(0.14, 0.44, 0.26, 0.56, 'white')
    p.rect(0.4, 0.44, 0.96, 0.56)
    p.rect(0.74, 0.56, 0.84, 0.72)
    p.rect(0.86, 0.56, 0.96, 0.68)


def g_list(p):
    for y in (0.2, 0.5, 0.8):
        p.rect(0.06, y - 0.08, 0.2, y + 0.08)
        p.rect(0.3, y - 0.05, 0.94, y + 0.05, 'slate')


def g_server(p):
    for y in (0.06, 0.38, 0.7):
        p.rect(0.1, y, 0.9, y + 0.26, r=0.04)
        p.oval(0.7, y + 0.09, 0.78, y + 0.17, 'idle')


def g_plug(p):
    p.rect(0.3, 0.3, 0.7, 0.7, r=0.08)
    p.rect(0.36, 0.06, 0.44, 0.3, 'slate')
    p.rect(0.56, 0.06, 0.64, 0.3, 'slate')
    p.line([(0.5, 0.7), (0.5, 0.84), (0.86, 0.94)], width=1.3)


def g_building(p):
    p.rect(0.16, 0.06, 0.84, 0.96)
    for i in range(3):
        for j in range(3):
            p.rect(0.26 + i * 0.2, 0.14 + j * 0.22, 0.34 + i * 0.2, 0.26 + j * 0.22, 'white')


def g_record(p):
    p.oval(0.12, 0.12, 0.88, 0.88)


def g_dot(p):
    p.oval(0.06, 0.06, 0.94, 0.94, outline=tuple(max(0, v - 60) for v in p.c))
    p.oval(0.26, 0.2, 0.5, 0.42, tuple(min(255, v + 90) for v in p.c))


def g_voicemail(p):
    p.oval(0.04, 0.3, 0.42, 0.68, 'none', outline=p.c, width=1.6)
    p.oval(0.58, 0.3, 0.96, 0.68, 'none', outline=p.c, width=1.6)
    p.line([(0.23, 0.68), (0.77, 0.68)], width=1.6)


def g_cone(p):
    p.poly([(0.5, 0.04), (0.8, 0.84), (0.2, 0.84)], 'accent')
    p.poly([(0.4, 0.32), (0.6, 0.32), (0.66, 0.48), (0.34, 0.48)], 'white')
    p.poly([(0.3, 0.6), (0.7, 0.6), (0.74, 0.7), (0.26, 0.7)], 'white')
    p.rect(0.06, 0.84, 0.94, 0.96, 'ink')


def g_blocks(p):
    colours = ['blue', 'line', 'blue', 'accent', 'blue', 'line', 'blue', 'blue', 'accent']
    for i in range(9):
        x, y = 0.06 + (i % 3) * 0.31, 0.06 + (i // 3) * 0.31
        p.rect(x, y, x + 0.26, y + 0.26, colours[i])


def g_download(p):
    p.rect(0.42, 0.04, 0.58, 0.46)
    p.poly([(0.2, 0.42), (0.8, 0.42), (0.5, 0.74)])
    p.line([(0.08, 0.66), (0.08, 0.92), (0.92, 0.92), (0.92, 0.66)], 'slate', 1.3)


def g_keypad(p):
    for i in range(12):
        x, y = 0.16 + (i % 3) * 0.27, 0.06 + (i // 3) * 0.24
        p.rect(x, y, x + 0.18, y + 0.18, r=0.04)


def g_link(p):
    p.rect(0.04, 0.3, 0.58, 0.7, 'none', r=0.2, outline=p.c, width=1.5)
    p.rect(0.42, 0.3, 0.96, 0.7, 'none', r=0.2, outline='slate', width=1.5)


def g_tree(p):
    p.line([(0.16, 0.2), (0.16, 0.8), (0.6, 0.8)], 'slate')
    p.line([(0.16, 0.5), (0.6, 0.5)], 'slate')
    p.rect(0.04, 0.06, 0.3, 0.3)
    for y in (0.5, 0.8):
        p.rect(0.6, y - 0.12, 0.94, y + 0.12)


def g_pulse(p):
    p.line([(0.04, 0.56), (0.28, 0.56), (0.38, 0.2), (0.52, 0.86), (0.62, 0.44), (0.7, 0.56), (0.96, 0.56)],
           width=1.4)


def g_text(p):
    font = ImageFont.truetype(FONT, max(4, int(p.s * 0.7)))
    p.d.text(p.p(0.5, 0.5), 'Aa', font=font, fill=p.c, anchor='mm')


def g_rename(p):
    p.rect(0.04, 0.3, 0.74, 0.7, 'white', outline='slate')
    p.line([(0.14, 0.5), (0.5, 0.5)], 'slate')
    p.rect(0.82, 0.16, 0.9, 0.84)


def g_pointer(p):
    p.poly([(0.2, 0.04), (0.8, 0.6), (0.52, 0.62), (0.68, 0.94), (0.56, 0.98), (0.4, 0.66), (0.2, 0.84)],
           outline='white')


def g_mark(p):
    # The project's own neutral mark, also shown for names that carry another
    # maker's word.
    p.rect(0.04, 0.04, 0.96, 0.96, 'blue', r=0.22)
    p.oval(0.24, 0.24, 0.76, 0.76, 'none', outline='white', width=2.0)
    p.oval(0.62, 0.14, 0.86, 0.38, 'accent')


GLYPHS = {name[2:]: f for name, f in globals().items() if name.startswith('g_')}
GLYPHS['arrow_left'] = lambda p: g_arrow(p, 180)
GLYPHS['arrow_up'] = lambda p: g_arrow(p, 270)
GLYPHS['arrow_down'] = lambda p: g_arrow(p, 90)
GLYPHS['zoom_in'] = lambda p: g_magnifier(p, '+')
GLYPHS['zoom_out'] = lambda p: g_magnifier(p, '-')


# ------------------------------------------------------------------ drawings
# A drawing is a tuple: its first word names the kind, the rest its
# parameters; draw() turns it into an RGBA image of the manifest's size.

def canvas(w, h, ground=(0, 0, 0, 0)):
    image = Image.new('RGBA', (w * SS, h * SS), ground)
    return image, ImageDraw.Draw(image)


def reduce(image, w, h):
    return image.resize((w, h), Image.LANCZOS)


def draw_icon(w, h, glyph, colour, badge=None, badge_colour=None, ground=None):
    image, d = canvas(w, h, rgb(ground) + (255,) if ground else (0, 0, 0, 0))
    size = min(w, h) * SS
    GLYPHS[glyph](Pen(d, (w * SS - size) / 2, (h * SS - size) / 2, size, colour))
    if badge:
        b = size * 0.56
        x, y = w * SS - b, h * SS - b
        d.ellipse([x - b * 0.06, y - b * 0.06, x + b * 1.06, y + b * 1.06], fill=(255, 255, 255, 255))
        GLYPHS[badge](Pen(d, x + b * 0.1, y + b * 0.1, b * 0.8, badge_colour or colour))
    return reduce(image, w, h)


def gradient(w, h, top, bottom, across=False):
    image = Image.new('RGBA', (w, h))
    a, b = rgb(top), rgb(bottom)
    n = (w if across else h) - 1 or 1
    for i in range(w if across else h):
        t = i / n
        c = tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(3)) + (255,)
        if across:
            image.paste(c, (i, 0, i + 1, h))
        else:
            image.paste(c, (0, i, w, i + 1))
    return image


def draw_piece(w, h, shape, top, bottom):
    # Menu bar and tab pieces: a vertical gradient cut to a shape that fits
    # the rounded edges of style.css's boxes.
    fill = gradient(w, h, top, bottom)
    mask, d = canvas(w, h, (0, 0, 0, 0))
    W, H, r = w * SS, h * SS, min(w, h) * SS * 0.8
    if shape == 'fill':
        d.rectangle([0, 0, W, H], fill=(0, 0, 0, 255))
    elif shape == 'left':
        d.rounded_rectangle([0, 0, W + r * 2, H + r], radius=r, fill=(0, 0, 0, 255))
    elif shape == 'right':
        d.rounded_rectangle([-r * 2, 0, W, H + r], radius=r, fill=(0, 0, 0, 255))
    elif shape == 'corner_left':
        d.rounded_rectangle([0, 0, W * 2, H * 2], radius=W, fill=(0, 0, 0, 255))
    elif shape == 'corner_right':
        d.rounded_rectangle([-W, 0, W, H * 2], radius=W, fill=(0, 0, 0, 255))
    elif shape == 'slant':
        d.polygon([(0, 0), (W * 0.3, 0), (W, H), (0, H)], fill=(0, 0, 0, 255))
    elif shape == 'sep':
        d.rectangle([0, 0, W, H], fill=(0, 0, 0, 255))
        d.rectangle([W // 2 - SS // 2, H * 0.2, W // 2 + SS // 2, H * 0.8], fill=(0, 0, 0, 0))
    alpha = reduce(mask, w, h).getchannel('A')
    fill.putalpha(alpha)
    if shape == 'sep':
        line = Image.new('RGBA', (w, h), rgb('line') + (255,))
        fill = Image.alpha_composite(line, fill)
    return fill


def draw_tab(w, h, label, glyph, selected):
    top, bottom, ink = (('white', 'mist', 'navy') if selected else ('blue', 'navy', 'white'))
    image = draw_piece(w, h, 'fill', top, bottom)
    big, d = canvas(w, h)
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS + 8 * SS], radius=6 * SS, fill=(0, 0, 0, 255))
    image.putalpha(reduce(big, w, h).getchannel('A'))
    icon = draw_icon(16, 16, glyph, 'accent' if not selected else 'blue')
    image.alpha_composite(icon, (6, (h - 16) // 2))
    d = ImageDraw.Draw(image)
    d.text((26, h // 2), label, font=ImageFont.truetype(FONT, 11), fill=rgb(ink), anchor='lm')
    return image


def draw_banner(w, h, text, top, bottom):
    image = draw_piece(w, h, 'fill', top, bottom)
    m = min(h - 4, 32)
    image.alpha_composite(draw_icon(m, m, 'mark', 'blue'), (4, (h - m) // 2))
    if text:
        d = ImageDraw.Draw(image)
        font = ImageFont.truetype(FONT, max(8, int(h * 0.42)))
        light = sum(rgb(top)) > 600
        d.text((m + 10, h // 2), text, font=font, fill=rgb('navy' if light else 'white'), anchor='lm')
    return image


def draw_button(w, h, text, colour):
    image, d = canvas(w, h)
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=5 * SS, fill=rgb(colour) + (255,))
    image = reduce(image, w, h)
    d = ImageDraw.Draw(image)
    d.text((w // 2, h // 2), text, font=ImageFont.truetype(FONT, int(h * 0.5)), fill=rgb('white'), anchor='mm')
    return image


def draw_spinner(size, colour, frames=8):
    out = []
    for f in range(frames):
        image, d = canvas(size, size)
        for i in range(8):
            a = math.radians(i * 45)
            fade = ((i - f) % 8) / 8.0
            c = tuple(int(v + (255 - v) * fade) for v in rgb(colour)) + (255,)
            cx, cy, r = size * SS * (0.5 + 0.34 * math.cos(a)), size * SS * (0.5 + 0.34 * math.sin(a)), size * SS * 0.1
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=c)
        out.append(reduce(image, size, size))
    return out


def draw(drawing, w, h):
    kind, args = drawing[0], drawing[1:]
    if kind == 'icon':
        return draw_icon(w, h, *args)
    if kind == 'grad':
        return gradient(w, h, *args)
    if kind == 'piece':
        return draw_piece(w, h, *args)
    if kind == 'tab':
        return draw_tab(w, h, *args)
    if kind == 'banner':
        return draw_banner(w, h, *args)
    if kind == 'button':
        return draw_button(w, h, *args)
    if kind == 'blank':
        return Image.new('RGBA', (w, h), (0, 0, 0, 0))
    raise ValueError(kind)


# ------------------------------------------------------------------ manifest
# name -> (width, height, drawing). States: idle, busy, ringing, dnd, offline.
MANIFEST = {}


def add(names, w, h, drawing):
    for name in names.split():
        assert name not in MANIFEST, name
        MANIFEST[name] = (w, h, drawing)


def icon(names, size, glyph, colour='blue', badge=None, badge_colour=None):
    add(names, size, size, ('icon', glyph, colour, badge, badge_colour))


MARK = ('icon', 'mark', 'blue', None, None)

# img/: the administration pages, 16 px actions and 24 px states.
icon('img/add_new.gif img/add_new.png', 16, 'plus', 'idle')
icon('img/alert.gif', 16, 'warning', 'ringing')
icon('img/calendar.gif', 16, 'calendar')
icon('img/copy.gif', 16, 'copy')
icon('img/delete.gif', 16, 'cross', 'busy')
icon('img/dnd.gif', 16, 'dnd', 'dnd')
icon('img/down_arrow.png', 16, 'arrow_down', 'slate')
icon('img/edit.gif', 16, 'pencil')
icon('img/help2.gif', 16, 'question')
icon('img/home2.gif', 16, 'house')
icon('img/logout2.gif', 16, 'door')
icon('img/new.gif', 16, 'star', 'accent')
icon('img/next.gif', 16, 'arrow')
icon('img/prev.gif', 16, 'arrow_left')
icon('img/node_extn_busy.gif', 16, 'person', 'busy')
icon('img/node_extn_idle.gif', 16, 'person', 'idle')
icon('img/pointer.png', 16, 'pointer', 'ink')
icon('img/private.gif', 16, 'lock', 'slate')
icon('img/record.gif', 16, 'record', 'busy')
icon('img/save.png', 16, 'disk')
icon('img/settings.gif', 16, 'gear')
icon('img/speaker.gif', 16, 'speaker')
icon('img/urgent.gif', 16, 'exclaim', 'busy')
icon('img/busy_phone.png', 24, 'phone', 'busy')
icon('img/busy_donotdisturb.png', 24, 'phone', 'busy', 'dnd', 'dnd')
icon('img/idle_phone.png', 24, 'phone', 'idle')
icon('img/idle_nodisturb.png', 24, 'phone', 'idle', 'dnd', 'dnd')
icon('img/idle_person.png', 24, 'person', 'idle')
icon('img/ring_phone.png', 24, 'phone', 'ringing')
icon('img/ring_phone_nodisturb.png', 24, 'phone', 'ringing', 'dnd', 'dnd')
icon('img/call.png', 24, 'phone', 'idle', 'arrow', 'idle')
icon('img/dial.png', 24, 'keypad')
icon('img/extensions.png', 24, 'group')
icon('img/my_phone.png', 24, 'phone', 'blue', 'person', 'blue')
icon('img/p2.png', 32, 'phone', 'navy', 'star', 'accent')
icon('img/lock.jpg', 32, 'lock', 'navy')
# Page header pictures, 32 px.
for word, glyph in (('accounts', 'group'), ('dialplan', 'tree'), ('domains', 'building'), ('edit', 'pencil'),
                    ('email', 'envelope'), ('list', 'list'), ('settings', 'gear'), ('status', 'pulse'),
                    ('system', 'server'), ('trunks', 'plug'), ('warning', 'warning')):
    icon('img/pic_%s.gif' % word, 32, glyph, 'ringing' if word == 'warning' else 'blue')
# Menu tabs: a label beside a glyph, drawn again lit for the selected tab.
TABS = [('dom_accounts', 'Accounts', 'group'), ('dom_dialplans', 'Dial plans', 'tree'), ('dom_index', 'Start', 'house'),
        ('dom_settings', 'Settings', 'gear'), ('dom_status', 'Status', 'pulse'),
        ('dom_trunks', 'Trunks', 'plug'), ('reg_domains', 'Domains', 'building'),
        ('reg_email', 'Email', 'envelope'), ('reg_external', 'External', 'globe'),
        ('reg_plug_ip', 'Plug & IP', 'link'), ('reg_settings', 'Settings', 'gear'),
        ('reg_status', 'Status', 'pulse'), ('reg_system', 'System', 'server'),
        ('reg_texts', 'Texts', 'text'), ('usr_index', 'Start', 'house'), ('usr_lists', 'Lists', 'list'),
        ('usr_monitor', 'Monitor', 'window'), ('usr_settings', 'Settings', 'gear'),
        ('usr_status', 'Status', 'pulse')]
for name, label, glyph in TABS:
    add('img/%s.gif' % name, 110, 24, ('tab', label, glyph, False))
    if name != 'reg_external':
        add('img/sel_%s.gif' % name, 110, 24, ('tab', label, glyph, True))
add('img/sel_reg_trunks.gif', 110, 24, ('tab', 'Trunks', 'plug', True))
add('img/sel_dial_plans_on.gif', 110, 24, ('tab', 'Dial plans', 'tree', True))
# A name with another maker's word: the tab carries the neutral mark, no name.
add('img/reg_sangoma.gif', 110, 24, ('tab', 'Cards', 'mark', False))
add('img/sel_reg_sangoma.gif', 110, 24, ('tab', 'Cards', 'mark', True))
# The main menu bar (30 px) and the sub menu bar (22 px), piece by piece.
for bar, h, top, bottom in (('main', 30, 'blue', 'navy'), ('sub', 22, 'mist', 'line')):
    add('img/%s_left.gif' % bar, 10, h, ('piece', 'left', top, bottom))
    add('img/%s_right.gif' % bar, 10, h, ('piece', 'right', top, bottom))
    add('img/%s_start.gif' % bar, 20, h, ('piece', 'slant', top, bottom))
    add('img/%s_slice1.gif' % bar, 4, h, ('piece', 'fill', top, bottom))
    add('img/%s_slice2.gif' % bar, 3, h, ('piece', 'sep', top, bottom))
    add('img/%s_sel0.gif' % bar, 8, h, ('piece', 'left', 'white', 'mist'))
    add('img/%s_sel1.gif' % bar, 4, h, ('piece', 'fill', 'white', 'mist'))
    add('img/%s_sel2.gif' % bar, 8, h, ('piece', 'right', 'white', 'mist'))
    add('img/%s_logo.gif' % bar, 140, h, ('banner', 'ORVA', top, bottom))
add('img/sub_slice.gif', 5, 22, ('piece', 'sep', 'white', 'line'))
add('img/sub_end.gif', 12, 22, ('piece', 'corner_right', 'mist', 'line'))
add('img/main_admin.gif', 140, 30, ('banner', 'Admin', 'navy', 'ink'))
add('img/tab_bg.gif', 4, 24, ('piece', 'fill', 'blue', 'navy'))
add('img/tab_end.gif', 10, 24, ('piece', 'right', 'blue', 'navy'))
add('img/sel_tab_bg.gif', 4, 24, ('piece', 'fill', 'white', 'mist'))
add('img/sel_tab_end.gif', 10, 24, ('piece', 'right', 'white', 'mist'))
add('img/tag_end.gif', 10, 20, ('piece', 'slant', 'accent', 'ringing'))
add('img/left_corner.png', 8, 8, ('piece', 'corner_left', 'navy', 'navy'))
add('img/right_corner.png', 8, 8, ('piece', 'corner_right', 'navy', 'navy'))
# Backgrounds and gradients.
add('img/body_bg.png', 8, 400, ('grad', 'mist', 'white'))
add('img/body_bg1.png', 8, 300, ('grad', 'line', 'mist'))
add('img/body_bg2.gif', 8, 200, ('grad', 'blue', 'mist'))
add('img/nav_bg.gif', 8, 32, ('grad', 'navy', 'ink'))
add('img/gradient1.gif', 8, 24, ('grad', 'mist', 'line'))
add('img/gradient2.gif', 8, 24, ('grad', 'blue', 'navy'))
add('img/gradient3.gif', 200, 8, ('grad', 'blue', 'mist', True))
add('img/gradient3r.gif', 200, 8, ('grad', 'mist', 'blue', True))
add('img/gradient4.gif', 200, 8, ('grad', 'navy', 'white', True))
add('img/gradient4r.gif', 200, 8, ('grad', 'white', 'navy', True))
add('img/gradient5.gif', 200, 8, ('grad', 'accent', 'white', True))
add('img/gradient5r.gif', 200, 8, ('grad', 'white', 'accent', True))
add('img/grad_left.png', 16, 8, ('grad', 'line', 'white', True))
add('img/grad_right.png', 16, 8, ('grad', 'white', 'line', True))
add('img/grad_lower.png', 8, 16, ('grad', 'white', 'line'))
add('img/table_bg.gif', 8, 20, ('grad', 'white', 'mist'))
add('img/table_bg4.jpg', 8, 40, ('grad', 'mist', 'line'))
add('img/table_bg5.jpg', 8, 40, ('grad', 'white', 'line'))
add('img/spacer.gif', 1, 1, ('blank',))
# Logos and banners: the project's own mark; names with another maker's word
# show it too.
add('img/l12.gif', 180, 20, ('banner', '', 'blue', 'navy'))
add('img/l21.gif', 60, 60, MARK)
add('img/l31.gif', 180, 40, ('banner', 'ORVA PBX', 'white', 'mist'))
add('img/login_head.gif', 300, 40, ('banner', 'Login', 'blue', 'navy'))
add('img/login.gif', 80, 24, ('button', 'Login', 'blue'))
for name in ('img/logo_velmo.gif', 'img/calyx.gif', 'img/quillon_logo.png', 'wac/img/quillon.gif'):
    add(name, 48, 48, MARK)
add('img/quillon_logo2.png', 32, 32, MARK)
add('img/import_outlook.png', 24, 24, MARK)
# The personal console (pac_): 24 px, the address book's parts.
for name, glyph, colour, badge, bc in (
        ('addressb', 'document', 'blue', 'person', 'blue'), ('all_calls', 'list', 'blue', 'phone', 'blue'),
        ('bubble', 'chat', 'blue', None, None), ('cell', 'cell', 'blue', None, None),
        ('conference', 'group', 'blue', 'phone', 'blue'), ('conf', 'group', 'blue', None, None),
        ('del_adr', 'person', 'blue', 'cross', 'busy'), ('dndd', 'dnd', 'offline', None, None),
        ('dnde', 'dnd', 'dnd', None, None), ('edit_adr', 'person', 'blue', 'pencil', 'blue'),
        ('extensions', 'group', 'slate', None, None), ('feature_codes', 'keypad', 'blue', 'star', 'accent'),
        ('im', 'chat', 'idle', None, None), ('missed_call', 'phone', 'busy', 'arrow_left', 'busy'),
        ('new_vm', 'voicemail', 'blue', 'star', 'accent'), ('prefs', 'gear', 'slate', None, None),
        ('queue', 'queue', 'blue', None, None), ('remote_call', 'phone', 'blue', 'globe', 'blue'),
        ('speaker', 'speaker', 'blue', None, None), ('trunks', 'plug', 'blue', None, None),
        ('voicemail', 'voicemail', 'blue', None, None)):
    icon('img/pac_%s.png' % name, 24, glyph, colour, badge, bc)
icon('img/pac_default_picture.png', 48, 'person', 'offline')
icon('img/pac_addrbook_add.png', 24, 'plus', 'idle')
add('img/pac_addrbook_add_down.png', 24, 24, ('icon', 'plus', 'idle', None, None, 'mist'))
icon('img/pac_addrbook_edit.png', 24, 'pencil')
add('img/pac_addrbook_edit_down.png', 24, 24, ('icon', 'pencil', 'blue', None, None, 'mist'))
add('img/pac_addrbook_background.png', 8, 300, ('grad', 'white', 'mist'))
add('img/pac_addrbook_bluehighlight.png', 8, 20, ('grad', 'line', 'blue'))
add('img/pac_addrbook_header.png', 8, 28, ('grad', 'blue', 'ink'))
add('img/pac_addrbook_letter_grouping.png', 8, 18, ('grad', 'mist', 'slate'))

# wac/img/: the web console, 16 px; the status dots are the same in both consoles.
DOTS = {'black': 'ink', 'blue': 'blue', 'green': 'idle', 'orange': 'ringing', 'red': 'busy', 'yellow': 'accent'}
for word, colour in DOTS.items():
    icon('wac/img/%s_small.png monitor/images/%s_small.png' % (word, word), 12, 'dot', colour)
icon('wac/img/agent.png', 16, 'headset')
icon('wac/img/dnd.png', 16, 'dnd', 'dnd')
icon('wac/img/forward.png', 16, 'arrow', 'idle')
icon('wac/img/help.gif', 16, 'question')
icon('wac/img/important.gif', 16, 'exclaim', 'busy')
icon('wac/img/info.gif', 16, 'info')
icon('wac/img/vm.png', 16, 'voicemail')
add('wac/img/title.gif', 240, 32, ('banner', 'Web console', 'blue', 'navy'))
SPINNER = ('spinner', 'blue')
add('wac/img/ajax-loader.gif', 32, 32, SPINNER)

# monitor/images/: the monitor, 32 px.
for name, glyph, colour, badge, bc in (
        ('Agent', 'headset', 'blue', None, None), ('Alarm', 'bell', 'ringing', None, None),
        ('Alert', 'warning', 'ringing', None, None), ('Anouncement', 'megaphone', 'blue', None, None),
        ('Arrow-Down', 'arrow_down', 'blue', None, None), ('Arrow-Left', 'arrow_left', 'blue', None, None),
        ('Arrow-Right', 'arrow', 'blue', None, None), ('Arrow-Up', 'arrow_up', 'blue', None, None),
        ('arrow', 'arrow', 'slate', None, None), ('Calendar', 'calendar', 'blue', None, None),
        ('cell', 'cell', 'blue', None, None), ('Chat', 'chat', 'blue', None, None),
        ('Config', 'gear', 'blue', None, None), ('Config-Tools', 'gear', 'slate', 'pencil', 'blue'),
        ('Connected', 'link', 'idle', None, None), ('Copy', 'copy', 'blue', None, None),
        ('Cut', 'cut', 'blue', None, None), ('Defragmentation', 'blocks', 'blue', None, None),
        ('DND', 'dnd', 'dnd', None, None), ('Document', 'document', 'blue', None, None),
        ('Download', 'download', 'blue', None, None), ('Edit', 'pencil', 'blue', None, None),
        ('Find', 'magnifier', 'blue', None, None), ('Folder-Secure', 'folder', 'blue', 'lock', 'slate'),
        ('Forward', 'arrow', 'idle', None, None), ('Help', 'question', 'blue', None, None),
        ('HourGlass', 'hourglass', 'slate', None, None), ('Login', 'login', 'idle', None, None),
        ('Logout', 'door', 'busy', None, None), ('Network-Folder', 'folder', 'blue', 'globe', 'blue'),
        ('Paste', 'paste', 'blue', None, None), ('phone_gray', 'phone', 'offline', None, None),
        ('phone_green', 'phone', 'idle', None, None), ('red_arrow', 'arrow', 'busy', None, None),
        ('Redo', 'redo', 'blue', None, None), ('Refresh', 'refresh', 'blue', None, None),
        ('Rename', 'rename', 'blue', None, None), ('Save', 'disk', 'blue', None, None),
        ('status_ag', 'headset', 'idle', None, None), ('status_busy', 'phone', 'busy', None, None),
        ('status_cr', 'phone', 'ringing', None, None), ('status_dnd', 'dnd', 'dnd', None, None),
        ('Symbol-Add', 'plus', 'idle', None, None), ('Symbol-Check', 'check', 'idle', None, None),
        ('Symbol-Construction', 'cone', 'ringing', None, None), ('Symbol-Delete', 'cross', 'busy', None, None),
        ('Symbol-Error', 'cross', 'red', None, None), ('Symbol-Exclamation', 'exclaim', 'ringing', None, None),
        ('Symbol-Help', 'question', 'blue', None, None), ('Symbol-Information', 'info', 'blue', None, None),
        ('Symbol-Refresh', 'refresh', 'idle', None, None), ('Symbol-Restricted', 'restricted', 'busy', None, None),
        ('Symbol-Stop', 'stop', 'busy', None, None), ('Thumbs_down', 'thumb_down', 'busy', None, None),
        ('Thumbs_Up', 'thumb', 'idle', None, None), ('Under-construction', 'cone', 'accent', 'pencil', 'slate'),
        ('Undo', 'undo', 'blue', None, None), ('Voicemail', 'voicemail', 'blue', None, None),
        ('Web-page', 'webpage', 'blue', None, None), ('Window', 'window', 'blue', None, None),
        ('Zoom-in', 'zoom_in', 'blue', None, None), ('Zoom-out', 'zoom_out', 'blue', None, None)):
    icon('monitor/images/%s.png' % name, 32, glyph, colour, badge, bc)
icon('monitor/images/arrow.jpg', 32, 'arrow', 'slate')
icon('monitor/images/status_blank.png', 32, 'phone', 'line')
add('monitor/images/Vista-Shield.png', 32, 32, MARK)
add('monitor/images/background_left.png', 16, 120, ('piece', 'left', 'mist', 'line'))
add('monitor/images/background_right.png', 16, 120, ('piece', 'right', 'mist', 'line'))
add('monitor/images/bar_left.png', 8, 26, ('piece', 'left', 'blue', 'navy'))
add('monitor/images/bar_center.png', 8, 26, ('piece', 'fill', 'blue', 'ink'))
add('monitor/images/bar_right.png', 8, 26, ('piece', 'right', 'blue', 'navy'))
add('monitor/images/call_background.png', 8, 48, ('grad', 'white', 'line'))
add('monitor/images/extension_background_blue.png', 8, 48, ('grad', 'mist', 'blue'))
add('monitor/images/extension_background_gray.png', 8, 48, ('grad', 'white', 'offline'))
add('monitor/images/header.png', 400, 48, ('banner', 'Monitor', 'blue', 'navy'))
add('monitor/images/header.old.png', 400, 48, ('banner', 'Monitor', 'navy', 'ink'))
add('monitor/images/l11.png', 180, 60, ('banner', 'ORVA PBX', 'blue', 'navy'))
add('favicon.ico', 32, 32, MARK)

TEXTS = ('monitor/images/readme.txt', 'monitor/images/license.pdf')


def drawing_id(drawing):
    return ':'.join('-' if v is None else str(v).replace(' ', '_') for v in drawing)


# -------------------------------------------------------------------- saving
def save(name, drawing, w, h, path):
    ext = name.rsplit('.', 1)[-1]
    if drawing[0] == 'spinner':
        frames = [as_gif(f) for f in draw_spinner(w, drawing[1])]
        frames[0].save(path, 'GIF', save_all=True, append_images=frames[1:], duration=100, loop=0,
                       transparency=255, disposal=2, optimize=False)
        return
    image = draw(drawing, w, h)
    if ext == 'png':
        image.save(path, 'PNG', optimize=True)
    elif ext == 'gif':
        as_gif(image).save(path, 'GIF', transparency=255)
    elif ext == 'jpg':
        ground = Image.new('RGBA', image.size, (255, 255, 255, 255))
        Image.alpha_composite(ground, image).convert('RGB').save(path, 'JPEG', quality=90)
    elif ext == 'ico':
        image.save(path, 'ICO', sizes=[(16, 16), (32, 32)])
    else:
        raise ValueError(name)


def as_gif(image):
    # A palette of at most 255 colours and index 255 for the transparent ground.
    rgb_image = image.convert('RGB').quantize(255, method=Image.MEDIANCUT, dither=Image.NONE)
    pal = rgb_image.getpalette()[:255 * 3]
    pal += [0] * (255 * 3 - len(pal)) + [255, 0, 255]
    rgb_image.putpalette(pal)
    alpha = image.getchannel('A')
    clear = alpha.point(lambda a: 255 if a < 128 else 0)
    rgb_image.paste(255, (0, 0), clear)
    return rgb_image


def license_text(path):
    return open(path, encoding='utf-8').read().strip()


def write_readme(path, terms):
    text = ('The images of this folder, of img/ and of wac/img/ and the favicon are the Orva PBX\n'
            "project's own drawings, made by builtin/draw_images.py when the program is built.\n"
            "They are under the terms of the project's LICENSE file:\n\n" + terms + '\n')
    open(path, 'w', encoding='utf-8').write(text)


def write_pdf(path, terms):
    # One A4 page of text in the Helvetica every PDF reader has.
    lines = ["The images of the Orva PBX web pages are the project's own drawings.",
             "They are under the terms of the project's LICENSE file:", ''] + terms.splitlines()

    def escape(s):
        return s.replace('\\', '\\\\').replace('(', '\\(').replace(')', '\\)')

    body = ['BT /F1 11 Tf 14 TL 56 780 Td']
    for line in lines:
        body.append('(%s) Tj T*' % escape(line.encode('latin-1', 'replace').decode('latin-1')))
    body.append('ET')
    stream = '\n'.join(body).encode('latin-1')
    objects = [b'<< /Type /Catalog /Pages 2 0 R >>',
               b'<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
               b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R '
               b'/Resources << /Font << /F1 5 0 R >> >> >>',
               b'<< /Length %d >>\nstream\n' % len(stream) + stream + b'\nendstream',
               b'<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>']
    out = bytearray(b'%PDF-1.4\n')
    offsets = []
    for i, obj in enumerate(objects, 1):
        offsets.append(len(out))
        out += b'%d 0 obj\n' % i + obj + b'\nendobj\n'
    xref = len(out)
    out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    for offset in offsets:
        out += b'%010d 00000 n \n' % offset
    out += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
    open(path, 'wb').write(bytes(out))


def main():
    if sys.argv[1:] == ['--manifest']:
        for name, (w, h, drawing) in MANIFEST.items():
            print('%s %dx%d %s' % (name, w, h, drawing_id(drawing)))
        return 0
    out_dir, license_path = sys.argv[1:3]
    started = time.time()
    for name, (w, h, drawing) in MANIFEST.items():
        path = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        save(name, drawing, w, h, path)
    terms = license_text(license_path)
    write_readme(os.path.join(out_dir, TEXTS[0]), terms)
    write_pdf(os.path.join(out_dir, TEXTS[1]), terms)
    print('draw_images.py: %d images in %.1f s' % (len(MANIFEST), time.time() - started))
    return 0


if __name__ == '__main__':
    sys.exit(main())
