#!/usr/bin/env python3
"""Writes every picture the game loads, as PNG under assets/Sprite/.

Each picture is composed as SVG (an icon of the Game Icons or the Twemoji set, a tint, a frame, a
glow, shapes of our own) and rendered once with librsvg's rsvg-convert (Debian: librsvg2-bin).
The icons come from the subset of the two sets kept beside this script (icons/*.json, with the
sets' licences), so the pictures can be made again without the network. Run from anywhere:

    python3 tools/pictures/make_pictures.py            # writes the PNGs that differ
    python3 tools/pictures/make_pictures.py --check    # exit 1 when a file differs, is missing or stale
    python3 tools/pictures/make_pictures.py --icons-from /tmp/icons   # refresh the subset from the
        # unpacked npm packages (@iconify-json/game-icons and @iconify-json/twemoji under DIR/gi and
        # DIR/tw, each with its package/icons.json)

Adding a picture is one line in the table of its group below (see `table()`): a path under assets/
without ending, and the recipe that draws it. A sprite path the game names without a file is drawn
as a plain shape in the window and logged; tests/assets/SpriteFilesTest.cpp lists such paths.
"""
import argparse
import colorsys
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
ICONS = os.path.join(HERE, "icons")
LETTERS = "ABCDEFGHIJKL"

# ---- icon sets ----------------------------------------------------------------------------------

SETS = {"gi": "game-icons", "tw": "twemoji"}
_icons = {}
_used = set()


def load_subsets():
    for key, name in SETS.items():
        path = os.path.join(ICONS, name + ".json")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                _icons[key] = json.load(f)
        else:
            _icons[key] = {"width": 512 if key == "gi" else 36, "icons": {}}


def icon(ref):
    """(body, size of its square view box) of "gi:name" or "tw:name"."""
    key, name = ref.split(":", 1)
    _used.add(ref)
    s = _icons[key]
    if name not in s["icons"]:
        raise KeyError("icon %s is not in the subset: run with --icons-from" % ref)
    return s["icons"][name], s.get("width", 512)


def refresh_subsets(folder, refs):
    for key, name in SETS.items():
        with open(os.path.join(folder, key, "package", "icons.json"), encoding="utf-8") as f:
            full = json.load(f)
        aliases = full.get("aliases", {})
        out = {"prefix": full["prefix"], "width": full.get("width", 16), "icons": {}}
        names = sorted(r for r in refs if r.startswith(key + ":"))
        target = os.path.join(ICONS, name + ".json")
        if not names:
            if os.path.exists(target):
                os.remove(target)
            continue
        for ref in names:
            n = ref.split(":", 1)[1]
            real = n
            while real not in full["icons"] and real in aliases:
                real = aliases[real]["parent"]
            if real not in full["icons"]:
                sys.exit("no icon %s in %s" % (ref, folder))
            out["icons"][n] = full["icons"][real]["body"]
        with open(target, "w", encoding="utf-8") as f:
            json.dump(out, f, indent=0, sort_keys=True)
            f.write("\n")


# ---- colours ------------------------------------------------------------------------------------


def hexc(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v * 255)))) for v in (r, g, b))


def hsl(h, s, l):
    r, g, b = colorsys.hls_to_rgb((h % 360) / 360.0, l, s)
    return hexc(r, g, b)


def shade(col, k):
    """Lighter (k > 0, towards white) or darker (k < 0, towards black)."""
    r, g, b = (int(col[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    if k >= 0:
        r, g, b = (v + (1 - v) * k for v in (r, g, b))
    else:
        r, g, b = (v * (1 + k) for v in (r, g, b))
    return hexc(r, g, b)


# ---- SVG building blocks ------------------------------------------------------------------------


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


def lin(id_, top, bottom, x2="0", y2="1"):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (id_, x2, y2, top, bottom))


def rad(id_, inner, outer, inner_op=1.0, outer_op=0.0):
    return ('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="%s"/></radialGradient>' %
            (id_, inner, inner_op, outer, outer_op))


def place(ref, x, y, size, fill, stroke=None, stroke_w=0.0, flip=False, extra="", turn=0):
    """An icon scaled into the square (x, y, size), painted with `fill` (a colour or url(#id)),
    mirrored (`flip`) and turned clockwise by `turn` degrees about its middle."""
    body, vb = icon(ref)
    k = size / float(vb)
    rot = "rotate(%d %.2f %.2f) " % (turn, x + size / 2.0, y + size / 2.0) if turn else ""
    if flip:
        tr = rot + "translate(%.2f %.2f) scale(%.4f %.4f)" % (x + size, y, -k, k)
    else:
        tr = rot + "translate(%.2f %.2f) scale(%.4f)" % (x, y, k)
    if ref.startswith("tw:"):
        return '<g transform="%s" %s>%s</g>' % (tr, extra, body)
    paint = body.replace('fill="currentColor"', "")
    st = ""
    if stroke:
        st = ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round" paint-order="stroke"' % (stroke, stroke_w / k)
    return '<g transform="%s" fill="%s"%s %s>%s</g>' % (tr, fill, st, extra, paint)


def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, sw) if stroke else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s %s/>' % (x, y, w, h, r, fill, st, extra)


GREY = ('<filter id="grey"><feColorMatrix type="saturate" values="0"/>'
        '<feComponentTransfer><feFuncR type="linear" slope="0.6"/><feFuncG type="linear" slope="0.6"/>'
        '<feFuncB type="linear" slope="0.6"/></feComponentTransfer></filter>')

# ---- recipes ------------------------------------------------------------------------------------
# Each returns (width, height, svg text).


def tinted_icon(ref, col, size=80, pad=6, outline="#140E1E", flip=False, turn=0):
    """An icon alone on a clear ground, lit from above in its colour, with a dark outline that
    keeps it readable on any panel (items, potions, stones, books)."""
    defs = lin("g", shade(col, 0.45), shade(col, -0.35))
    inner = size - 2 * pad
    # no soft shadow: see-through pixels are what a software frame pays for most
    body = place(ref, pad, pad, inner, "url(#g)", stroke=outline, stroke_w=size / 26.0, flip=flip, turn=turn)
    return size, size, svg(size, size, body, defs)


def book(col, emblem, size=80):
    defs = lin("g", shade(col, 0.35), shade(col, -0.4))
    body = place("gi:book-cover", 6, 6, size - 12, "url(#g)", stroke="#140E1E", stroke_w=3)
    body += place(emblem, size * 0.33, size * 0.3, size * 0.36, "#FFF3C4", stroke="#140E1E", stroke_w=1.5)
    return size, size, svg(size, size, body, defs)


def badge(ref, col, size=72, fg="#FFFFFF", corner=14, ring="#F2E3B3", sub=None):
    """A skill picture: a rounded tile in the skill's colour, the icon in light on it."""
    defs = lin("bg", shade(col, 0.15), shade(col, -0.55)) + rad("glow", "#FFFFFF", "#FFFFFF", 0.35, 0)
    body = rrect(2, 2, size - 4, size - 4, corner, "url(#bg)", ring, 3)
    body += '<circle cx="%s" cy="%s" r="%s" fill="url(#glow)"/>' % (size / 2, size * 0.45, size * 0.42)
    body += place(ref, size * 0.14, size * 0.14, size * 0.72, fg, stroke=shade(col, -0.7), stroke_w=2.2)
    if sub:
        body += sub
    return size, size, svg(size, size, body, defs)


def arrows(n, up, size):
    """Little arrows in a mark's corner: up in green, down in red."""
    col = "#7CFF6B" if up else "#FF5A4E"
    out = ""
    for i in range(n):
        x = size * 0.62 + i * size * 0.12 - (n - 1) * size * 0.06
        y0, y1 = (size * 0.95, size * 0.62) if up else (size * 0.62, size * 0.95)
        out += ('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s" stroke="#101010" stroke-width="1.2"/>' %
                (x - size * 0.09, y0, x, y1, x + size * 0.09, y0, col))
    return out


def mark(ref, col, n=0, up=True, size=48):
    """A status mark: a round token with its icon and, for raised or lowered values, arrows."""
    defs = lin("bg", shade(col, 0.2), shade(col, -0.5))
    body = '<circle cx="%s" cy="%s" r="%s" fill="url(#bg)" stroke="#F6EED8" stroke-width="2.5"/>' % (
        size / 2, size / 2, size / 2 - 2)
    body += place(ref, size * 0.17, size * 0.14, size * 0.66, "#FFFFFF", stroke="#1A1020", stroke_w=1.6)
    if n:
        body += arrows(n, up, size)
    return size, size, svg(size, size, body, defs)


def panel(w, h, r, fill="#FFFFFF", stroke="#C8C8C8", sw=4, shine=True):
    """A panel drawn light so that the scene's colour gives its hue."""
    defs = lin("sh", "#FFFFFF", "#D6D6D6")
    body = rrect(sw / 2, sw / 2, w - sw, h - sw, r, "url(#sh)" if shine else fill, stroke, sw)
    return w, h, svg(w, h, body, defs)


def ui_icon(ref, col, size=96, round_=True, fg="#FFFFFF", flip=False, turn=0):
    """A button drawn as a picture: a round or rounded plate with its icon."""
    defs = lin("bg", shade(col, 0.2), shade(col, -0.45))
    if round_:
        body = '<circle cx="%s" cy="%s" r="%s" fill="url(#bg)" stroke="#F6EED8" stroke-width="4"/>' % (
            size / 2, size / 2, size / 2 - 3)
    else:
        body = rrect(3, 3, size - 6, size - 6, size * 0.18, "url(#bg)", "#F6EED8", 4)
    body += place(ref, size * 0.2, size * 0.2, size * 0.6, fg, stroke="#1A1020", stroke_w=2.5, flip=flip, turn=turn)
    return size, size, svg(size, size, body, defs)


def slot_picture(ref, size=128):
    """An empty equipment slot: a light plate with the kind's outline, tinted by the scene."""
    defs = lin("sh", "#FFFFFF", "#D8D8D8")
    body = rrect(3, 3, size - 6, size - 6, 18, "url(#sh)", "#9A9A9A", 4)
    body += place(ref, size * 0.2, size * 0.2, size * 0.6, "#FFFFFF", extra='opacity="0.0"')
    body += place(ref, size * 0.2, size * 0.2, size * 0.6, "#8A8A8A", extra='opacity="0.55"')
    return size, size, svg(size, size, body, defs)


def glow(size=96, col="#FFFFFF"):
    defs = rad("gl", col, col, 0.95, 0.0)
    body = '<circle cx="%s" cy="%s" r="%s" fill="url(#gl)"/>' % (size / 2, size / 2, size / 2)
    return size, size, svg(size, size, body, defs)


# ---- princesses ---------------------------------------------------------------------------------
# Hair, dress and eyes per letter; each class holds her own weapon. Skins change the dress and add
# a piece of their own, so the variants read at a glance.

PRINCESS = {
    #      hair       dress      eyes       style      weapon
    "A": ("#F4C542", "#C8283C", "#3A6FD8", "long", "gi:broadsword"),
    "B": ("#C9D3E0", "#2F62C8", "#5A3A9A", "bob", "gi:pointy-sword"),
    "C": ("#8A5330", "#3E9A48", "#2E7A3A", "ponytail", "gi:winchester-rifle"),
    "D": ("#F2F2F8", "#4B2A6E", "#C82848", "long", "gi:scythe"),
    "E": ("#D8402A", "#E8842A", "#8A4A1A", "twin", "gi:battle-axe"),
    "F": ("#F08CB8", "#E85C9A", "#C83A7A", "short", "gi:warhammer"),
    "G": ("#27406E", "#3C8C96", "#2A5C8A", "braid", "gi:checked-shield"),
    "H": ("#B49AE8", "#7A3AC8", "#6A2AB8", "long", "gi:wizard-staff"),
    "I": ("#F8E08A", "#F4F0E4", "#D8A83A", "wavy", "gi:fairy-wand"),
    "J": ("#24202A", "#A01E32", "#B8202A", "ponytail", "gi:crossed-swords"),
    "K": ("#F09A3A", "#27366E", "#3A8AD8", "twin", "gi:crossed-pistols"),
    "L": ("#5EAA5A", "#E8C64A", "#3A8A3A", "short", "gi:barbed-spear"),
}
SKIN_DRESS = {1: 150, 2: 215}  # hue turn of the dress for skins 1 and 2


def skins(letter):
    out = [0]
    if letter <= "H":
        out.append(1)
    if letter <= "K":
        out.append(2)
    return out


def turn(col, deg, light=0.0):
    r, g, b = (int(col[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    return hsl(h * 360 + deg, max(0.45, s), min(0.8, max(0.25, l + light)))


def face_parts(face, eyes, cx, cy, u):
    """Eyes, brows and mouth of a face centred at (cx, cy), u = head radius."""
    ex, ey, er = u * 0.36, cy + u * 0.05, u * 0.17
    out = ""
    for side in (-1, 1):
        x = cx + side * ex
        if face == "Happy":
            out += ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" stroke="#2A1A2A" stroke-width="%.1f" fill="none" '
                    'stroke-linecap="round"/>' % (x - er, ey + er * 0.3, x, ey - er * 1.1, x + er, ey + er * 0.3, u * 0.07))
        else:
            ry = er * (0.55 if face in ("Angry", "Skill") else 1.15)
            out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#FFFFFF"/>' % (x, ey, er * 0.95, ry)
            out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (x, ey + ry * 0.1, er * 0.7, ry * 0.85, eyes)
            out += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFFFF"/>' % (x - er * 0.25, ey - ry * 0.35, er * 0.22)
        # brows
        by = ey - er * 1.7
        if face in ("Angry", "Skill"):
            a, b = (by - u * 0.08, by + u * 0.06) if side < 0 else (by + u * 0.06, by - u * 0.08)
        elif face == "Sad":
            a, b = (by + u * 0.06, by - u * 0.06) if side < 0 else (by - u * 0.06, by + u * 0.06)
        else:
            a = b = by
        out += ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#3A2430" stroke-width="%.1f" '
                'stroke-linecap="round"/>' % (x - er, a, x + er, b, u * 0.055))
    my = cy + u * 0.48
    if face in ("Happy", "Skill"):
        out += ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Z" fill="#9A2A3A"/>' %
                (cx - u * 0.2, my - u * 0.04, cx, my + u * 0.22, cx + u * 0.2, my - u * 0.04))
    elif face == "Sad":
        out += ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" stroke="#7A2A3A" stroke-width="%.1f" fill="none" '
                'stroke-linecap="round"/>' % (cx - u * 0.13, my + u * 0.06, cx, my - u * 0.06, cx + u * 0.13, my + u * 0.06, u * 0.05))
    elif face == "Angry":
        out += ('<path d="M%.1f %.1f L%.1f %.1f" stroke="#7A2A3A" stroke-width="%.1f" stroke-linecap="round"/>' %
                (cx - u * 0.14, my + u * 0.03, cx + u * 0.14, my - u * 0.01, u * 0.06))
    else:
        out += ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" stroke="#9A3A4A" stroke-width="%.1f" fill="none" '
                'stroke-linecap="round"/>' % (cx - u * 0.12, my, cx, my + u * 0.09, cx + u * 0.12, my, u * 0.05))
    if face in ("Shy", "Happy"):
        for side in (-1, 1):
            out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#FF7A8A" opacity="%s"/>' % (
                cx + side * u * 0.55, cy + u * 0.33, u * 0.16, u * 0.08, "0.75" if face == "Shy" else "0.4")
    return out


def princess_figure(letter, skin, face, w, h, cx, cy, u):
    """Head and shoulders of a princess, head radius u centred at (cx, cy)."""
    hair, dress, eyes, style, weapon = PRINCESS[letter]
    if skin:
        dress = turn(dress, SKIN_DRESS[skin], 0.05 if skin == 1 else -0.05)
    hd = shade(hair, -0.3)
    out = ""
    # hair behind the head
    if style in ("long", "wavy"):
        out += '<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Z" fill="%s"/>' % (
            cx - u * 1.05, cy, cx - u * 1.3, cy + u * 2.2, cx - u * 0.9, cy + u * 2.6, cx + u * 0.9, cy + u * 2.6,
            cx + u * 1.3, cy + u * 2.2, cx + u * 1.05, cy, hd)
    elif style == "twin":
        for side in (-1, 1):
            out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (
                cx + side * u * 1.25, cy + u * 0.9, u * 0.38, u * 1.1, hd)
    elif style == "ponytail":
        out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" transform="rotate(-20 %.1f %.1f)"/>' % (
            cx + u * 1.05, cy + u * 0.5, u * 0.4, u * 1.2, hd, cx + u * 1.05, cy + u * 0.5)
    elif style == "braid":
        for i in range(4):
            out += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
                cx - u * 0.95, cy + u * (0.5 + i * 0.42), u * 0.26, hd, shade(hd, -0.3), u * 0.04)
    # neck, shoulders and dress
    out += rrect(cx - u * 0.22, cy + u * 0.7, u * 0.44, u * 0.6, u * 0.1, "#F6D3BC")
    dl = shade(dress, 0.25)
    out += ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Z" fill="%s" stroke="%s" '
            'stroke-width="%.1f"/>' % (cx - u * 1.5, h + 2, cx - u * 1.5, cy + u * 1.25, cx - u * 0.2, cy + u * 1.15,
                                       cx + u * 0.2, cy + u * 1.15, cx + u * 1.5, cy + u * 1.25, cx + u * 1.5, h + 2,
                                       dress, shade(dress, -0.45), u * 0.05))
    out += ('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s"/>' %
            (cx - u * 0.45, cy + u * 1.18, cx, cy + u * 1.75, cx + u * 0.45, cy + u * 1.18, dl))
    if skin == 1:  # a ribbon at the collar
        out += ('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="#FFE45A" '
                'stroke="#5A4010" stroke-width="%.1f"/>' % (cx, cy + u * 1.3, cx - u * 0.4, cy + u * 1.1,
                                                          cx - u * 0.4, cy + u * 1.5, cx, cy + u * 1.3,
                                                          cx + u * 0.4, cy + u * 1.1, cx + u * 0.4, cy + u * 1.5, u * 0.04))
    # her class's weapon held at her shoulder, large enough to tell the classes apart
    out += place(weapon, cx + u * 0.22, cy - u * 0.05, u * 1.8, "#E4E8F0", stroke="#23232E", stroke_w=u * 0.08)
    # head
    out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#FBE0CC" stroke="#C89A84" stroke-width="%.1f"/>' % (
        cx, cy + u * 0.05, u * 0.92, u, u * 0.03)
    # fringe
    out += ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" '
            'fill="%s"/>' % (cx - u * 1.0, cy + u * 0.2, cx - u * 1.05, cy - u * 1.15, cx, cy - u * 1.1,
                             cx + u * 1.05, cy - u * 1.15, cx + u * 1.0, cy + u * 0.2, cx + u * 0.6, cy - u * 0.55,
                             cx + u * 0.1, cy - u * 0.35, cx - u * 0.5, cy - u * 0.6, cx - u * 1.0, cy + u * 0.2, hair))
    if style == "bob" or style == "short":
        for side in (-1, 1):
            out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (
                cx + side * u * 0.9, cy + u * (0.35 if style == "bob" else 0.05), u * 0.25, u * (0.6 if style == "bob" else 0.4), hair)
    out += face_parts(face, eyes, cx, cy, u)
    # crown, or a hat for skin 2
    if skin == 2:
        out += ('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s" stroke="#1A1020" stroke-width="%.1f"/>' %
                (cx - u * 0.95, cy - u * 0.75, cx + u * 0.1, cy - u * 2.0, cx + u * 0.95, cy - u * 0.75,
                 shade(dress, -0.2), u * 0.05))
        out += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFE45A"/>' % (cx + u * 0.1, cy - u * 2.0, u * 0.15)
    else:
        out += ('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="#FFD23A" '
                'stroke="#7A5410" stroke-width="%.1f"/>' %
                (cx - u * 0.45, cy - u * 0.85, cx - u * 0.5, cy - u * 1.35, cx - u * 0.22, cy - u * 1.08, cx, cy - u * 1.5,
                 cx + u * 0.22, cy - u * 1.08, cx + u * 0.5, cy - u * 1.35, cx + u * 0.45, cy - u * 0.85, u * 0.04))
    return out


def token(letter, skin=0, off=False, size=128):
    """The small picture (formation token, tag panel, result row): her head on a round plate."""
    hair, dress, _, _, _ = PRINCESS[letter]
    if skin:
        dress = turn(dress, SKIN_DRESS[skin])
    defs = rad("bg", shade(dress, 0.55), shade(dress, -0.3), 1, 1) + GREY
    body = '<circle cx="%s" cy="%s" r="%s" fill="url(#bg)" stroke="#F6EED8" stroke-width="4"/>' % (
        size / 2, size / 2, size / 2 - 3)
    fig = princess_figure(letter, skin, "Basic", size, size, size * 0.5, size * 0.5, size * 0.23)
    clip = '<clipPath id="c"><circle cx="%s" cy="%s" r="%s"/></clipPath>' % (size / 2, size / 2, size / 2 - 5)
    body += '<g clip-path="url(#c)">%s</g>' % fig
    if off:
        body = '<g filter="url(#grey)">%s</g>' % body
    return size, size, svg(size, size, body, defs + clip)


def portrait(letter, face, w=300, h=400):
    """The large picture (talks, the loading screen, the doll, the skill cut-in)."""
    hair, dress, _, _, _ = PRINCESS[letter]
    body = princess_figure(letter, 0, "Skill" if face == "Skill" else ("Basic" if face == "Idle" else face),
                           w, h, w * 0.5, h * 0.36, w * 0.24)
    defs = ""
    if face == "Skill":
        defs = rad("fx", shade(dress, 0.6), dress, 0.9, 0)
        body = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#fx)"/>' % (w / 2, h * 0.45, w * 0.5, h * 0.5) + body
    return w, h, svg(w, h, body, defs)


# ---- enemies ------------------------------------------------------------------------------------
# Kind by name: the silhouette. Family by code: its colour (the first chapter's minions warm, the
# second's cool, each boss its own hue, bosses with a crown of light).

ENEMY_KIND = [
    ("Slime", "gi:slime"), ("Bat", "gi:bat"), ("Sprite", "gi:fairy"), ("Goblin", "gi:goblin-head"),
    ("Rat", "gi:rat"), ("Imp", "gi:imp"), ("Beetle", "gi:flying-beetle"), ("Toad", "gi:frog"),
    ("Moth", "gi:butterfly"), ("Guard", "gi:turtle-shell"), ("Wolf", "gi:wolf-head"), ("Owl", "gi:owl"),
    ("Hare", "gi:rabbit"), ("Knight", "gi:black-knight-helm"), ("Hound", "gi:hound"), ("Witch", "gi:witch-face"),
    ("Golem", "gi:rock-golem"), ("Kite", "gi:eagle-emblem"), ("Monk", "gi:monk-face"), ("Ram", "gi:ram"),
    ("Ogre", "gi:ogre"), ("Wisp", "gi:spark-spirit"), ("Lancer", "gi:spartan-helmet"), ("Bard", "gi:lyre"),
    ("Drake", "gi:spiked-dragon-head"), ("Crow", "gi:raven"), ("Turtle", "gi:turtle"),
    ("Serpent", "gi:sea-serpent"), ("Oracle", "gi:crystal-ball"), ("Sentinel", "gi:robot-golem"),
    ("Reaver", "gi:scorpion"), ("Stalker", "gi:hooded-assassin"), ("Gremlin", "gi:gear-hammer"),
    ("Dancer", "gi:fire-dash"), ("Puppet", "gi:puppet"), ("Mound", "gi:mushrooms"), ("Twin", "gi:shadow-follower"),
    ("Warden", "gi:tentacles-skull"), ("Queen", "gi:slime"), ("Chief", "gi:goblin-head"),
    ("Tyrant", "gi:scarab-beetle"), ("Baron", "gi:black-knight-helm"), ("Matriarch", "gi:witch-face"),
    ("Colossus", "gi:rock-golem"), ("Regent", "gi:eagle-emblem"), ("Warlord", "gi:ogre"),
    ("Sovereign", "gi:raven"), ("Dragon", "gi:dragon-head"), ("Leviathan", "gi:sea-dragon"),
    ("Stars", "gi:crystal-ball"), ("Titan", "gi:robot-golem"), ("Emperor", "gi:scorpion"),
    ("Empress", "gi:hooded-assassin"), ("King", "gi:gear-hammer"), ("Master", "gi:puppet"),
    ("Lord", "gi:shadow-follower"),
]
# Some bosses share a word with a minion: the boss row wins for these names.
ENEMY_NAME_KIND = {"Flame Empress": "gi:fire-dash", "Abyss Sovereign": "gi:tentacles-skull",
                   "Void Empress": "gi:hooded-assassin", "Crow Sovereign": "gi:raven"}


def enemies():
    tree = ET.parse(os.path.join(ASSETS, "XML", "Enemy.xml"))
    out = []
    for e in tree.getroot():
        code, name = e.get("Code"), e.get("Name")
        ref = ENEMY_NAME_KIND.get(name)
        if not ref:
            for word, r in ENEMY_KIND:
                if word in name.split():
                    ref = r
                    break
        if not ref:
            sys.exit("no silhouette for enemy %s (%s): add its word to ENEMY_KIND" % (code, name))
        out.append((code, name, ref))
    return out


def enemy_size(code):
    """The picture's size in pixels: the template's touch area at 100 pixels a world unit."""
    text = open(os.path.join(ASSETS, "Prefab", "Enemy", "Enemy_%s.xml" % code), encoding="utf-8").read()
    m = re.search(r'type="TouchArea"[^>]*size="([0-9.]+) ([0-9.]+)', text)
    w, h = (float(m.group(1)), float(m.group(2))) if m else (1.7, 2.4)
    return int(round(w * 100)), int(round(h * 100))


def enemy(code, ref, index):
    w, h = enemy_size(code)
    boss = code.startswith("Boss")
    if boss:
        hue = (index * 47 + 10) % 360
    elif index < 19:
        hue = 10 + index * 4  # warm families: first chapter's dungeons
    else:
        hue = 150 + (index - 19) * 6  # cool families
    col = hsl(hue, 0.62, 0.5)
    s = min(w, h * 0.9)
    x, y = (w - s) / 2, h - s - h * 0.04
    defs = lin("g", shade(col, 0.4), shade(col, -0.45)) + rad("sh", "#000000", "#000000", 0.45, 0)
    body = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#000000" opacity="0.3"/>' % (w / 2, h - h * 0.04, s * 0.34, h * 0.03)
    if boss:
        # a crown of light: a solid ring behind, cheap to draw (no see-through area)
        body += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
            w / 2, y + s / 2, s * 0.47, shade(col, 0.55), max(3.0, s / 40.0))
    # the set's pictures face right; enemies stand on the right and the template flips them to
    # face the princesses, so draw them facing right
    body += place(ref, x, y, s, "url(#g)", stroke="#120A18", stroke_w=max(3.0, s / 45.0))
    # eyes that glow, so even dark shapes read as a creature
    return w, h, svg(w, h, body, defs)


# ---- backgrounds --------------------------------------------------------------------------------
# A scene: banded sky, far hills, a row of silhouettes of the place, the ground. Battle backgrounds
# are drawn at 50 pixels a world unit on objects scaled by 2; the others at 100.

THEMES = {
    #            sky top    sky low    far        near       ground     sun      silhouettes
    "A": ("#6FB7E8", "#CDEBF5", "#7FAF6A", "#4E8A46", "#3C6E34", "sun", ["gi:pine-tree", "gi:oak", "gi:pine-tree"]),
    "B": ("#2E2A3E", "#5C5670", "#4A4458", "#36303F", "#2A2530", "", ["gi:cave-entrance", "gi:stone-pile", "gi:crystal-growth"]),
    "C": ("#8FCB8A", "#E4F2C8", "#5E9A4E", "#3F7A3A", "#2E5E2A", "sun", ["gi:oak", "gi:mushrooms", "gi:oak"]),
    "D": ("#8A6E9A", "#D8B8C8", "#6E5A6A", "#4E4050", "#3A3040", "moon", ["gi:castle-ruins", "gi:stone-tower", "gi:castle-ruins"]),
    "E": ("#5E7A6A", "#A8C0A0", "#4A6A50", "#34503A", "#283E2C", "", ["gi:swamp", "gi:grass-mushroom", "gi:swamp"]),
    "F": ("#3A1A1A", "#C8582A", "#6A2A1E", "#4A1E18", "#2E1410", "sun", ["gi:volcano", "gi:stone-pile", "gi:volcano"]),
    "G": ("#4E6A9A", "#B8C8E0", "#6A7A9A", "#4A5A7A", "#3A4660", "", ["gi:mountains", "gi:lightning-tree", "gi:mountains"]),
    "H": ("#5A3A3A", "#B88A6A", "#6A4A3A", "#4A3428", "#34241C", "sun", ["gi:goblin-camp", "gi:campfire", "gi:spiked-fence"]),
    "I": ("#1E1A2E", "#4A3A5E", "#2E2640", "#221C30", "#181424", "moon", ["gi:tombstone", "gi:evil-tree", "gi:tombstone"]),
    "J": ("#9ADCE8", "#F0FAFA", "#BCD8E8", "#8AB0C8", "#E8F2F8", "sun", ["gi:iceberg", "gi:pine-tree", "gi:iceberg"]),
    "K": ("#E8B86A", "#FAE8B8", "#D8A860", "#B8884A", "#9A6E3A", "sun", ["gi:egyptian-pyramids", "gi:cactus", "gi:egyptian-pyramids"]),
    "L": ("#1A3A6A", "#3A7AB8", "#1E4E7A", "#163A5E", "#0E2A44", "", ["gi:coral", "gi:waves", "gi:coral"]),
    "M": ("#141A3A", "#3A3A7A", "#262A5A", "#1C2046", "#121636", "moon", ["gi:ringed-planet", "gi:crystal-growth", "gi:stone-tower"]),
    "N": ("#6A5A4A", "#C8B898", "#7A6A5A", "#5A4C40", "#42382E", "", ["gi:anvil", "gi:cog", "gi:clockwork"]),
    "O": ("#2A0E1E", "#8A2A3A", "#4A1A2A", "#34121E", "#220A14", "moon", ["gi:evil-tower", "gi:spiked-fence", "gi:evil-tower"]),
    "P": ("#3A2A5A", "#9A7AC8", "#5A4A7A", "#42365E", "#2E2644", "moon", ["gi:crystal-growth", "gi:magic-portal", "gi:crystal-growth"]),
    "Q": ("#2E3A1E", "#7A8A4A", "#4A5A2E", "#364222", "#263018", "", ["gi:mushrooms", "gi:spider-web", "gi:mushrooms"]),
    "R": ("#0E0E1A", "#2A2A4A", "#1A1A2E", "#121222", "#0A0A16", "moon", ["gi:portal", "gi:tentacles-skull", "gi:portal"]),
    "S": ("#101018", "#3A1E3E", "#22162A", "#180E1E", "#100A14", "moon", ["gi:dungeon-gate", "gi:torch", "gi:dungeon-gate"]),
    "Arena": ("#6AA8E0", "#E8D8B0", "#B89A6A", "#8A6E4A", "#A8885A", "sun", ["gi:stone-tower", "gi:knight-banner", "gi:stone-tower"]),
    "Landscape": ("#5EA8E8", "#D8F0F8", "#8AC878", "#5E9A50", "#4A8040", "sun", ["gi:windmill", "gi:oak", "gi:hills"]),
    "Village": ("#F0A870", "#FAE0B0", "#B8885A", "#8A6040", "#6E4A30", "sun", ["gi:house", "gi:well", "gi:village"]),
    "Lobby": ("#3A2E4E", "#8A6A7A", "#5A4A5A", "#4A3A44", "#5E4636", "", ["gi:bookshelf", "gi:fireplace", "gi:bookshelf"]),
    "Title": ("#2A3A7A", "#E8A8B8", "#4A4A7A", "#32325E", "#24244A", "moon", ["gi:elven-castle", "gi:pine-tree", "gi:stone-tower"]),
    "Loading": ("#1E1822", "#4A3A4E", "#2E2432", "#241C28", "#191417", "moon", ["gi:elven-castle", "gi:pine-tree", "gi:stone-tower"]),
    "Wall": ("#4A3A34", "#6A5448", "#5A463C", "#4A3A32", "#3A2C26", "", ["gi:torch", "gi:stone-wall", "gi:torch"]),
}


def scene_bg(theme, w, h, ground=0.72, bands=6):
    top, low, far, near, gnd, sky_body, sil = THEMES[theme]
    body = ""
    # the sky in flat bands (flat colour keeps the file small and reads as painted)
    for i in range(bands):
        t = i / float(bands - 1)
        r1, g1, b1 = (int(top[k:k + 2], 16) for k in (1, 3, 5))
        r2, g2, b2 = (int(low[k:k + 2], 16) for k in (1, 3, 5))
        col = "#%02X%02X%02X" % (round(r1 + (r2 - r1) * t), round(g1 + (g2 - g1) * t), round(b1 + (b2 - b1) * t))
        y0 = h * ground * i / bands
        body += '<rect x="0" y="%.0f" width="%d" height="%.0f" fill="%s"/>' % (y0, w, h * ground / bands + 2, col)
    if sky_body == "sun":
        body += '<circle cx="%.0f" cy="%.0f" r="%.0f" fill="#FFF4C8" opacity="0.9"/>' % (w * 0.78, h * 0.16, h * 0.07)
    elif sky_body == "moon":
        body += '<circle cx="%.0f" cy="%.0f" r="%.0f" fill="#F4F0DC" opacity="0.9"/>' % (w * 0.2, h * 0.14, h * 0.055)
        for i in range(14):
            x = (i * 0.137 + 0.05) % 1.0
            y = ((i * 0.311) % 0.5) * ground
            body += '<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#FFFFFF" opacity="0.7"/>' % (w * x, h * y, h * 0.004)
    # far hills: a wave along the horizon
    gy = h * ground
    pts = []
    n = 16
    for i in range(n + 1):
        x = w * i / n
        y = gy - h * (0.1 + 0.06 * math.sin(i * 1.7) + 0.04 * math.sin(i * 0.6 + 1))
        pts.append("%.0f %.0f" % (x, y))
    body += '<path d="M0 %.0f L%s L%d %.0f Z" fill="%s"/>' % (gy, " L".join(pts), w, gy, far)
    # silhouettes of the place, along the ground
    count = max(3, int(w / (h * 0.35)))
    for i in range(count):
        ref = sil[i % len(sil)]
        s = h * (0.22 + 0.08 * ((i * 7) % 3) / 2.0)
        x = w * (i + 0.5) / count - s / 2 + ((i * 37) % 11 - 5) * h * 0.01
        body += place(ref, x, gy - s * 0.96, s, near)
    body += '<rect x="0" y="%.0f" width="%d" height="%.0f" fill="%s"/>' % (gy, w, h - gy, gnd)
    body += '<rect x="0" y="%.0f" width="%d" height="%.0f" fill="%s"/>' % (gy, w, h * 0.012, shade(gnd, 0.18))
    return w, h, svg(w, h, body)


def map_backdrop(chapter, w=960, h=540):
    """The map page: parchment or night sea, a dotted road."""
    paper, ink = ("#E8D6A8", "#8A6A3A") if chapter == 1 else ("#2A3A5E", "#9AB0D8")
    body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, paper)
    body += '<rect x="12" y="12" width="%d" height="%d" rx="18" fill="none" stroke="%s" stroke-width="6"/>' % (w - 24, h - 24, ink)
    for i in range(60):
        t = i / 59.0
        x = w * (0.08 + 0.84 * t)
        y = h * (0.5 + 0.28 * math.sin(t * 6.3))
        body += '<circle cx="%.0f" cy="%.0f" r="4" fill="%s" opacity="0.7"/>' % (x, y, ink)
    body += place("gi:compass", w - 130, h - 130, 100, ink, extra='opacity="0.5"')
    return w, h, svg(w, h, body)


# ---- the table ----------------------------------------------------------------------------------

ITEM_ICON = {
    "Helmet": "gi:crested-helmet", "Armor": "gi:breastplate", "Belt": "gi:belt", "Coat": "gi:cloak",
    "Gloves": "gi:gauntlet", "Necklace": "gi:gem-pendant", "Ring": "gi:diamond-ring", "Shoes": "gi:leather-boot",
    "GreatSword": "gi:broadsword", "SniperGun": "gi:winchester-rifle", "Sword": "gi:pointy-sword",
    "Shield": "gi:checked-shield", "Scythe": "gi:scythe", "Axe": "gi:battle-axe", "Hammer": "gi:warhammer",
    "Staff": "gi:wizard-staff", "Spear": "gi:barbed-spear", "Material": "gi:floating-crystal",
}
BOOK_EMBLEM = {
    "BigSword": "gi:broadsword", "Sword": "gi:pointy-sword", "Sniper": "gi:winchester-rifle", "Scythe": "gi:scythe",
    "Axe": "gi:battle-axe", "Hammer": "gi:warhammer", "Shield": "gi:checked-shield", "Staff": "gi:wizard-staff",
    "WhiteMagic": "gi:fairy-wand", "DoubleSword": "gi:crossed-swords", "DoubleGun": "gi:crossed-pistols",
    "Lancer": "gi:barbed-spear",
}
GRADE_LIGHT = {"Normal": 0.0, "Magic": 0.05, "Rare": 0.1, "Epic": 0.12, "Legend": 0.15, "Artifact": 0.18}


def set_colour(set_no, grade):
    # the golden angle spreads the 46 sets' hues so neighbours differ
    return hsl(set_no * 137.508, 0.55 + GRADE_LIGHT.get(grade, 0) * 1.5, 0.52 + GRADE_LIGHT.get(grade, 0) * 0.4)


def catalogue_rows():
    rows = {}
    for lang in ("KO", "EN", "JP", "CH1", "CH2"):
        path = os.path.join(ASSETS, "XML", "Item_%s.xml" % lang)
        for e in ET.parse(path).getroot():
            rows[(e.get("Type1"), e.get("Code"))] = (int(e.get("SetNo") or 0), e.get("Class"))
    return rows


# Skill pictures by name: (icon, colour). The princess's action buttons and her skill window show them.
SKILL = {
    "Skill_164": ("gi:sword-wound", "#B8343A"), "Skill_162": ("gi:shouting", "#C8782A"),
    "Skill_104": ("gi:spinning-sword", "#B8343A"), "Skill_035": ("gi:ground-sprout", "#8A5A2A"),
    "Skill_121": ("gi:enrage", "#A01E2E"), "Skill_034": ("gi:sword-clash", "#3A6AC8"),
    "Skill_046": ("gi:triple-scratches", "#3A5AB8"), "Skill_156": ("gi:sprint", "#3A9AC8"),
    "Skill_085": ("gi:sword-spin", "#2A4A9A"), "Skill_154": ("gi:crosshair", "#3E8A48"),
    "Skill_020": ("gi:healing", "#3AA86A"), "Skill_153": ("gi:on-target", "#C89A2A"),
    "Skill_161": ("gi:arrow-cluster", "#3E7A48"), "Skill_029": ("gi:supersonic-bullet", "#2E6A3A"),
    "Skill_140": ("gi:evil-eyes", "#5A2A7A"), "Skill_049": ("gi:crescent-blade", "#4A2A6E"),
    "Skill_039": ("gi:soul-vessel", "#6A2A8A"), "Skill_163": ("gi:grim-reaper", "#2E1A3E"),
    "Skill_044": ("gi:screaming", "#C8582A"), "Skill_069": ("gi:thrown-daggers", "#C8742A"),
    "DEFUP": ("gi:vampire-dracula", "#9A1E2A"), "Skill_081": ("gi:edge-crack", "#8A3A1A"),
    "Skill_053": ("gi:earth-crack", "#9A6A3A"), "Skill_134": ("gi:hammer-drop", "#C84A8A"),
    "Skill_165": ("gi:shield-disabled", "#8A3A6A"), "Skill_100": ("gi:falling-rocks", "#A83A6A"),
    "DefenceStart": ("gi:shield-reflect", "#2A7AA8"), "DefenceEnd": ("gi:shield-disabled", "#A86A2A"),
    "Skill_096": ("gi:shield-bash", "#2A8A96"), "Skill_034_2": ("gi:stone-wall", "#3A6A7A"),
    "Skill_098": ("gi:castle", "#2A5A6A"), "Skill_144": ("gi:ice-spear", "#3A8AC8"),
    "Skill_102": ("gi:fire-ray", "#C8302A"), "Skill_126": ("gi:magic-swirl", "#7A3AC8"),
    "Skill_048": ("gi:blood", "#A01E2E"), "Skill_097": ("gi:smoke-bomb", "#6A6A7A"),
    "Skill_070": ("gi:electrical-crescent", "#C8A82A"), "Skill_042": ("gi:poison-gas", "#A8A82A"),
    "Skill_018": ("gi:health-normal", "#3AA86A"), "Skill_172": ("gi:ninja-heroic-stance", "#3A2A4A"),
    "Skill_155": ("gi:whirlwind", "#8A1E32"), "Skill_045": ("gi:sword-array", "#A01E32"),
    "Skill_015": ("gi:bleeding-wound", "#7A0E1E"), "Skill_092": ("gi:bullets", "#27366E"),
    "Skill_076": ("gi:revolver", "#3A4A8A"), "Skill_171": ("gi:reload-gun-barrel", "#4A5A8A"),
    "Skill_173": ("gi:targeted", "#C83A3A"), "Skill_212": ("gi:spear-hook", "#B8962A"),
    "Skill_213": ("gi:drill", "#A8862A"), "HurtBy": ("gi:aura", "#C8A82A"),
}
# The value symbols beside an item's number.
VALUE_SYMBOL = {"ATK": ("gi:crossed-swords", "#C83A3A"), "DEF": ("gi:checked-shield", "#3A7AC8")}

MARKS = {
    "ATKUp": ("gi:sword-wound", "#B83A3A", 1, True), "ATKUp2": ("gi:sword-wound", "#B83A3A", 2, True),
    "ATKUp3": ("gi:sword-wound", "#B83A3A", 3, True), "ATKDown": ("gi:sword-wound", "#6A4A4A", 1, False),
    "DEFUp": ("gi:checked-shield", "#3A6AB8", 1, True), "DEFDown": ("gi:cracked-shield", "#4A5A6A", 1, False),
    "DEFDown2": ("gi:cracked-shield", "#4A5A6A", 2, False), "CriticalUp": ("gi:on-target", "#C89A2A", 1, True),
    "CriticalUp2": ("gi:on-target", "#C89A2A", 2, True), "Concentration": ("gi:meditation", "#7A4AC8", 1, True),
    "Concentration2": ("gi:meditation", "#7A4AC8", 2, True), "PhygicsDamageUp": ("gi:fist", "#C8582A", 1, True),
    "PhygicsDefenceUp": ("gi:armor-vest", "#3A8A96", 1, True), "Bleeding": ("gi:bleeding-wound", "#9A0E1E", 0, True),
    "Poison": ("gi:poison-bottle", "#6AA82A", 0, True), "Stun": ("gi:knockout", "#C8B82A", 0, True),
    "Invincible": ("gi:shield-reflect", "#E8C84A", 0, True), "Die": ("gi:skull-crossed-bones", "#3A3A44", 0, True),
    "STRegenDown": ("gi:hourglass", "#6A4A4A", 1, False), "StaminaRegenUp": ("gi:hourglass", "#3AA86A", 1, True),
    "StaminaRegenUp2": ("gi:hourglass", "#3AA86A", 2, True), "Target": ("gi:crosshair", "#C83A3A", 0, True),
}
FLOORS = {
    "BloodFloor": ("gi:blood", "#A01E2E"), "SmokeFloor": ("gi:smoke-bomb", "#6A6A7A"),
    "EnergyFloor": ("gi:electrical-crescent", "#C8A82A"), "YellowSmokeFloor": ("gi:poison-gas", "#A8A82A"),
    "IceFloor": ("gi:snowflake-2", "#3A9AC8"), "BlackFloor": ("gi:vortex", "#2A2030"),
    "TargetFloor": ("gi:crosshair", "#C83A3A"), "HealFloor": ("gi:health-normal", "#3AA86A"),
    "HurtByFloor": ("gi:aura", "#C8A82A"),
}
SLOT_ICON = {
    "Helmet": "gi:crested-helmet", "Armor": "gi:breastplate", "Belt": "gi:belt", "Coat": "gi:cloak",
    "Gloves": "gi:gauntlet", "Necklace": "gi:gem-pendant", "Ring": "gi:diamond-ring", "Shoes": "gi:leather-boot",
    "Weapon": "gi:crossed-swords", "SubWeapon": "gi:checked-shield",
}
SLOT_TYPE = {
    "GreatSword": "gi:broadsword", "Sword": "gi:pointy-sword", "SniperGun": "gi:winchester-rifle",
    "Scythe": "gi:scythe", "Axe": "gi:battle-axe", "Hammer": "gi:warhammer", "Staff": "gi:wizard-staff",
    "Spear": "gi:barbed-spear", "Shield": "gi:checked-shield", "SubWeapon": "gi:checked-shield",
}
# Dungeon tiles of the map: the place's landmark on its own colour.
MAP_TILE = {
    "A": ("gi:pine-tree", "#4E8A46"), "B": ("gi:cave-entrance", "#5C5670"), "C": ("gi:oak", "#3F7A3A"),
    "D": ("gi:castle-ruins", "#6E5A6A"), "E": ("gi:swamp", "#4A6A50"), "F": ("gi:volcano", "#C8582A"),
    "G": ("gi:lightning-tree", "#4E6A9A"), "H": ("gi:goblin-camp", "#8A5A3A"), "I": ("gi:tombstone", "#4A3A5E"),
    "Z": ("gi:dragon-head", "#A8302A"), "UNLIMITED": ("gi:stairs", "#7A3AC8"),
    "J": ("gi:iceberg", "#5AA8C8"), "K": ("gi:egyptian-pyramids", "#C8983A"), "L": ("gi:sea-serpent", "#2A6AA8"),
    "M": ("gi:ringed-planet", "#3A3A8A"), "N": ("gi:clockwork", "#8A7A5A"), "O": ("gi:evil-tower", "#8A2A3A"),
    "P": ("gi:magic-portal", "#7A5AB8"), "Q": ("gi:spider-web", "#5A6A2E"), "R": ("gi:portal", "#2A2A5A"),
    "S": ("gi:dungeon-gate", "#5A2A5E"),
}
BATTLE_BG = list("ABCDEFGHIJKLMNOPQRS") + ["Arena", "Landscape", "Village", "Lobby"]


def map_tile(ref, col, black, size=160):
    """A dungeon's tile; the locked one is grey with a padlock (the map dims it further)."""
    if black:
        col = "#C8C8D0"
    defs = lin("bg", shade(col, 0.3), shade(col, -0.35 if black else -0.5))
    body = rrect(4, 4, size - 8, size - 8, 26, "url(#bg)", "#E8E8E8" if black else "#F6E6B0", 6)
    body += place(ref, size * 0.16, size * 0.12, size * 0.68, "#5A5A64" if black else "#FFFFFF",
                  stroke="#2A2A30" if black else shade(col, -0.7), stroke_w=3)
    if black:
        body += place("gi:padlock", size * 0.58, size * 0.56, size * 0.36, "#FFFFFF", stroke="#101010", stroke_w=3)
    return size, size, svg(size, size, body, defs)


def table():
    """Every picture: {path under assets/ without ending: (width, height, svg)}."""
    P = {}

    def add(path, made):
        if path in P:
            raise ValueError("picture %s twice" % path)
        P[path] = made

    # items: one per catalogue row, the type's icon in the set's colour
    for (type1, code), (set_no, grade) in sorted(catalogue_rows().items()):
        path = "Sprite/Item/%s/%s" % (type1, code)
        if type1 == "SkillBook":
            cls = code.split("_", 1)[1]
            add(path, book(hsl(LETTERS.find("A") * 0 + 30 + list(BOOK_EMBLEM).index(cls) * 30, 0.55, 0.45),
                           BOOK_EMBLEM[cls]))
        elif type1 == "Material":
            add(path, tinted_icon(ITEM_ICON[type1], set_colour(set_no, grade)))
        else:
            add(path, tinted_icon(ITEM_ICON[type1], set_colour(set_no, grade)))
    # boxes by grade, potions, the value symbols, gold
    for n, grade in enumerate(["Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"], start=1):
        add("Sprite/Item/Box/Box_%d" % n, tinted_icon("gi:locked-chest", hsl(30 + n * 50, 0.6, 0.5)))
    add("Sprite/Item/Potion/p_5", tinted_icon("gi:round-potion", "#E8B83A"))
    add("Sprite/Item/Potion/p_10", tinted_icon("gi:standing-potion", "#3A8AE8"))
    for name, (ref, col) in VALUE_SYMBOL.items():
        add("Sprite/Item/Skill/" + name, tinted_icon(ref, col, size=40, pad=2))
    # skills, and the behaviour-point pips
    for name, (ref, col) in SKILL.items():
        add("Sprite/Item/Skill/" + name, badge(ref, col))
    add("Sprite/Item/Material/material_01", tinted_icon("gi:crystalize", "#4A4A5A", size=40, pad=2))
    add("Sprite/Item/Material/material_01_Fill", tinted_icon("gi:crystalize", "#3A7AA8", size=40, pad=2))
    add("Sprite/Item/Material/material_01_Full", tinted_icon("gi:crystalize", "#5AD8F8", size=40, pad=2))
    # status marks and battle floors
    for name, (ref, col, n, up) in MARKS.items():
        add("Sprite/UI/Mark/" + name, mark(ref, col, n, up))
    for name, (ref, col) in FLOORS.items():
        add("Sprite/UI/Floor/" + name, mark(ref, col, size=64))
    # equipment slots and slot kinds
    for name, ref in SLOT_ICON.items():
        add("Sprite/UI/Slot_" + name, slot_picture(ref))
    for name, ref in SLOT_TYPE.items():
        add("Sprite/UI/SlotType/" + name, tinted_icon(ref, "#D8D0E8", size=48, pad=3))
    # the map
    for X, (ref, col) in MAP_TILE.items():
        add("Sprite/UI/Map/Map_" + X, map_tile(ref, col, False))
        add("Sprite/UI/Map/Map_%s_Black" % X, map_tile(ref, col, True))
    add("Sprite/UI/Map/Skull", tinted_icon("gi:skull-crossed-bones", "#F0E8D8", size=40, pad=2))
    add("Sprite/BG/DungeonMap_1_Dot", map_backdrop(1))
    add("Sprite/BG/DungeonMap_2_Dot", map_backdrop(2))
    # interface pieces, drawn light so the scene's colour tints them
    add("Sprite/UI/Window", panel(256, 192, 28))
    add("Sprite/UI/Frame", panel(128, 128, 16))
    add("Sprite/UI/Menu_BG", panel(256, 128, 24))
    add("Sprite/UI/Pad_Panel", panel(256, 128, 24))
    add("Sprite/UI/SkillWindow", panel(256, 192, 28))
    add("Sprite/UI/Button", panel(192, 96, 30))
    add("Sprite/UI/Bubble", panel(192, 96, 40))
    add("Sprite/UI/Button_Tag_BG", panel(128, 128, 64, stroke="#B0B0B0"))
    add("Sprite/UI/ItemFrame", panel(128, 128, 16, fill="none", stroke="#FFFFFF", sw=8, shine=False))
    add("Sprite/UI/Item_Frame", panel(128, 128, 16, fill="none", stroke="#FFFFFF", sw=8, shine=False))
    add("Sprite/UI/Grade_Glow", glow())
    add("Sprite/UI/Button_Action", ui_icon("gi:plain-circle", "#3A3250", size=96))
    add("Sprite/UI/Button_Close", ui_icon("gi:cross-mark", "#A83A3A"))
    add("Sprite/UI/Button_Cancel", ui_icon("gi:cancel", "#7A3A3A"))
    add("Sprite/UI/Button_Lang", ui_icon("gi:world", "#3A6AA8"))
    add("Sprite/UI/Button_SkillWindow", ui_icon("gi:spell-book", "#6A3AA8"))
    add("Sprite/UI/Button_Tag", ui_icon("gi:switch-weapon", "#C8782A"))
    add("Sprite/UI/Button_Bag", ui_icon("gi:knapsack", "#8A5A3A"))
    add("Sprite/UI/Button_Option", ui_icon("gi:cog", "#5A5A6A"))
    add("Sprite/UI/Button_LeaderBoard", ui_icon("gi:podium", "#3A7A9A"))
    add("Sprite/UI/Button_Achievement", ui_icon("gi:trophy-cup", "#C89A2A"))
    # the set's plain arrow points down: turned to point left, right or up
    add("Sprite/UI/Button_Prev", ui_icon("gi:plain-arrow", "#4A4A6A", turn=90))
    add("Sprite/UI/Button_Next", ui_icon("gi:plain-arrow", "#4A4A6A", turn=-90))
    add("Sprite/UI/Button_CameraLeft", ui_icon("gi:plain-arrow", "#3A5A7A", turn=90))
    add("Sprite/UI/Button_CameraCenter", ui_icon("gi:house", "#3A5A7A"))
    add("Sprite/UI/Button_CameraRight", ui_icon("gi:plain-arrow", "#3A5A7A", turn=-90))
    add("Sprite/UI/Arrow_Up", tinted_icon("gi:plain-arrow", "#7CFF6B", size=40, pad=2, turn=180))
    add("Sprite/UI/Check", tinted_icon("gi:check-mark", "#7CFF6B", size=48, pad=3))
    add("Sprite/UI/Lock", tinted_icon("gi:padlock", "#E8C84A", size=40, pad=2))
    add("Sprite/UI/Key", tinted_icon("gi:key", "#E8C84A", size=48, pad=3))
    add("Sprite/UI/Gold", tinted_icon("gi:two-coins", "#F2C232", size=48, pad=3))
    add("Sprite/UI/Reward_Gold", tinted_icon("gi:coins-pile", "#F2C232", size=96, pad=6))
    add("Sprite/UI/Exp", tinted_icon("gi:upgrade", "#7CD8FF", size=48, pad=3))
    add("Sprite/UI/Behavior", tinted_icon("gi:crystalize", "#5AD8F8", size=40, pad=2))
    # the title's gate and the lobby's door, bag and merchant (world pictures: 100 pixels a unit)
    add("Sprite/UI/Title/Gate", world_icon("gi:medieval-gate", "#8A8AA8", 340, 400))
    add("Sprite/UI/Title/Gate_Door", world_icon("gi:wooden-door", "#8A5A3A", 204, 300))
    # the gate's and the door's opening frames (their animation controllers show them in turn)
    for n, f in ((1, 0.6), (2, 0.25)):
        add("Sprite/UI/Title/Gate_Door_Open_%d" % n, door_swing("gi:wooden-door", "#8A5A3A", 204, 300, f, "#FFE9A8"))
    add("Sprite/UI/Title/Gate_Door_Open", door_swing("gi:wooden-door", "#8A5A3A", 204, 300, 0.0, "#FFE9A8"))
    add("Sprite/UI/Lobby/DungeonDoor", world_icon("gi:dungeon-gate", "#6A6A7A", 250, 350))
    add("Sprite/UI/Lobby/DungeonDoor_Closed", world_icon("gi:wooden-door", "#5A5A6E", 170, 260))
    for n, f in ((1, 0.6), (2, 0.25)):
        add("Sprite/UI/Lobby/DungeonDoor_Open_%d" % n, door_swing("gi:wooden-door", "#5A5A6E", 170, 260, f, "#7A4AC8"))
    add("Sprite/UI/Lobby/DungeonDoor_Open", world_icon("gi:magic-portal", "#7A4AC8", 170, 260))
    add("Sprite/UI/Lobby/Bag", world_icon("gi:knapsack", "#A8743A", 180, 180))
    add("Sprite/UI/Lobby/Merchant", world_icon("gi:shop", "#C8883A", 180, 280))
    # princesses: tokens per skin, dimmed tokens, and the large portraits with their faces
    for L in LETTERS:
        for k in skins(L):
            suffix = "" if k == 0 else "_Skin_%d" % k
            add("Sprite/Item/Princess/Princess_%s%s" % (L, suffix), token(L, k))
            add("Sprite/Item/Princess/Princess_%s_Off%s" % (L, suffix), token(L, k, off=True))
        for face in ("Idle", "Basic", "Happy", "Angry", "Sad", "Shy", "Skill"):
            add("Sprite/Princess/Portrait/Princess_%s_%s" % (L, face), portrait(L, face))
    # enemies
    for i, (code, name, ref) in enumerate(enemies()):
        add("Sprite/Enemy/Enemy_" + code, enemy(code, ref, i))
    # backgrounds: battle ones at 50 pixels a unit (their objects are scaled by 2), 48 x 18 units
    for name in BATTLE_BG:
        add("Sprite/BG/BG_" + name, scene_bg(name, 2400, 900, ground=0.62))
    add("Sprite/BG/Title", scene_bg("Title", 2400, 1400, ground=0.76))
    add("Sprite/BG/Lobby", scene_bg("Lobby", 4800, 1500, ground=0.68))
    add("Sprite/BG/Loading", scene_bg("Loading", 1280, 720, ground=0.8))
    add("Sprite/Wall", scene_bg("Wall", 2400, 1500, ground=0.85))
    return P


def world_icon(ref, col, w, h):
    defs = lin("g", shade(col, 0.4), shade(col, -0.45))
    s = min(w, h)
    body = place(ref, (w - s) / 2, h - s, s, "url(#g)", stroke="#140E1E", stroke_w=s / 40.0)
    return w, h, svg(w, h, body, defs)


def door_swing(ref, col, w, h, f, light):
    """A door swung open on its left hinge to `f` of its width, the light of what lies beyond
    filling the doorway behind it (f = 0: the doorway alone)."""
    defs = lin("g", shade(col, 0.4), shade(col, -0.45)) + rad("l", "#FFFFFF", light, 0.95, 0.9)
    s = min(w, h)
    x0, y0 = (w - s) / 2, h - s
    # the doorway: an arch about the door's own outline, filled with light
    left, right, top, bottom = x0 + 0.09 * s, x0 + 0.86 * s, y0 + 0.06 * s, h - 0.02 * s
    r = (right - left) / 2.0
    body = ('<path d="M %.1f %.1f L %.1f %.1f A %.1f %.1f 0 0 1 %.1f %.1f L %.1f %.1f Z" fill="url(#l)" '
            'stroke="#140E1E" stroke-width="%.1f"/>' % (left, bottom, left, top + r, r, r, right, top + r, right,
                                                         bottom, s / 40.0))
    if f > 0:
        door = place(ref, x0, y0, s, "url(#g)", stroke="#140E1E", stroke_w=s / 40.0)
        body += '<g transform="translate(%.2f 0) scale(%.3f 1) translate(%.2f 0)">%s</g>' % (x0, f, -x0, door)
    return w, h, svg(w, h, body, defs)


# ---- rendering ----------------------------------------------------------------------------------


def render(item):
    path, (w, h, text) = item
    out = subprocess.run(["rsvg-convert", "-f", "png", "-w", str(w), "-h", str(h)], input=text.encode("utf-8"),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if out.returncode != 0:
        raise RuntimeError("rsvg-convert failed for %s: %s" % (path, out.stderr.decode("utf-8", "replace")))
    return path, out.stdout


def managed_files():
    """PNG files under assets/Sprite (the generator owns them all)."""
    found = set()
    for dirpath, _, files in os.walk(os.path.join(ASSETS, "Sprite")):
        for f in files:
            if f.endswith(".png"):
                rel = os.path.relpath(os.path.join(dirpath, f), ASSETS)[:-4].replace(os.sep, "/")
                found.add(rel)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true", help="compare with the files, write nothing")
    ap.add_argument("--icons-from", metavar="DIR", help="refresh the icon subset from unpacked npm packages")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()

    if subprocess.run(["which", "rsvg-convert"], stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit("rsvg-convert is missing: apt-get install librsvg2-bin")
    load_subsets()
    if args.icons_from:
        # first pass collects the icons the table names, from the full sets
        for key, name in SETS.items():
            with open(os.path.join(args.icons_from, key, "package", "icons.json"), encoding="utf-8") as f:
                full = json.load(f)
            _icons[key] = {"width": full.get("width", 16),
                           "icons": {n: v["body"] for n, v in full["icons"].items()}}
            for a, v in full.get("aliases", {}).items():
                if v.get("parent") in full["icons"]:
                    _icons[key]["icons"][a] = full["icons"][v["parent"]]["body"]
        table()
        refresh_subsets(args.icons_from, _used)
        load_subsets()
        _used.clear()

    pictures = table()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        rendered = dict(pool.map(render, sorted(pictures.items())))

    differ, missing = [], []
    for path, data in sorted(rendered.items()):
        file = os.path.join(ASSETS, path + ".png")
        old = None
        if os.path.exists(file):
            with open(file, "rb") as f:
                old = f.read()
        if old == data:
            continue
        (missing if old is None else differ).append(path)
        if not args.check:
            os.makedirs(os.path.dirname(file), exist_ok=True)
            with open(file, "wb") as f:
                f.write(data)
    stale = sorted(managed_files() - set(rendered))
    if not args.check:
        for path in stale:
            os.remove(os.path.join(ASSETS, path + ".png"))
        print("%d pictures: %d written, %d removed" % (len(rendered), len(differ) + len(missing), len(stale)))
        return 0
    for label, paths in (("differs", differ), ("missing", missing), ("not in the table", stale)):
        for p in paths[:20]:
            print("%s: assets/%s.png" % (label, p))
        if len(paths) > 20:
            print("... and %d more %s" % (len(paths) - 20, label))
    if differ or missing or stale:
        print("run python3 tools/pictures/make_pictures.py to write them again")
        return 1
    print("%d pictures as committed" % len(rendered))
    return 0


if __name__ == "__main__":
    sys.exit(main())
