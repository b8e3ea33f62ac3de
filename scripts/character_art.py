#!/usr/bin/env python3
"""Writes the preview character's outfits and weapons into content/anim/character.json.

The menus' animated archer wears the same outfits and holds the same bows as the fighters in the
arena, so its skins and weapon attachments are drawn from the catalogues:
  * one skin per outfit, named as the preview looks it up from the outfit's idAnim ("set" + id,
    "santa" for the Santa outfit, "set" + name for the other named ones), with every piece of the
    outfit (content/outfits.json) drawn on the matching bone the way the arena draws it, and the
    figure's rim tinted with the outfit's skin colour;
  * one bow and one arrow attachment per bow (content/bows.json: limb, grip, string, shaft, head,
    fletching, curve, glow), named "bowl/bow<id>" and "arrow/<id>" (VIP, pine and reindeer bows by
    their own names).
The bones, the body, the eye, the string and the animations stay as authored in the file. Run it
after changing either catalogue:  scripts/character_art.py  (a test checks the file is current).
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CONTENT = os.path.join(ROOT, "content")

# The arena rig (combat/fighter_template.hpp) in metres, and skeleton units per metre: the
# preview's head (radius 15) is the fighter's head.
HEAD_R, TORSO, UPPER_ARM, FORE_ARM, FOOT_LEN, LIMB_W, LEG_BONE = 0.42, 1.7, 0.78, 0.72, 0.5, 0.2, 1.27
S = 15.0 / HEAD_R
INK = "#262626"
RIM = "#dedede"


# ---------------------------------------------------------------- colours
def rgba(hexcol):
    h = hexcol.lstrip("#")
    v = [int(h[i:i + 2], 16) / 255.0 for i in range(0, len(h), 2)]
    return v + [1.0] * (4 - len(v))


def hexof(c):
    s = "#" + "".join("%02x" % max(0, min(255, round(x * 255))) for x in c[:3])
    return s if c[3] >= 0.999 else s + "%02x" % round(c[3] * 255)


def shade(hexcol, f):
    c = rgba(hexcol)
    return hexof([c[0] * f, c[1] * f, c[2] * f, c[3]])


def lighter(hexcol, f):
    c = rgba(hexcol)
    return hexof([x + (1 - x) * f for x in c[:3]] + [c[3]])


def multiply(a, b):
    ca, cb = rgba(a), rgba(b)
    return hexof([ca[i] * cb[i] for i in range(4)])


def alpha(hexcol):
    return rgba(hexcol)[3]


def with_alpha(hexcol, a):
    c = rgba(hexcol)
    return hexof(c[:3] + [a])


def bright(hexcol):
    return sum(rgba(hexcol)[:3])


# ---------------------------------------------------------------- frames
# Each body part's pieces are drawn in the arena's own space (metres, the fighter facing +x) and
# mapped into the bone's space here. `swap` turns a rect's width and height.
class Frame:
    def __init__(self, fn, swap):
        self.fn, self.swap = fn, swap

    def p(self, x, y):
        u, v = self.fn(x, y)
        return [round(u, 2), round(v, 2)]


def bone_len(data, name):
    for b in data["bones"]:
        if b["name"] == name:
            return b.get("length", 0)
    raise SystemExit("character_art: no bone " + name)


def frames(data):
    torso_mid = bone_len(data, "torso") / 2.0
    f = {"head": Frame(lambda x, y: (x * S, 16 + y * S), False),
         "torso": Frame(lambda x, y: (torso_mid + y * S, -x * S), True)}
    for side, bone in (("bow", "bow_arm"), ("string", "string_arm")):
        for part in ("upper", "lower"):
            mid = bone_len(data, bone + "_" + part) / 2.0
            f[side + "_" + part] = Frame(lambda x, y, m=mid: (m + x * S, y * S), False)
    for side in ("front", "back"):
        mid = bone_len(data, "leg_%s_lower" % side) / 2.0
        f["leg_" + side] = Frame(lambda x, y, m=mid: (m - y * S, x * S), True)
        mid = bone_len(data, "foot_" + side) / 2.0
        f["foot_" + side] = Frame(lambda x, y, m=mid: (m + x * S, y * S), False)
    return f


# ---------------------------------------------------------------- shapes
def arc_points(c, r, a0, a1, steps=14):
    return [(c[0] + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             c[1] + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


class Shapes:
    """Collects attachment parts for one slot in the arena's units."""

    def __init__(self, frame):
        self.frame, self.parts = frame, []

    def edged(self, part, c):
        part["outline"] = {"width": 1.5, "color": shade(c, 0.45)}
        return part

    def poly(self, pts, c, edge=True):
        part = {"type": "polygon", "points": [self.frame.p(x, y) for x, y in pts], "color": c}
        self.parts.append(self.edged(part, c) if edge else part)

    def rect(self, centre, size, c, corner=0.0, edge=False):
        w, h = (size[1], size[0]) if self.frame.swap else size
        x, y = self.frame.p(*centre)
        part = {"type": "rect", "x": x, "y": y, "width": round(w * S, 2), "height": round(h * S, 2), "color": c}
        if corner > 0:
            part["cornerRadius"] = round(min(corner, w / 2, h / 2) * S, 2)
        self.parts.append(self.edged(part, c) if edge else part)

    def circle(self, centre, r, c, edge=False):
        x, y = self.frame.p(*centre)
        part = {"type": "circle", "x": x, "y": y, "radius": round(r * S, 2), "color": c}
        self.parts.append(self.edged(part, c) if edge else part)

    def line(self, pts, width, c):
        self.parts.append({"type": "line", "points": [self.frame.p(x, y) for x, y in pts],
                           "width": round(width * S, 2), "color": c})

    def arc(self, centre, r, a0, a1, width, c):
        self.line(arc_points(centre, r, a0, a1), width, c)


def dome(s, c, a, lift=-0.02):
    r = HEAD_R
    s.poly(arc_points((0, lift), r + 0.08, 0, 180), c)
    s.rect((0, lift + 0.02), (2 * r + 0.24, 0.12), a)


def head_piece(s, shape, c, a):
    r = HEAD_R
    has_a = a is not None
    a = a or c
    if shape == "headband":
        s.rect((0, 0.14), (2 * r + 0.06, 0.15), c, edge=True)
        s.poly([(-r, 0.2), (-r - 0.38, 0.02), (-r - 0.3, -0.06), (-r, 0.1)], c)
        s.poly([(-r, 0.16), (-r - 0.26, -0.16), (-r - 0.16, -0.2), (-r + 0.02, 0.08)], c)
    elif shape == "hood":
        outer = arc_points((0, 0), r + 0.1, 35, 250) + [(-r - 0.35, r * 0.6)]
        s.poly(arc_points((0, 0), r + 0.1, -80, 35) + outer, c)
        s.arc((0, 0), r + 0.05, -70, 110, 0.06, a)
    elif shape == "cap":
        s.poly(arc_points((0, 0.04), r + 0.05, 0, 180), c)
        s.rect((r * 0.8, 0.06), (r + 0.2, 0.1), a, 0.04, edge=True)
    elif shape == "helmet":
        dome(s, c, a)
        s.rect((r * 0.72, -0.08), (0.09, 0.3), a)
    elif shape == "horned_helmet":
        horn = a if has_a and bright(a) > 1.2 else "#f5ebcc"
        s.poly([(r * 0.35, r * 0.7), (r * 0.9, r * 1.05), (r * 1.15, r * 1.6), (r * 0.7, r * 0.9), (r * 0.2, r * 0.85)], horn)
        s.poly([(-r * 0.35, r * 0.7), (-r * 0.9, r * 1.05), (-r * 1.15, r * 1.6), (-r * 0.7, r * 0.9), (-r * 0.2, r * 0.85)], horn)
        dome(s, c, shade(c, 0.7))
        s.rect((r * 0.72, -0.08), (0.09, 0.3), shade(c, 0.7))
    elif shape == "kabuto":
        s.poly([(-r * 0.2, 0.0), (-r - 0.35, -r * 0.55), (-r - 0.2, -r * 0.85), (-r * 0.1, -0.2)], c)
        dome(s, c, a)
        s.poly([(r * 0.2, r + 0.05), (-r * 0.25, r * 1.75), (r * 0.15, r * 1.15), (r * 0.55, r * 1.75)], a)
    elif shape == "tricorn":
        s.poly([(-r - 0.3, 0.12), (r + 0.35, 0.12), (r + 0.15, 0.5), (r * 0.5, r + 0.32), (-r * 0.4, r + 0.34), (-r - 0.15, 0.5)], c)
        s.line([(-r - 0.3, 0.12), (r + 0.35, 0.12)], 0.07, a)
        s.circle((r * 0.1, r * 0.72), 0.09, a)
    elif shape == "mask":
        s.poly([(-r * 0.2, 0.02)] + arc_points((0, 0), r + 0.04, -100, 5, 8), c)
        s.rect((-r * 0.55, -0.02), (r * 0.7, 0.08), a)
    elif shape == "crown":
        s.poly([(-r * 0.85, r * 0.45), (r * 0.85, r * 0.45), (r * 0.95, r * 1.3), (r * 0.5, r * 0.9), (0, r * 1.45),
                (-r * 0.5, r * 0.9), (-r * 0.95, r * 1.3)], c)
        s.circle((0, r * 0.68), 0.08, a)
        s.circle((r * 0.55, r * 0.62), 0.05, a)
        s.circle((-r * 0.55, r * 0.62), 0.05, a)
    elif shape == "crest_helmet":
        s.poly(arc_points((-0.05, 0.05), r + 0.4, 10, 200, 12) + arc_points((-0.05, 0.05), r + 0.08, 200, 10, 12), a)
        dome(s, c, shade(c, 0.7))
        s.poly([(r * 0.6, -0.02), (r + 0.1, -0.02), (r * 0.9, -r * 0.6), (r * 0.6, -r * 0.5)], shade(c, 0.8), edge=False)
    elif shape == "great_helm":
        s.rect((0, 0), (2 * r + 0.16, 2 * r + 0.14), c, 0.22, edge=True)
        s.rect((r * 0.5, r * 0.12), (r * 0.9, 0.08), "#0d0d12")
        s.rect((r * 0.5, -r * 0.35), (0.07, r * 0.6), a)
    elif shape == "headdress":
        s.poly(arc_points((0, 0), r + 0.08, -5, 170) + [(-r - 0.3, -r * 1.5), (-r * 0.2, -r * 1.3), (0, -0.1)], c)
        for i in range(3):
            s.arc((0, 0), r - 0.02 - 0.09 * i + 0.09, 10, 150, 0.04, a)
        s.rect((0, r * 0.05), (2 * r + 0.2, 0.1), a)
    elif shape == "santa_hat":
        s.poly([(-r * 0.9, r * 0.4), (r * 0.9, r * 0.4), (r * 0.2, r * 1.35), (-r * 0.9, r * 1.7)], c)
        fur = a if has_a and bright(a) > 1.5 else "#ffffff"
        s.rect((0, r * 0.42), (2 * r + 0.12, 0.2), fur, 0.09)
        s.circle((-r * 0.95, r * 1.68), 0.13, fur)
    elif shape == "elf_hat":
        s.poly([(-r * 0.95, r * 0.35), (r * 0.95, r * 0.35), (-r * 0.2, r * 1.4), (-r * 1.6, r * 2.1)], c)
        s.rect((0, r * 0.38), (2 * r + 0.1, 0.16), a if has_a else "#ffffff", 0.07)
        s.circle((-r * 1.6, r * 2.1), 0.09, "#ffd933")
    else:
        raise SystemExit("character_art: no head piece " + shape)


def torso_piece(s, shape, c, a):
    """Draws the piece; returns the slot it goes in (behind, on or over the legs)."""
    h = TORSO * 0.5
    has_a = a is not None
    a = a or c
    if shape == "vest":
        s.rect((0, 0.05), (0.56, 2 * h - 0.35), c, 0.16, edge=True)
        for i in range(3):
            s.circle((0.17, 0.45 - 0.32 * i), 0.045, a)
        return "cloth"
    if shape == "cape":
        s.poly([(0.18, h - 0.02), (-0.22, h + 0.08), (-0.95, -h - 0.75), (-0.45, -h - 0.95), (0.05, -h - 0.5)], c)
        s.circle((0.1, h - 0.06), 0.1, a if has_a else lighter(c, 0.3))
        return "cape"
    if shape == "armor":
        s.rect((0, 0.2), (0.64, 2 * h - 0.45), c, 0.12, edge=True)
        for i in range(3):
            s.rect((0, 0.45 - 0.36 * i), (0.6, 0.06), a)
        return "cloth"
    if shape in ("coat", "robe"):
        bottom = -h - 1.15 if shape == "robe" else -h - 0.55
        flare = 0.55 if shape == "robe" else 0.4
        s.poly([(-0.28, h - 0.05), (0.28, h - 0.05), (flare, bottom), (-flare, bottom)], c)
        s.rect((0, -h + 0.2), (0.62, 0.12), a)
        s.line([(0.05, h - 0.05), (0.12, -h + 0.15)], 0.06, a)
        return "coat"
    if shape == "sash":
        s.poly([(-0.2, h - 0.05), (0.02, h - 0.05), (0.26, -h + 0.25), (0.06, -h + 0.25)], c)
        s.rect((0, -h + 0.3), (0.5, 0.14), a)
        return "cloth"
    raise SystemExit("character_art: no torso piece " + shape)


def limb_piece(s, shape, c, a):
    has_a = a is not None
    if shape == "bracer":
        s.rect((FORE_ARM * 0.12, 0), (FORE_ARM * 0.55, LIMB_W + 0.12), c, 0.06, edge=True)
        s.rect((FORE_ARM * 0.12, 0), (0.06, LIMB_W + 0.12), a or c)
    elif shape == "pauldron":
        s.poly(arc_points((-UPPER_ARM * 0.32, -0.04), 0.26, -10, 190), c)
        s.arc((-UPPER_ARM * 0.32, -0.04), 0.22, 10, 160, 0.05, a or c)
    elif shape == "greave":
        s.rect((0, -0.05), (LIMB_W + 0.12, LEG_BONE * 0.7), c, 0.07, edge=True)
        s.circle((0, LEG_BONE * 0.38), 0.14, a if has_a else lighter(c, 0.3), edge=True)
    elif shape == "boot":
        s.rect((0.02, 0.03), (FOOT_LEN + 0.12, LIMB_W + 0.1), c, 0.1, edge=True)
        s.rect((-FOOT_LEN * 0.3, 0.2), (0.3, 0.3), c, 0.06, edge=True)
        if has_a:
            s.rect((-FOOT_LEN * 0.3, 0.33), (0.32, 0.07), a)
    else:
        raise SystemExit("character_art: no limb piece " + shape)


# Where each body part's pieces go: (slot, frame). Right is the bow arm and the front leg.
LIMB_SLOTS = {
    "R_ArmLower": ("bracer_bow", "bow_lower"), "L_ArmLower": ("bracer_string", "string_lower"),
    "R_ArmUpper": ("pauldron_bow", "bow_upper"), "L_ArmUpper": ("pauldron_string", "string_upper"),
    "R_LegLower": ("greave_front", "leg_front"), "L_LegLower": ("greave_back", "leg_back"),
    "R_Foot": ("boot_front", "foot_front"), "L_Foot": ("boot_back", "foot_back"),
}
# Slots for outfit pieces: (name, bone, attachment name, the slot it is drawn just after; None: first).
PIECE_SLOTS = [
    ("cape", "torso", "cape", None),
    ("greave_back", "leg_back_lower", "greave", "leg_back_lower"),
    ("boot_back", "foot_back", "boot", "foot_back"),
    ("pauldron_string", "string_arm_upper", "pauldron", "string_arm_upper"),
    ("bracer_string", "string_arm_lower", "bracer", "string_arm_lower"),
    ("greave_front", "leg_front_lower", "greave", "leg_front_lower"),
    ("boot_front", "foot_front", "boot", "foot_front"),
    ("coat", "torso", "coat", "boot_front"),
    ("pauldron_bow", "bow_arm_upper", "pauldron", "bow_arm_upper"),
    ("bracer_bow", "bow_arm_lower", "bracer", "bow_arm_lower"),
]
BODY_SLOTS = ["leg_back_upper", "leg_back_lower", "foot_back", "string_arm_upper", "string_arm_lower", "body",
              "leg_front_upper", "leg_front_lower", "foot_front", "bow_arm_upper", "bow_arm_lower"]


def skin_name(id_anim):
    """The skin the preview looks up for an outfit's idAnim (CharacterPreviewAnim::LookOf)."""
    if "_" in id_anim:
        return "santa" if "santa" in id_anim else "set" + id_anim
    return "set" + id_anim


def weapon_names(id_anim):
    if "V" in id_anim:
        return "bowl/VIP", "arrow/VIP"
    if "pine" in id_anim:
        return "bowl/pine_bow", "arrow/pine_arrow"
    if "reindeer" in id_anim:
        return "bowl/reindeer_bow", "arrow/reindeer_arrow"
    return "bowl/bow" + id_anim, "arrow/" + id_anim


def body_ink(slot):
    """The figure's own line or disc for a body slot, as first authored."""
    if slot == "head":
        return {"head": {"type": "circle", "x": 0, "y": 16, "radius": 15, "color": INK}}
    name = "foot" if slot.startswith("foot") else ("body" if slot == "body" else "limb")
    return {name: {"type": "line", "width": BODY_WIDTH[name], "color": INK}}


BODY_WIDTH = {"limb": 6.5, "foot": 6, "body": 7.5}
RIM_WIDTH = 1.8


def rim(slot, colour):
    """The light rim round the figure, as the arena's fighter has: drawn behind every body line,
    so it outlines the whole figure and never crosses a joint."""
    if slot == "head":
        return {"rim": {"type": "circle", "x": 0, "y": 16, "radius": 15 + RIM_WIDTH, "color": colour}}
    name = "foot" if slot.startswith("foot") else ("body" if slot == "body" else "limb")
    return {"rim": {"type": "line", "width": BODY_WIDTH[name] + 2 * RIM_WIDTH, "color": colour}}


def outfit_skin(data, fr, outfit):
    skin = {}
    tinted = multiply(RIM, outfit["skin"])
    for slot in BODY_SLOTS + ["head"]:
        skin["rim_" + slot] = rim(slot, tinted)
    groups = {}
    for piece in outfit["outfitParts"]:
        part, shape, c, a = piece["bodyPart_StickMan"], piece["shape"], piece["color"], piece.get("accent")
        if part == "Head":
            s = Shapes(fr["head"])
            head_piece(s, shape, c, a)
            slot, attachment = "hat", "hat"
        elif part == "Torso":
            s = Shapes(fr["torso"])
            slot = torso_piece(s, shape, c, a)
            attachment = slot
        elif part in LIMB_SLOTS:
            slot, frame = LIMB_SLOTS[part]
            s = Shapes(fr[frame])
            limb_piece(s, shape, c, a)
            attachment = next(p[2] for p in PIECE_SLOTS if p[0] == slot)
        else:
            raise SystemExit("character_art: outfit %s has a piece on %s, which the preview cannot wear" % (outfit["id"], part))
        groups.setdefault((slot, attachment), []).extend(s.parts)
    for (slot, attachment), parts in groups.items():
        skin[slot] = {attachment: {"type": "group", "parts": parts}}
    return skin


# ---------------------------------------------------------------- bows and arrows
def strength(bow):
    arrows = 3 if (bow.get("isTrippleArrowTogether") or bow.get("isTrippleArrowDiscrete")) else \
        2 if (bow.get("isDoubleArrowTogether") or bow.get("isDoubleArrowDiscrete")) else 1
    return max(0.0, min(1.0, (bow["damage"] * arrows - 3.0) / 21.0))


def bow_attachment(bow):
    art = bow["art"]
    t = strength(bow)
    # The string runs from (-10, 44) to (-10, -44) in the bow bone's space: the tips sit on it.
    curve = art["curve"]
    bulge = 9 + 12 * curve
    limbs = []
    for i in range(17):
        u = -1 + 2 * i / 16.0
        limbs.append([round(-10 + bulge * math.cos(u * math.pi / 2), 2), round(44 * u, 2)])
    width = 4.2 + 2.2 * t
    parts = []
    if alpha(art["glow"]) > 0:
        parts.append({"type": "line", "points": limbs, "width": width + 6, "color": with_alpha(art["glow"], min(alpha(art["glow"]), 0.45))})
    # A recurve's tips flick forward past the string.
    if curve >= 0.4:
        flick = 4 + 8 * curve
        for sign in (1, -1):
            parts.append({"type": "line", "points": [[-10, 44 * sign], [-10 + flick * 0.4, (44 + flick) * sign], [-10 + flick, (46 + flick) * sign]],
                          "width": width * 0.8, "color": art["limb"]})
    parts.append({"type": "line", "points": limbs, "width": width + 1.6, "color": shade(art["limb"], 0.4)})
    parts.append({"type": "line", "points": limbs, "width": width, "color": art["limb"]})
    parts.append({"type": "line", "points": [[p[0] + width * 0.25, p[1]] for p in limbs[4:13]], "width": width * 0.3,
                  "color": with_alpha(lighter(art["limb"], 0.35), 0.8)})
    parts.append({"type": "rect", "x": round(-10 + bulge, 2), "y": 0, "width": 6, "height": 14, "color": art["grip"], "cornerRadius": 2})
    gem = element_colour(bow)
    if gem:
        parts.append({"type": "circle", "x": round(-10 + bulge + 1, 2), "y": 0, "radius": 3.2, "color": gem,
                      "outline": {"width": 1, "color": shade(gem, 0.45)}})
    return {"type": "group", "parts": parts}


def element_colour(bow):
    if bow.get("isFireArrow"):
        return "#ff7314"
    if bow.get("isIceArrow"):
        return "#b8ebff"
    if bow.get("isBombArrow"):
        return "#2a2a30"
    return None


def arrow_attachment(bow):
    art = bow["art"]
    parts = []
    if alpha(art["glow"]) > 0:
        parts.append({"type": "circle", "x": 64, "y": 0, "radius": 7, "color": with_alpha(art["glow"], min(alpha(art["glow"]), 0.5))})
    parts += [
        {"type": "polygon", "points": [[0, 0], [-8, 4.5], [4, 4.5], [10, 1]], "color": art["fletching"]},
        {"type": "polygon", "points": [[0, 0], [-8, -4.5], [4, -4.5], [10, -1]], "color": art["fletching"]},
        {"type": "line", "points": [[0, 0], [62, 0]], "width": 2.4, "color": art["shaft"]},
        {"type": "polygon", "points": [[60, 3.5], [71, 0], [60, -3.5]], "color": art["head"],
         "outline": {"width": 0.8, "color": shade(art["head"], 0.45)}},
    ]
    return {"type": "group", "parts": parts}


# ---------------------------------------------------------------- the file
def build(data, outfits, bows):
    # Slots for the pieces, each after the one it is drawn over, and the rim behind the figure.
    slots = [s for s in data["slots"] if s["name"] not in {p[0] for p in PIECE_SLOTS} and not s["name"].startswith("rim_")]
    bones = {s["name"]: s["bone"] for s in slots}
    for i, slot in enumerate(BODY_SLOTS + ["head"]):
        slots.insert(i, {"name": "rim_" + slot, "bone": bones[slot], "attachment": "rim"})
    for name, bone, attachment, after in PIECE_SLOTS:
        entry = {"name": name, "bone": bone, "attachment": attachment}
        if after is None:
            slots.insert(0, entry)
        else:
            at = next(i for i, s in enumerate(slots) if s["name"] == after)
            slots.insert(at + 1, entry)
    data["slots"] = slots
    fr = frames(data)

    default = data["skins"]["default"]
    default.pop("hat", None)
    default.pop("cloth", None)
    for slot in BODY_SLOTS + ["head"]:
        default[slot] = body_ink(slot)
        default["rim_" + slot] = rim(slot, RIM)
    default["bow"] = {}
    default["arrow"] = {}
    for bow in bows:
        bname, aname = weapon_names(bow["idAnim"])
        default["bow"][bname] = bow_attachment(bow)
        default["arrow"][aname] = arrow_attachment(bow)
    first_bow, first_arrow = weapon_names(bows[0]["idAnim"])
    for s in data["slots"]:
        if s["name"] == "bow":
            s["attachment"] = first_bow
        if s["name"] == "arrow":
            s["attachment"] = first_arrow

    skins = {"default": default, "empty": {}}
    for outfit in outfits:
        skins[skin_name(outfit["idAnim"])] = outfit_skin(data, fr, outfit)
    data["skins"] = skins
    return data


def dumps(value, indent=0, width=118):
    """JSON with anything that fits on a line kept on one line: the file stays readable."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 1, width) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 1, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def main():
    path = os.path.join(CONTENT, "anim", "character.json")
    with open(path) as f:
        data = json.load(f)
    with open(os.path.join(CONTENT, "outfits.json")) as f:
        outfits = json.load(f)["outfits"]
    with open(os.path.join(CONTENT, "bows.json")) as f:
        bows = json.load(f)["bows"]
    build(data, outfits, bows)
    text = dumps(data)
    with open(path + ".tmp", "w") as f:
        f.write(text + "\n")
    os.replace(path + ".tmp", path)
    print("wrote %s: %d skins, %d bows" % (os.path.relpath(path, ROOT), len(data["skins"]), len(bows)))


if __name__ == "__main__":
    sys.exit(main())
