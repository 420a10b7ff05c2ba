#!/usr/bin/env python3
"""Writes content/sprites/<Name>.png: the organism pictures of the organism bar (each organism's
"<display name>" picture and its lit "<display name>_Tagged" one), category icons, the food
pyramid's levels, button and panel backgrounds and the gaze reticle. Deterministic. A designer
may replace any file with a picture of the same name."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets"))
from raster import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")


def h(text, a=1.0):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (a,)


# Organism drawings on a 0..1 square, y down -------------------------------------------------
def fish(c, body, fin, stripes=None, eye=True, long=1.0):
    c.polygon([(0.22, 0.5), (0.06, 0.3), (0.06, 0.7)], fin)
    c.polygon([(0.42, 0.33), (0.62, 0.18), (0.66, 0.34)], fin)
    c.ellipse(0.52, 0.5, 0.32 * long, 0.18, body)
    for s in stripes or []:
        s(c)
    if eye:
        c.ellipse(0.73, 0.46, 0.035, 0.035, h("111111"))


def clownfish(c):
    white = h("fbfbf5")
    fish(c, h("ff7a1a"), h("ff7a1a"), [
        lambda c: c.shape(lambda x, y: (x - 0.52) ** 2 / 0.32 ** 2 + (y - 0.5) ** 2 / 0.18 ** 2 <= 1
                          and (abs(x - 0.66) < 0.035 or abs(x - 0.45) < 0.03), (0.2, 0.3, 0.9, 0.7), white)])


def parrotfish(c):
    fish(c, h("2fb7a7"), h("f08cc0"), [lambda c: c.ellipse(0.84, 0.52, 0.05, 0.07, h("e8e0c8")),
                                       lambda c: c.ellipse(0.5, 0.58, 0.2, 0.06, h("3fcf7a"))])


def shark(c):
    grey = h("8d98a2")
    c.polygon([(0.12, 0.5), (0.02, 0.28), (0.08, 0.5), (0.04, 0.68)], grey)
    c.polygon([(0.45, 0.4), (0.55, 0.18), (0.62, 0.42)], grey)
    c.polygon([(0.54, 0.22), (0.55, 0.18), (0.58, 0.24)], h("141414"))
    c.ellipse(0.5, 0.5, 0.42, 0.11, grey)
    c.ellipse(0.52, 0.55, 0.36, 0.05, h("eef0f0"))
    c.polygon([(0.48, 0.58), (0.38, 0.78), (0.56, 0.6)], grey)
    c.ellipse(0.8, 0.47, 0.02, 0.02, h("111111"))


def turtle(c):
    skin = h("7d8a5a")
    for (x, y, a) in ((0.3, 0.3, -40), (0.7, 0.3, 40), (0.3, 0.72, 40), (0.7, 0.72, -40)):
        c.ellipse(x, y, 0.16, 0.06, skin, a)
    c.ellipse(0.5, 0.14, 0.08, 0.1, skin)
    c.ellipse(0.5, 0.52, 0.26, 0.3, h("5a4a2a"))
    for (x, y) in ((0.5, 0.42), (0.5, 0.62), (0.38, 0.52), (0.62, 0.52)):
        c.ellipse(x, y, 0.07, 0.08, h("8a7040"))


def ray(c):
    c.line((0.5, 0.6), (0.5, 0.98), 0.03, h("6a5a3a"))
    c.ellipse(0.5, 0.42, 0.36, 0.3, h("b08a4a"))
    for (x, y) in ((0.35, 0.35), (0.6, 0.3), (0.45, 0.5), (0.65, 0.5), (0.3, 0.5), (0.52, 0.4),
                   (0.42, 0.25), (0.7, 0.42), (0.55, 0.6)):
        c.ellipse(x, y, 0.03, 0.03, h("2f7fe8"))


def clam(c):
    c.ellipse(0.5, 0.55, 0.4, 0.3, h("9c8f7a"))
    for i in range(7):
        a = math.pi * (0.15 + 0.7 * i / 6)
        c.line((0.5, 0.85), (0.5 - 0.4 * math.cos(a), 0.85 - 0.55 * math.sin(a)), 0.025, h("c7bca5"))
    c.ellipse(0.5, 0.5, 0.36, 0.08, h("3b56b5"))
    for x in (0.3, 0.42, 0.56, 0.68):
        c.ellipse(x, 0.5, 0.025, 0.025, h("45c3d8"))


def urchin(c):
    for i in range(28):
        a = 2 * math.pi * i / 28
        c.line((0.5, 0.55), (0.5 + 0.45 * math.cos(a), 0.55 + 0.42 * math.sin(a)), 0.018, h("2b1f33"))
    c.ellipse(0.5, 0.55, 0.2, 0.17, h("1d1622"))


def cone_snail(c):
    c.polygon([(0.12, 0.5), (0.75, 0.28), (0.88, 0.5), (0.75, 0.72)], h("f1e6cf"))
    for i in range(12):
        x = 0.25 + i * 0.05
        c.polygon([(x, 0.5 - 0.02 * i), (x + 0.03, 0.43), (x + 0.06, 0.52 + 0.01 * i)], h("7a4a22"))
    c.polygon([(0.88, 0.5), (0.96, 0.44), (0.96, 0.56)], h("f1e6cf"))


def seagrass(c):
    for i in range(9):
        x = 0.18 + i * 0.08
        c.polygon([(x, 0.95), (x + 0.05, 0.95), (x + 0.06 + 0.05 * math.sin(i), 0.1 + 0.05 * (i % 3)),
                   (x + 0.03 + 0.05 * math.sin(i), 0.12 + 0.05 * (i % 3))], h("5aa838"))


def coralline(c):
    c.ellipse(0.5, 0.65, 0.4, 0.25, h("6f6a62"))
    c.ellipse(0.5, 0.55, 0.36, 0.18, h("d8728f"))
    for (x, y) in ((0.35, 0.5), (0.55, 0.48), (0.65, 0.58), (0.45, 0.6)):
        c.ellipse(x, y, 0.05, 0.03, h("f0a0b8"))


ORGANISMS = {
    "Orange Clownfish": clownfish,
    "Bullethead Parrotfish": parrotfish,
    "Blacktip Reef Shark": shark,
    "Green Sea Turtle": turtle,
    "Blue-spotted Ribbontail Ray": ray,
    "Giant Clam": clam,
    "Long-spined Sea Urchin": urchin,
    "Conus geographus": cone_snail,
    "Tape Seagrass": seagrass,
    "Coralline Algae": coralline,
}


def snail_badge(number, found):
    c = organism("Snail", cone_snail, found)
    # The spot's number, as pips under the shell.
    for k in range(number):
        x = 0.5 + (k - (number - 1) / 2) * 0.12
        c.ellipse(x, 0.8, 0.04, 0.04, h("ffd23a") if found else h("8a9aa6"))
    return c


def grey(p):
    v = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]
    return [0.35 + 0.4 * v, 0.38 + 0.4 * v, 0.42 + 0.4 * v, p[3]]


def organism(name, draw, tagged):
    c = Canvas(128, 128)
    c.ellipse(0.5, 0.5, 0.49, 0.49, h("0c3b5a", 0.9))
    inner = Canvas(128, 128)
    draw(inner)
    if not tagged:
        inner.map(grey)
    for i, p in enumerate(inner.px):
        c._blend(i, p)
    if tagged:
        c.ring(0.5, 0.5, 0.5, 0.45, h("ffd23a"))
    return c


# Icons and backgrounds ----------------------------------------------------------------------
def icon(kind):
    c = Canvas(64, 64)
    colours = {"Plant": "3aa845", "Vertebrate": "2a7fd6", "Invertebrate": "e8892a", "Venomous": "c8281c"}
    c.ellipse(0.5, 0.5, 0.48, 0.48, h(colours[kind]))
    white = h("ffffff")
    if kind == "Plant":
        c.ellipse(0.42, 0.45, 0.12, 0.25, white, 25)
        c.ellipse(0.6, 0.5, 0.1, 0.2, white, -25)
    elif kind == "Vertebrate":
        c.polygon([(0.25, 0.5), (0.12, 0.36), (0.12, 0.64)], white)
        c.ellipse(0.55, 0.5, 0.28, 0.14, white)
    elif kind == "Invertebrate":
        for i in range(5):
            a = 2 * math.pi * i / 5 - math.pi / 2
            c.line((0.5, 0.52), (0.5 + 0.36 * math.cos(a), 0.52 + 0.36 * math.sin(a)), 0.12, white)
    else:
        c.polygon([(0.5, 0.14), (0.86, 0.82), (0.14, 0.82)], white)
        c.polygon([(0.46, 0.35), (0.54, 0.35), (0.52, 0.62), (0.48, 0.62)], h("c8281c"))
        c.ellipse(0.5, 0.72, 0.04, 0.04, h("c8281c"))
    return c


def pyramid(level):
    colours = ["3aa845", "e8c020", "e8892a", "c8281c"]
    c = Canvas(128, 40)
    c.polygon([(0.06, 0.96), (0.94, 0.96), (0.86, 0.04), (0.14, 0.04)], h(colours[level]))
    c.polygon([(0.1, 0.9), (0.9, 0.9), (0.84, 0.1), (0.16, 0.1)], h(colours[level], 0.0))
    return c


def equipment(kind, checked):
    """An equipment bar icon: the instrument on a round badge; checked once examined."""
    c = Canvas(96, 96)
    c.ellipse(0.5, 0.5, 0.48, 0.48, h("0c3b5a", 0.9))
    ink = h("ffffff") if checked else h("9fb3c0")
    if kind == "Thermometer":
        c.line((0.5, 0.18), (0.5, 0.66), 0.09, ink)
        c.ellipse(0.5, 0.72, 0.1, 0.1, h("d8281c") if checked else ink)
    elif kind == "pH Meter":
        c.rounded_rect(0.32, 0.3, 0.68, 0.8, 0.05, ink)
        c.rounded_rect(0.38, 0.36, 0.62, 0.5, 0.02, h("a8d8a0") if checked else h("6a7a84"))
        c.line((0.5, 0.3), (0.5, 0.12), 0.05, ink)
    elif kind == "Refractometer":
        c.line((0.2, 0.65), (0.78, 0.35), 0.12, ink)
        c.ellipse(0.2, 0.65, 0.07, 0.07, h("202020"))
    elif kind == "Turbidity Tube":
        c.rounded_rect(0.42, 0.12, 0.58, 0.86, 0.04, ink)
        c.ellipse(0.5, 0.8, 0.06, 0.03, h("101010"))
    elif kind == "Dissolved Oxygen Meter":
        c.rounded_rect(0.26, 0.28, 0.62, 0.72, 0.05, h("f0c020") if checked else ink)
        c.line((0.62, 0.5), (0.8, 0.7), 0.04, ink)
        c.ellipse(0.82, 0.74, 0.05, 0.05, ink)
    else:  # Scuba Tank
        c.rounded_rect(0.36, 0.22, 0.64, 0.84, 0.12, h("f0c020") if checked else ink)
        c.line((0.5, 0.22), (0.5, 0.12), 0.06, h("b8b8c0"))
    if checked:
        c.ellipse(0.8, 0.2, 0.16, 0.16, h("3aa845"))
        c.line((0.72, 0.2), (0.78, 0.27), 0.05, h("ffffff"))
        c.line((0.78, 0.27), (0.9, 0.12), 0.05, h("ffffff"))
    return c


def hint(kind):
    c = equipment(kind, False)
    c.polygon([(0.08, 0.5), (0.26, 0.36), (0.26, 0.64)], h("ffd23a"))
    return c


def mode(kind):
    c = Canvas(96, 96)
    colours = {"Vertebrates": "2a7fd6", "Invertebrates": "e8892a", "Venomous": "c8281c",
               "Freeplay": "3aa845", "Timed": "8a4ad6"}
    c.rounded_rect(0.02, 0.02, 0.98, 0.98, 0.2, h(colours[kind]))
    white = h("ffffff")
    if kind == "Timed":
        c.ring(0.5, 0.5, 0.34, 0.27, white)
        c.line((0.5, 0.5), (0.5, 0.28), 0.06, white)
        c.line((0.5, 0.5), (0.66, 0.58), 0.06, white)
    elif kind == "Freeplay":
        fish(c, white, white)
    else:
        sub = icon({"Vertebrates": "Vertebrate", "Invertebrates": "Invertebrate", "Venomous": "Venomous"}[kind])
        for i, p in enumerate(sub.px):
            x, y = i % sub.W, i // sub.W
            if p[3] > 0 and (p[0] + p[1] + p[2]) > 2.5:
                X = int(x / sub.W * c.W)
                Y = int(y / sub.H * c.H)
                c._blend(Y * c.W + X, [1, 1, 1, p[3]])
    return c


def button_background():
    c = Canvas(128, 48)
    c.rounded_rect(0.0, 0.0, 1.0, 1.0, 0.2, h("0e4f6e"))
    c.rounded_rect(0.03, 0.08, 0.97, 0.92, 0.17, h("16779f"))
    c.rounded_rect(0.03, 0.08, 0.97, 0.45, 0.17, h("2a93bd", 0.5))
    return c


def panel_background():
    c = Canvas(128, 128)
    c.rounded_rect(0.0, 0.0, 1.0, 1.0, 0.08, h("ffffff", 0.95))
    c.rounded_rect(0.02, 0.02, 0.98, 0.98, 0.07, h("d8eef6", 0.9))
    return c


def reticle():
    c = Canvas(64, 64)
    c.ring(0.5, 0.5, 0.46, 0.3, h("ffffff", 0.95))
    c.ring(0.5, 0.5, 0.5, 0.46, h("000000", 0.4))
    return c


def info_picture():
    c = Canvas(128, 128)
    c.rounded_rect(0, 0, 1, 1, 0.08, h("1b6f9a"))
    c.ellipse(0.5, 1.0, 0.7, 0.25, h("e8dcb0"))
    fish(c, h("f2c230"), h("f2c230"))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {}
    for name, draw in ORGANISMS.items():
        pictures[name] = organism(name, draw, False)
        pictures[name + "_Tagged"] = organism(name, draw, True)
    # The hunting bar: one cone snail per spot, lit once its hunt has been watched.
    for i in (1, 2, 3):
        pictures["Snail%d" % i] = snail_badge(i, False)
        pictures["Snail%d_Found" % i] = snail_badge(i, True)
    for kind in ("Plant", "Vertebrate", "Invertebrate", "Venomous"):
        pictures["Category_" + kind] = icon(kind)
    for i, level in enumerate(("Producers", "PrimaryConsumers", "SecondaryConsumers", "TertiaryConsumers")):
        pictures["Pyramid_" + level] = pyramid(i)
    for kind in ("Thermometer", "pH Meter", "Refractometer", "Turbidity Tube", "Dissolved Oxygen Meter",
                 "Scuba Tank"):
        pictures[kind + " Icon"] = equipment(kind, False)
        pictures[kind + " Icon Checked"] = equipment(kind, True)
    pictures["Turbidity Tube Hint"] = hint("Turbidity Tube")
    for kind in ("Vertebrates", "Invertebrates", "Venomous", "Freeplay", "Timed"):
        pictures["Mode_" + kind] = mode(kind)
    pictures["ButtonBackground"] = button_background()
    pictures["PanelBackground"] = panel_background()
    pictures["Reticle"] = reticle()
    pictures["InfoPanelPicture"] = info_picture()
    for name, canvas in sorted(pictures.items()):
        canvas.write_png(os.path.join(OUT, name + ".png"))
    print("wrote %d sprites to %s" % (len(pictures), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
