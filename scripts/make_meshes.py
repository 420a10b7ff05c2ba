#!/usr/bin/env python3
"""Writes content/meshes/<Name>.glb: a low-poly model of every animal, plant and object the
scenes name, coloured as the real thing. Deterministic: the same files on every run. A designer
may replace any file with an export from a modelling tool (glTF 2.0 binary, y up, facing +z)."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets"))
from gltf import Mesh, hexcol, rot_x, rot_y, rot_z, write_glb  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "meshes")
MESHES = {}


def mesh(fn):
    MESHES[fn.__name__] = fn
    return fn


def shift(m, d):
    return m.transformed(lambda p: (p[0] + d[0], p[1] + d[1], p[2] + d[2]))


def fish(length, height, width, body, fin, tail_h=None, dorsal=0.5, eye=True):
    """A fish facing +z, centred on its body: tail fin, dorsal fin, two pectoral fins, eyes."""
    m = Mesh().body_z(length, height, width, body, seg=10, rings=8)
    tz = -length / 2
    th = tail_h if tail_h is not None else height * 0.9
    m.fin((0, 0, tz + length * 0.06), (0, th / 2, tz - length * 0.22), (0, 0, tz - length * 0.1), fin)
    m.fin((0, 0, tz + length * 0.06), (0, 0, tz - length * 0.1), (0, -th / 2, tz - length * 0.22), fin)
    m.fin((0, height * 0.42, length * 0.15), (0, height * (0.42 + dorsal), -length * 0.1),
          (0, height * 0.35, -length * 0.3), fin)
    m.fin((0, -height * 0.4, -length * 0.05), (0, -height * 0.7, -length * 0.2),
          (0, -height * 0.32, -length * 0.28), fin)
    for side in (-1, 1):
        m.fin((side * width * 0.45, -height * 0.1, length * 0.12),
              (side * width * 1.4, -height * 0.3, -length * 0.02),
              (side * width * 0.45, -height * 0.25, length * 0.0), fin)
        if eye:
            m.ellipsoid((side * width * 0.36, height * 0.1, length * 0.33),
                        (width * 0.12, width * 0.12, width * 0.12), (0.05, 0.05, 0.05), 6, 4)
    return m


@mesh
def ReefFish():
    yellow, blue = hexcol("f2c230"), hexcol("2a6fd6")
    return fish(0.5, 0.22, 0.1, lambda p: blue if abs(p[1] - 0.0) < 0.025 else yellow, yellow)


@mesh
def Clownfish():
    orange, white, black = hexcol("ff7a1a"), hexcol("fbfbf5"), hexcol("1b1b1b")

    def bands(p):
        z = p[2]
        if abs(z - 0.12) < 0.035 or abs(z + 0.04) < 0.03 or z < -0.2:
            return white
        return orange
    m = fish(0.5, 0.24, 0.12, bands, orange, dorsal=0.35)
    # Black edging on the tail.
    m.fin((0, 0.1, -0.36), (0, 0.13, -0.37), (0, -0.13, -0.37), black)
    return m


@mesh
def Parrotfish():
    teal, green, pink, beak = hexcol("2fb7a7"), hexcol("3fcf7a"), hexcol("f08cc0"), hexcol("e8e0c8")

    def scales(p):
        if p[2] > 0.38:
            return beak
        return pink if (int((p[2] + 1) * 12) + int((p[1] + 1) * 10)) % 5 == 0 else (
            teal if p[1] > 0 else green)
    return fish(0.9, 0.36, 0.18, scales, pink, dorsal=0.25)


@mesh
def Grouper():
    brown, spot = hexcol("7a5a3a"), hexcol("c9a878")
    rnd = random.Random(7)
    spots = [(rnd.uniform(-0.6, 0.6), rnd.uniform(-0.2, 0.2)) for _ in range(40)]

    def col(p):
        return spot if any(abs(p[2] - a) < 0.06 and abs(p[1] - b) < 0.05 for a, b in spots) else brown
    return fish(1.3, 0.5, 0.3, col, brown, dorsal=0.3)


@mesh
def Butterflyfish():
    yellow, white, black = hexcol("f6d21e"), hexcol("f4f1e6"), hexcol("151515")

    def col(p):
        if abs(p[2] - 0.12) < 0.03:
            return black
        return white if p[2] > -0.02 and p[1] < 0.05 else yellow
    return fish(0.36, 0.3, 0.06, col, yellow, dorsal=0.3)


@mesh
def Angelfish():
    blue, yellow = hexcol("1f4fb8"), hexcol("ffd23a")
    return fish(0.45, 0.42, 0.07, lambda p: yellow if p[2] > 0.12 or p[2] < -0.15 else blue,
                yellow, tail_h=0.4, dorsal=0.6)


@mesh
def Lionfish():
    red, white = hexcol("b5311f"), hexcol("f7ece0")
    m = fish(0.5, 0.22, 0.12, lambda p: red if int((p[2] + 1) * 25) % 2 else white, red)
    for i in range(9):
        z = 0.12 - i * 0.05
        m.cone((0, 0.1, z), (0, 0.38 - abs(i - 4) * 0.02, z - 0.08), 0.012, white if i % 2 else red, 4)
    for side in (-1, 1):
        for i in range(5):
            m.fin((side * 0.05, -0.02, 0.08), (side * (0.22 + 0.03 * i), -0.05 - 0.04 * i, -0.1 - 0.05 * i),
                  (side * 0.06, -0.06, 0.02), red if i % 2 else white)
    return m


@mesh
def ReefShark():
    grey, belly, tip = hexcol("8d98a2"), hexcol("eef0f0"), hexcol("141414")
    m = Mesh().body_z(2.0, 0.42, 0.38, lambda p: belly if p[1] < -0.06 else grey, seg=10, rings=10,
                      taper=0.75)
    m.fin((0, 0.16, 0.15), (0, 0.62, -0.15), (0, 0.12, -0.3), grey)
    m.fin((0, 0.52, -0.11), (0, 0.62, -0.15), (0, 0.5, -0.2), tip)
    m.fin((0, 0.02, -0.92), (0, 0.6, -1.28), (0, 0.02, -1.05), grey)
    m.fin((0, 0.5, -1.2), (0, 0.6, -1.28), (0, 0.45, -1.22), tip)
    m.fin((0, 0.0, -0.92), (0, 0.0, -1.05), (0, -0.35, -1.15), grey)
    for side in (-1, 1):
        m.fin((side * 0.15, -0.08, 0.3), (side * 0.75, -0.3, -0.05), (side * 0.15, -0.12, 0.05), grey)
        m.fin((side * 0.7, -0.28, -0.02), (side * 0.75, -0.3, -0.05), (side * 0.62, -0.27, -0.04), tip)
        m.ellipsoid((side * 0.13, 0.05, 0.75), (0.025, 0.025, 0.025), tip, 6, 4)
    return m


@mesh
def SeaTurtle():
    shell, scute, skin, belly = hexcol("5a4a2a"), hexcol("8a7040"), hexcol("7d8a5a"), hexcol("d8c890")

    def plates(p):
        return scute if (int((p[0] + 2) * 6) + int((p[2] + 2) * 6)) % 2 else shell
    m = Mesh().ellipsoid((0, 0, 0), (0.55, 0.22, 0.7), plates, 12, 6,
                         squash=lambda u, v: 1.0 if v < 0.5 else 0.45)
    m.ellipsoid((0, -0.03, 0.78), (0.14, 0.12, 0.18), skin, 8, 5)
    for side in (-1, 1):
        m.ellipsoid((side * 0.07, 0.03, 0.9), (0.025, 0.025, 0.025), (0.05, 0.05, 0.05), 5, 3)
        fl = Mesh().ellipsoid((0, 0, 0), (0.5, 0.04, 0.15), skin, 8, 4)
        m.add(fl, lambda p, s=side: (s * 0.55 + s * p[0] * 1.0 + 0.0, p[1] - 0.05,
                                        0.3 + p[2] - s * p[0] * 0.35 * s))
        back = Mesh().ellipsoid((0, 0, 0), (0.22, 0.03, 0.1), skin, 6, 4)
        m.add(back, lambda p, s=side: (s * 0.42 + p[0], p[1] - 0.06, -0.55 + p[2]))
    m.cone((0, -0.04, -0.65), (0, -0.05, -0.85), 0.06, skin, 5)
    m.ellipsoid((0, -0.08, 0), (0.5, 0.05, 0.62), belly, 10, 3)
    return m


@mesh
def Stingray():
    tan, spot, tail = hexcol("b08a4a"), hexcol("2f7fe8"), hexcol("6a5a3a")
    rnd = random.Random(11)
    spots = [(rnd.uniform(-0.5, 0.5), rnd.uniform(-0.5, 0.5)) for _ in range(60)]

    def col(p):
        if p[1] < -0.01:
            return hexcol("e6dccc")
        return spot if any((p[0] - a) ** 2 + (p[2] - b) ** 2 < 0.004 for a, b in spots) else tan
    m = Mesh().ellipsoid((0, 0, 0), (0.6, 0.07, 0.55), col, 16, 5)
    m.cone((0, 0, -0.5), (0, 0, -1.3), 0.06, tail, 5)
    m.fin((0, 0.02, -0.6), (0, 0.1, -0.75), (0, 0.02, -0.8), spot)
    for side in (-1, 1):
        m.ellipsoid((side * 0.12, 0.07, 0.32), (0.035, 0.035, 0.035), (0.1, 0.1, 0.1), 5, 3)
    return m


@mesh
def EagleRay():
    dark, spot, belly = hexcol("2b2f3a"), hexcol("f0f0f0"), hexcol("f2f2ee")
    rnd = random.Random(12)
    spots = [(rnd.uniform(-1.0, 1.0), rnd.uniform(-0.3, 0.3)) for _ in range(50)]

    def col(p):
        if p[1] < -0.02:
            return belly
        return spot if any((p[0] - a) ** 2 + (p[2] - b) ** 2 < 0.003 for a, b in spots) else dark
    m = Mesh()
    for side in (-1, 1):
        tip = (side * 1.1, 0.05, -0.25)
        m.tri((0, 0.09, 0.35), tip, (0, 0.09, -0.35), col)
        m.tri((0, -0.05, 0.35), (0, -0.05, -0.35), tip, col)
        m.tri((0, 0.09, 0.35), (0, -0.05, 0.35), tip, col)
        m.tri((0, 0.09, -0.35), tip, (0, -0.05, -0.35), col)
    m.ellipsoid((0, 0.02, 0.42), (0.12, 0.08, 0.18), dark, 8, 4)
    m.cone((0, 0.0, -0.35), (0, 0.0, -1.8), 0.03, dark, 4)
    return m


@mesh
def MorayEel():
    green, dark = hexcol("5c7a2e"), hexcol("3a4a1e")
    m = Mesh()
    pts = [(0.25 * math.sin(i * 0.7), 0.0, 0.7 - i * 0.14) for i in range(12)]
    for i in range(11):
        r1 = 0.09 * (1 - i / 14)
        r2 = 0.09 * (1 - (i + 1) / 14)
        m.cylinder(pts[i], pts[i + 1], r1, r2, green if i % 3 else dark, 8, caps=False)
    m.ellipsoid(pts[0], (0.09, 0.1, 0.14), green, 8, 5)
    m.fin((pts[1][0], 0.08, pts[1][2]), (pts[10][0], 0.14, pts[10][2]), (pts[10][0], 0.06, pts[10][2]), dark)
    for side in (-1, 1):
        m.ellipsoid((pts[0][0] + side * 0.06, 0.04, pts[0][2] + 0.06), (0.02, 0.02, 0.02), (0.9, 0.85, 0.3), 5, 3)
    return m


@mesh
def Octopus():
    red, light = hexcol("b5452f"), hexcol("e79a7a")
    m = Mesh().ellipsoid((0, 0.25, -0.05), (0.2, 0.28, 0.24), red, 10, 6)
    for side in (-1, 1):
        m.ellipsoid((side * 0.11, 0.16, 0.14), (0.04, 0.04, 0.04), (0.95, 0.9, 0.6), 6, 4)
    for i in range(8):
        a = 2 * math.pi * i / 8
        prev = (0.12 * math.cos(a), 0.02, 0.12 * math.sin(a))
        for k in range(1, 6):
            r = 0.12 + 0.09 * k
            cur = (r * math.cos(a + 0.15 * k), -0.02 * k + 0.03 * math.sin(k), r * math.sin(a + 0.15 * k))
            m.cylinder(prev, cur, 0.05 * (1 - k / 7), 0.05 * (1 - (k + 1) / 7), red if k % 2 else light, 5, caps=False)
            prev = cur
    return m


@mesh
def GiantClam():
    shell, ridge, mantle, spot = hexcol("9c8f7a"), hexcol("c7bca5"), hexcol("3b56b5"), hexcol("45c3d8")

    def fluted(p):
        return ridge if int((math.atan2(p[2], p[0]) + 4) * 4) % 2 else shell
    m = Mesh()
    for side in (-1, 1):
        half = Mesh().ellipsoid((0, 0, 0), (0.22, 0.35, 0.45), fluted, 12, 6,
                                squash=lambda u, v: 1.0)
        m.add(half, lambda p, s=side: (s * (abs(p[0]) + 0.05), p[1] - 0.2 + 0.3, p[2]))
    rnd = random.Random(5)
    m.ellipsoid((0, 0.38, 0), (0.08, 0.06, 0.42),
                lambda p: spot if rnd.random() < 0.3 else mantle, 10, 4)
    return m


@mesh
def SeaUrchin():
    black, spine = hexcol("1d1622"), hexcol("2b1f33")
    m = Mesh().ellipsoid((0, 0, 0), (0.16, 0.13, 0.16), black, 10, 6)
    rnd = random.Random(3)
    for i in range(60):
        u, v = rnd.random(), rnd.uniform(0.05, 0.7)
        th, ph = 2 * math.pi * u, math.pi * v
        d = (math.sin(ph) * math.cos(th), math.cos(ph), math.sin(ph) * math.sin(th))
        base = (d[0] * 0.14, d[1] * 0.11, d[2] * 0.14)
        ln = rnd.uniform(0.25, 0.42)
        m.cone(base, (d[0] * ln, d[1] * ln, d[2] * ln), 0.012, spine, 3)
    return m


@mesh
def SeaStar():
    orange, dots = hexcol("e8672a"), hexcol("f5b25a")
    m = Mesh()
    for i in range(5):
        a = 2 * math.pi * i / 5
        tip = (0.3 * math.cos(a), 0.01, 0.3 * math.sin(a))
        l = (0.08 * math.cos(a - 0.6), 0.0, 0.08 * math.sin(a - 0.6))
        r = (0.08 * math.cos(a + 0.6), 0.0, 0.08 * math.sin(a + 0.6))
        top = (0.0, 0.05, 0.0)
        m.tri(top, r, tip, orange)
        m.tri(top, tip, l, dots)
        m.tri((0, -0.01, 0), tip, r, orange)
        m.tri((0, -0.01, 0), l, tip, orange)
    return m


@mesh
def SeaCucumber():
    brown, bump = hexcol("3e2d1f"), hexcol("6a4e32")
    m = Mesh().body_z(0.5, 0.12, 0.14, brown, 8, 8, taper=0.1)
    rnd = random.Random(9)
    for i in range(20):
        z = rnd.uniform(-0.2, 0.2)
        a = rnd.uniform(0.3, 2.8)
        m.cone((0.06 * math.cos(a), 0.05 * math.sin(a), z), (0.1 * math.cos(a), 0.09 * math.sin(a), z), 0.015, bump, 4)
    return m


@mesh
def ConeSnail():
    base, tent, body = hexcol("f1e6cf"), hexcol("7a4a22"), hexcol("b39a7a")

    def tented(p):
        return tent if (int((p[2] + 1) * 18) + int((math.atan2(p[1], p[0]) + 4) * 3)) % 3 == 0 else base
    m = Mesh()
    # A cone along z: broad shoulder at the back, narrow at the front, a short spire behind.
    m.cylinder((0, 0.0, 0.18), (0, 0.0, -0.12), 0.02, 0.11, tented, 10, caps=False)
    m.cone((0, 0.0, -0.12), (0, 0.02, -0.2), 0.11, tented, 10)
    m.ellipsoid((0, -0.09, 0.02), (0.07, 0.03, 0.19), body, 8, 4)
    m.cylinder((0, -0.04, 0.18), (0, 0.0, 0.3), 0.015, 0.01, body, 5)
    return m


@mesh
def Nudibranch():
    purple, orange, white = hexcol("6b2fb5"), hexcol("ff8a1f"), hexcol("f6f2ff")
    m = Mesh().body_z(0.3, 0.06, 0.1, lambda p: white if abs(p[0]) > 0.045 else purple, 8, 6, taper=0.3)
    for side in (-1, 1):
        m.cone((side * 0.02, 0.03, 0.12), (side * 0.03, 0.09, 0.15), 0.012, orange, 4)
    for i in range(6):
        a = 2 * math.pi * i / 6
        m.cone((0, 0.03, -0.1), (0.04 * math.cos(a), 0.09, -0.1 + 0.04 * math.sin(a)), 0.01, orange, 4)
    return m


@mesh
def Jellyfish():
    bell, rim, tent = hexcol("f4c8e0"), hexcol("e28ab8"), hexcol("f9e2ee")
    m = Mesh().ellipsoid((0, 0, 0), (0.25, 0.2, 0.25), lambda p: rim if p[1] < 0.03 else bell, 12, 5,
                         squash=lambda u, v: 1.0 if v <= 0.5 else 0.0)
    for i in range(10):
        a = 2 * math.pi * i / 10
        x, z = 0.2 * math.cos(a), 0.2 * math.sin(a)
        m.blade((x, -0.55, z), 0.55, 0.03, 0.05, tent, 4, yaw=math.degrees(a))
    m.cylinder((0, 0, 0), (0, -0.35, 0), 0.06, 0.02, rim, 6)
    return m


@mesh
def Crab():
    red, dark, claw = hexcol("c23a1c"), hexcol("7a1f10"), hexcol("e0562c")
    m = Mesh().ellipsoid((0, 0.05, 0), (0.16, 0.06, 0.12), red, 10, 5)
    for side in (-1, 1):
        for i in range(4):
            z = 0.06 - i * 0.045
            knee = (side * 0.24, 0.1, z - 0.02)
            m.cylinder((side * 0.13, 0.04, z), knee, 0.015, 0.012, dark, 4)
            m.cylinder(knee, (side * 0.32, -0.05, z - 0.05), 0.012, 0.004, dark, 4)
        m.cylinder((side * 0.1, 0.05, 0.1), (side * 0.17, 0.07, 0.2), 0.02, 0.02, red, 5)
        m.ellipsoid((side * 0.18, 0.08, 0.24), (0.05, 0.035, 0.07), claw, 6, 4)
        m.cylinder((side * 0.04, 0.1, 0.1), (side * 0.05, 0.15, 0.12), 0.008, 0.008, dark, 4)
    return m


@mesh
def Shrimp():
    pink, stripe = hexcol("f08a6a"), hexcol("fff0e6")
    m = Mesh()
    prev = (0, 0, 0.15)
    for i in range(1, 8):
        a = i * 0.35
        cur = (0, 0.1 * (1 - math.cos(a)) * -1 + 0.0, 0.15 - 0.28 * math.sin(a) / 1.0)
        m.cylinder(prev, cur, 0.045 * (1 - i / 10), 0.045 * (1 - (i + 1) / 10), stripe if i % 2 else pink, 6)
        prev = cur
    m.fin(prev, (0, prev[1] - 0.02, prev[2] - 0.08), (0, prev[1] + 0.05, prev[2] - 0.06), pink)
    for side in (-1, 1):
        m.cylinder((0, 0.02, 0.15), (side * 0.05, 0.08, 0.45), 0.003, 0.002, stripe, 3)
    return m


@mesh
def Anemone():
    column, tips = hexcol("7b3fa0"), hexcol("9fe07a")
    m = Mesh().cylinder((0, -0.3, 0), (0, 0.05, 0), 0.16, 0.2, column, 10)
    rnd = random.Random(4)
    for i in range(40):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(0.03, 0.19)
        base = (r * math.cos(a), 0.05, r * math.sin(a))
        lean = 0.2 + r
        tip = (base[0] * (1 + lean), 0.05 + rnd.uniform(0.15, 0.3), base[2] * (1 + lean))
        m.cone(base, tip, 0.018, lambda p, t=tip[1]: tips if p[1] > 0.15 else column, 4)
    return m


@mesh
def Sponge():
    orange, inner = hexcol("e8892a"), hexcol("8a4a14")
    m = Mesh()
    for x, z, h, r in ((0, 0, 0.8, 0.17), (0.22, 0.08, 0.55, 0.12), (-0.16, 0.15, 0.45, 0.1)):
        m.cylinder((x, 0, z), (x, h, z), r * 0.8, r, orange, 9, caps=False)
        m.cylinder((x, h, z), (x, h - 0.05, z), r, r * 0.7, inner, 9, caps=True)
    return m


@mesh
def BrainCoral():
    a, b = hexcol("8fa35a"), hexcol("c8c27a")

    def grooves(p):
        return a if int((p[0] * 1.0 + math.sin(p[2] * 9) * 0.15 + 2) * 14) % 2 else b
    return Mesh().ellipsoid((0, 0, 0), (0.6, 0.5, 0.6), grooves, 20, 10,
                            squash=lambda u, v: 1.0 if v <= 0.5 else max(0.0, 1.0 - (v - 0.5) * 2.2))


@mesh
def BoulderCoral():
    a, b = hexcol("a68a4a"), hexcol("c9b06a")
    rnd = random.Random(6)
    m = Mesh()
    for i in range(5):
        x, z = rnd.uniform(-0.3, 0.3), rnd.uniform(-0.3, 0.3)
        r = rnd.uniform(0.25, 0.4)
        m.ellipsoid((x, r * 0.4, z), (r, r * 0.8, r), lambda p: a if int((p[0] + p[2] + 3) * 20) % 3 else b, 10, 6)
    return m


@mesh
def StaghornCoral():
    tan, tip = hexcol("b8905a"), hexcol("efe2c4")
    m = Mesh()
    rnd = random.Random(8)

    def branch(start, direction, length, radius, depth):
        end = (start[0] + direction[0] * length, start[1] + direction[1] * length, start[2] + direction[2] * length)
        m.cylinder(start, end, radius, radius * 0.75, tip if depth == 0 else tan, 6)
        if depth == 0:
            return
        for _ in range(2 if depth < 3 else 3):
            d = (direction[0] + rnd.uniform(-0.7, 0.7), direction[1] + rnd.uniform(0.0, 0.5),
                 direction[2] + rnd.uniform(-0.7, 0.7))
            n = math.sqrt(sum(c * c for c in d))
            branch(end, (d[0] / n, d[1] / n, d[2] / n), length * 0.75, radius * 0.7, depth - 1)
    for i in range(3):
        a = 2 * math.pi * i / 3
        branch((0.05 * math.cos(a), 0, 0.05 * math.sin(a)), (0.4 * math.cos(a), 0.9, 0.4 * math.sin(a)), 0.35, 0.06, 3)
    return m


@mesh
def TableCoral():
    top, edge, stem = hexcol("7f9a5a"), hexcol("b5c98a"), hexcol("8a7a5a")
    m = Mesh().cylinder((0, 0, 0), (0, 0.45, 0), 0.1, 0.07, stem, 8)
    m.cylinder((0, 0.45, 0), (0, 0.52, 0), 0.1, 0.75, lambda p: edge if math.hypot(p[0], p[2]) > 0.6 else top, 16)
    m.cylinder((0, 0.52, 0), (0, 0.56, 0), 0.75, 0.7, top, 16)
    return m


@mesh
def PlateCoral():
    a, b = hexcol("9a7a4a"), hexcol("d0b27a")
    m = Mesh()
    for i, (y, r, tilt) in enumerate(((0.1, 0.6, 8), (0.3, 0.45, -10), (0.48, 0.3, 12))):
        plate = Mesh().cylinder((0, 0, 0), (0, 0.04, 0), r, r * 0.95,
                                lambda p: b if int(math.hypot(p[0], p[2]) * 20) % 2 else a, 14)
        m.add(plate, lambda p, y=y, t=tilt: (lambda q: (q[0], q[1] + y, q[2]))(rot_z(p, t)))
    m.cylinder((0, 0, 0), (0, 0.5, 0), 0.06, 0.05, a, 6)
    return m


@mesh
def SeaFan():
    purple, light = hexcol("8a2f7a"), hexcol("c45aa8")
    m = Mesh().cylinder((0, 0, 0), (0, 0.25, 0), 0.04, 0.03, purple, 6)
    rnd = random.Random(10)

    def branch(start, angle, length, depth):
        end = (start[0] + math.sin(angle) * length, start[1] + math.cos(angle) * length, 0.0)
        m.cylinder(start, end, 0.012 + 0.006 * depth, 0.01 + 0.005 * depth, light if depth == 0 else purple, 4, caps=False)
        if depth:
            for d in (-0.35, 0.35):
                branch(end, angle + d + rnd.uniform(-0.1, 0.1), length * 0.8, depth - 1)
    branch((0, 0.25, 0), 0.0, 0.3, 4)
    # A thin web between the branches, so the fan reads as a fan from afar.
    for i in range(10):
        a1, a2 = -1.1 + i * 0.22, -1.1 + (i + 1) * 0.22
        m.tri((0, 0.25, 0), (math.sin(a1) * 1.0, 0.25 + math.cos(a1) * 1.0, 0.0),
              (math.sin(a2) * 1.0, 0.25 + math.cos(a2) * 1.0, 0.0), purple)
    return m


@mesh
def SoftCoral():
    pink, white = hexcol("e86a9a"), hexcol("fbe0ea")
    m = Mesh()
    rnd = random.Random(13)
    for i in range(9):
        a, r = rnd.uniform(0, 6.28), rnd.uniform(0, 0.2)
        base = (r * math.cos(a), 0, r * math.sin(a))
        tip = (base[0] * 1.8, rnd.uniform(0.35, 0.6), base[2] * 1.8)
        m.cylinder(base, tip, 0.05, 0.035, pink, 6)
        m.ellipsoid(tip, (0.07, 0.07, 0.07), white, 6, 4)
    return m


@mesh
def CorallineCrust():
    rock, crust, light = hexcol("6f6a62"), hexcol("d8728f"), hexcol("f0a0b8")
    rnd = random.Random(14)

    def col(p):
        if p[1] < -0.15:
            return rock
        return light if rnd.random() < 0.3 else crust
    m = Mesh().ellipsoid((0, -0.1, 0), (0.5, 0.35, 0.45), col, 12, 7,
                         squash=lambda u, v: 0.85 + 0.15 * math.sin(u * 19 + v * 7))
    return m


def weed(blades, height, width, colour, seed, spread=0.25, bend=0.3):
    m = Mesh()
    rnd = random.Random(seed)
    for i in range(blades):
        a, r = rnd.uniform(0, 6.28), rnd.uniform(0, spread)
        h = height * rnd.uniform(0.6, 1.0)
        m.blade((r * math.cos(a), 0, r * math.sin(a)), h, width, rnd.uniform(-bend, bend), colour, 5,
                yaw=rnd.uniform(0, 360))
    return m


@mesh
def Seaweed():
    green, olive = hexcol("4f8a2a"), hexcol("7a8a2a")
    return weed(12, 1.0, 0.14, lambda p: olive if p[1] > 0.6 else green, 15)


@mesh
def Seagrass():
    green = hexcol("5aa838")
    m = weed(26, 1.1, 0.05, lambda p: hexcol("8ccc4a") if p[1] > 0.8 else green, 16, spread=0.35, bend=0.2)
    return shift(m, (0, -0.7, 0))


@mesh
def Kelp():
    stipe, blade = hexcol("6a5a1f"), hexcol("9a8a2a")
    m = Mesh().cylinder((0, 0, 0), (0.1, 4.0, 0.05), 0.03, 0.02, stipe, 5)
    for i in range(12):
        y = 0.3 + i * 0.32
        m.blade((0.025 * y, y, 0.0125 * y), 0.6, 0.16, 0.25, blade, 3, yaw=i * 67)
    return m


@mesh
def Rock():
    grey, dark = hexcol("7c7a74"), hexcol("5a5852")
    return Mesh().ellipsoid((0, 0.2, 0), (0.5, 0.35, 0.45), lambda p: dark if p[1] < 0.1 else grey, 10, 6,
                            squash=lambda u, v: 0.8 + 0.2 * math.sin(u * 23 + v * 11))


@mesh
def SeaFloor():
    # A 1 x 1 tile at y = 0 that the scenes scale; gentle ripples and speckled sand.
    n = 24
    rnd = random.Random(17)
    m = Mesh()

    def h(x, z):
        return 0.004 * math.sin(x * 40) * math.cos(z * 31) + 0.003 * math.sin((x + z) * 53)
    shade = [[0.9 + 0.1 * rnd.random() for _ in range(n)] for _ in range(n)]
    for i in range(n):
        for j in range(n):
            x0, x1 = -0.5 + i / n, -0.5 + (i + 1) / n
            z0, z1 = -0.5 + j / n, -0.5 + (j + 1) / n
            c = (shade[i][j],) * 3
            m.quad((x0, h(x0, z0), z0), (x0, h(x0, z1), z1), (x1, h(x1, z1), z1), (x1, h(x1, z0), z0), c)
    return m


@mesh
def Buoy():
    paint, white, dark = (1, 1, 1), hexcol("f4f4f4"), hexcol("333333")
    m = Mesh().ellipsoid((0, 0, 0), (0.3, 0.35, 0.3), lambda p: white if abs(p[1]) < 0.06 else paint, 14, 8)
    m.cylinder((0, 0.3, 0), (0, 0.8, 0), 0.03, 0.025, dark, 6)
    m.cone((0, 0.8, 0), (0, 0.95, 0), 0.07, paint, 6)
    m.cylinder((0, -0.33, 0), (0, -0.55, 0), 0.015, 0.015, dark, 4)
    return m


@mesh
def BoatDeck():
    wood, seam, rail, hull = hexcol("a97a4a"), hexcol("6a4a2a"), hexcol("d8d8d8"), hexcol("f2f2f2")
    m = Mesh()
    for i in range(12):
        x = -3 + i * 0.5
        m.box((x + 0.25, 0, 0), (0.48, 0.05, 8), wood if i % 2 else hexcol("b8885a"))
        m.box((x + 0.5, 0.0, 0), (0.02, 0.052, 8), seam)
    for side in (-1, 1):
        m.box((side * 3.05, 0.4, 0), (0.1, 0.8, 8), hull)
        m.box((side * 3.05, 1.0, 0), (0.06, 0.06, 8), rail)
        for k in range(9):
            m.box((side * 3.05, 0.8, -4 + k), (0.04, 0.4, 0.04), rail)
    m.box((0, 0.4, -4.05), (6.2, 0.8, 0.1), hull)
    m.box((0, 0.45, 3.2), (1.8, 0.9, 0.8), hexcol("5a7a9a"))
    return m


@mesh
def Thermometer():
    glass, red, cap = hexcol("e8f0f4"), hexcol("d8281c"), hexcol("404040")
    m = Mesh().cylinder((0, 0, 0), (0, 0.3, 0), 0.012, 0.012, glass, 8)
    m.cylinder((0, 0.01, 0), (0, 0.18, 0), 0.005, 0.005, red, 5)
    m.ellipsoid((0, 0, 0), (0.02, 0.02, 0.02), red, 8, 5)
    m.cylinder((0, 0.3, 0), (0, 0.33, 0), 0.014, 0.014, cap, 8)
    return m


def meter(body, screen):
    m = Mesh().box((0, 0.08, 0), (0.09, 0.16, 0.035), body)
    m.box((0, 0.11, 0.019), (0.07, 0.05, 0.004), screen)
    for i in range(3):
        m.box((-0.025 + i * 0.025, 0.05, 0.019), (0.015, 0.015, 0.006), hexcol("dddddd"))
    return m


@mesh
def PhMeter():
    m = meter(hexcol("2a5aa8"), hexcol("a8d8a0"))
    m.cylinder((0, 0.16, 0), (0, 0.3, 0), 0.012, 0.01, hexcol("e0e0e0"), 6)
    return m


@mesh
def OxygenMeter():
    m = meter(hexcol("f0c020"), hexcol("a8c8e8"))
    m.cylinder((0.03, 0.0, 0), (0.15, -0.05, 0.05), 0.005, 0.005, hexcol("202020"), 4)
    m.cylinder((0.15, -0.05, 0.05), (0.15, -0.18, 0.05), 0.015, 0.015, hexcol("505050"), 6)
    return m


@mesh
def Refractometer():
    body, eye, prism = hexcol("3a3a3a"), hexcol("202020"), hexcol("7ab8e0")
    m = Mesh().cylinder((0, 0, -0.1), (0, 0, 0.1), 0.02, 0.02, body, 8)
    m.cylinder((0, 0, -0.13), (0, 0, -0.1), 0.025, 0.025, eye, 8)
    m.box((0, 0.02, 0.1), (0.04, 0.02, 0.05), prism)
    return m


@mesh
def TurbidityTube():
    tube, white, black = hexcol("dff0f8"), hexcol("ffffff"), hexcol("101010")
    m = Mesh().cylinder((0, 0, 0), (0, 1.2, 0), 0.045, 0.045, tube, 10, caps=False)
    for k in range(4):
        a0 = k * math.pi / 2
        for s in range(4):
            t1, t2 = a0 + s * math.pi / 8, a0 + (s + 1) * math.pi / 8
            m.tri((0, 0.01, 0), (0.04 * math.cos(t2), 0.01, 0.04 * math.sin(t2)),
                  (0.04 * math.cos(t1), 0.01, 0.04 * math.sin(t1)), black if k % 2 else white)
    for i in range(6):
        m.box((0.046, 0.2 + i * 0.18, 0), (0.004, 0.005, 0.02), black)
    return m


@mesh
def WaterSample():
    bottle, water, cap = hexcol("e8f4fa"), hexcol("6ab0c8"), hexcol("2a6ad8")
    m = Mesh().cylinder((0, 0, 0), (0, 0.15, 0), 0.035, 0.035, water, 10)
    m.cylinder((0, 0.15, 0), (0, 0.2, 0), 0.035, 0.035, bottle, 10)
    m.cylinder((0, 0.2, 0), (0, 0.23, 0), 0.02, 0.02, cap, 8)
    return m


@mesh
def ScubaTank():
    tank, band, valve = hexcol("f0c020"), hexcol("2a2a2a"), hexcol("b8b8c0")
    m = Mesh().cylinder((0, 0, 0), (0, 0.55, 0), 0.09, 0.09, tank, 12)
    m.ellipsoid((0, 0.55, 0), (0.09, 0.05, 0.09), tank, 12, 4)
    m.cylinder((0, 0.3, 0), (0, 0.34, 0), 0.092, 0.092, band, 12, caps=False)
    m.cylinder((0, 0.6, 0), (0, 0.68, 0), 0.025, 0.025, valve, 8)
    m.cylinder((-0.05, 0.66, 0), (0.05, 0.66, 0), 0.015, 0.015, valve, 6)
    return m


@mesh
def Chest():
    wood, dark, gold = hexcol("7a4a22"), hexcol("4a2a12"), hexcol("e0b030")
    m = Mesh().box((0, 0.2, 0), (0.8, 0.4, 0.5), wood)
    m.cylinder((-0.4, 0.4, 0), (0.4, 0.4, 0), 0.25, 0.25, dark, 10)
    for x in (-0.3, 0.3):
        m.box((x, 0.3, 0), (0.06, 0.62, 0.52), gold)
    m.box((0, 0.42, 0.26), (0.1, 0.12, 0.03), gold)
    return m


@mesh
def Hands():
    glove, cuff = hexcol("1c1c22"), hexcol("2a4a8a")
    m = Mesh()
    for side in (-1, 1):
        c = (side * 0.18, 0, 0)
        m.box(c, (0.09, 0.03, 0.11), glove)
        for k in range(4):
            m.box((c[0] - 0.03 + k * 0.02, 0, 0.085), (0.016, 0.02, 0.06), glove)
        m.box((c[0] - side * 0.055, 0, 0.02), (0.02, 0.02, 0.05), glove)
        m.cylinder((c[0], 0, -0.05), (c[0], -0.02, -0.2), 0.04, 0.045, cuff, 8)
    return m


@mesh
def Diver():
    suit, tank, skin, fin = hexcol("1a1a2a"), hexcol("e8c020"), hexcol("e0b090"), hexcol("2a6ad8")
    m = Mesh().body_z(1.0, 0.3, 0.4, suit, 8, 6, taper=0.1)
    m.ellipsoid((0, 0.05, 0.6), (0.12, 0.12, 0.12), suit, 8, 5)
    m.box((0, 0.08, 0.68), (0.16, 0.07, 0.05), hexcol("a0c8e0"))
    m.cylinder((0, 0.2, -0.3), (0, 0.2, 0.35), 0.09, 0.09, tank, 8)
    for side in (-1, 1):
        m.cylinder((side * 0.1, 0, -0.45), (side * 0.12, 0, -0.95), 0.07, 0.05, suit, 6)
        m.fin((side * 0.12, 0, -0.95), (side * 0.25, 0, -1.3), (side * 0.0, 0, -1.3), fin)
        m.cylinder((side * 0.2, 0, 0.3), (side * 0.35, -0.1, 0.7), 0.05, 0.04, suit, 6)
        m.ellipsoid((side * 0.36, -0.1, 0.74), (0.04, 0.03, 0.05), skin, 5, 3)
    return m


@mesh
def InvertedSphere():
    # Faces point inwards: seen from inside (the fader shell around the camera).
    m = Mesh().ellipsoid((0, 0, 0), (0.5, 0.5, 0.5), (1, 1, 1), 16, 10)
    m.tris = [(a, c, b, col) for a, b, c, col in m.tris]
    return m


@mesh
def Sphere():
    return Mesh().ellipsoid((0, 0, 0), (0.5, 0.5, 0.5), (1, 1, 1), 16, 10)


@mesh
def Cube():
    return Mesh().box((0, 0, 0), (1, 1, 1), (1, 1, 1))


@mesh
def Quad():
    m = Mesh()
    m.quad((-0.5, -0.5, 0), (-0.5, 0.5, 0), (0.5, 0.5, 0), (0.5, -0.5, 0), (1, 1, 1))
    return m


@mesh
def Ring():
    # A flat ring facing the viewer (the gaze reticle), outer radius 0.5.
    m = Mesh()
    n = 24
    for i in range(n):
        a1, a2 = 2 * math.pi * i / n, 2 * math.pi * (i + 1) / n
        o1, o2 = (0.5 * math.cos(a1), 0.5 * math.sin(a1), 0), (0.5 * math.cos(a2), 0.5 * math.sin(a2), 0)
        i1, i2 = (0.35 * math.cos(a1), 0.35 * math.sin(a1), 0), (0.35 * math.cos(a2), 0.35 * math.sin(a2), 0)
        m.quad(i1, i2, o2, o1, (1, 1, 1))
    return m


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, build in sorted(MESHES.items()):
        write_glb(os.path.join(OUT, name + ".glb"), build(), name)
    print("wrote %d meshes to %s" % (len(MESHES), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
