"""Low-poly mesh building and a glTF 2.0 binary (.glb) writer, standard library only.

Shapes are built in the game's own axes (left-handed: x right, y up, z forward) with a colour
per face, and written flat-shaded in glTF's right-handed axes (x mirrored, winding reversed), so
that a modelling tool's export drops in the same way.
"""
import json
import math
import struct


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(v):
    m = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (0.0, 1.0, 0.0) if m < 1e-9 else (v[0] / m, v[1] / m, v[2] / m)


def rot_y(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_x(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_z(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


def hexcol(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


class Mesh:
    """Triangles with a colour each; `colour` may be a colour or a function of the face centre."""

    def __init__(self):
        self.tris = []

    def tri(self, a, b, c, colour):
        col = colour((
            (a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3)) \
            if callable(colour) else colour
        self.tris.append((a, b, c, col))

    def quad(self, a, b, c, d, colour):
        self.tri(a, b, c, colour)
        self.tri(a, c, d, colour)

    def add(self, other, fn=None):
        for a, b, c, col in other.tris:
            if fn:
                a, b, c = fn(a), fn(b), fn(c)
            self.tris.append((a, b, c, col))
        return self

    def transformed(self, fn):
        return Mesh().add(self, fn)

    # Shapes -----------------------------------------------------------------------------------
    def ellipsoid(self, centre, radii, colour, seg=10, rings=6, squash=None):
        """A UV ellipsoid; `squash(u, v)` may scale the radius at each vertex (0..1 around)."""
        pts = []
        for r in range(rings + 1):
            v = r / rings
            phi = math.pi * v
            row = []
            for s in range(seg):
                u = s / seg
                th = 2 * math.pi * u
                k = squash(u, v) if squash else 1.0
                row.append((centre[0] + radii[0] * k * math.sin(phi) * math.cos(th),
                            centre[1] + radii[1] * k * math.cos(phi),
                            centre[2] + radii[2] * k * math.sin(phi) * math.sin(th)))
            pts.append(row)
        for r in range(rings):
            for s in range(seg):
                a, b = pts[r][s], pts[r][(s + 1) % seg]
                c, d = pts[r + 1][(s + 1) % seg], pts[r + 1][s]
                if r == 0:
                    self.tri(a, c, d, colour)
                elif r == rings - 1:
                    self.tri(a, b, d, colour)
                else:
                    self.quad(a, b, c, d, colour)
        return self

    def body_z(self, length, height, width, colour, seg=10, rings=8, centre=(0, 0, 0),
               taper=0.6):
        """A fish-like body along z, head at +z; the tail end (negative z) narrows by `taper`."""
        rows = []
        for r in range(rings + 1):
            t = r / rings  # 0 at the tail, 1 at the nose
            k = math.sin(math.pi * t) ** 0.8 * (1 - taper * (1 - t) ** 2)
            z = centre[2] - length / 2 + length * t
            row = []
            for s in range(seg):
                a = 2 * math.pi * s / seg
                row.append((centre[0] + width / 2 * k * math.cos(a),
                            centre[1] + height / 2 * k * math.sin(a), z))
            rows.append(row)
        for r in range(rings):
            for s in range(seg):
                n = (s + 1) % seg
                self.quad(rows[r][s], rows[r][n], rows[r + 1][n], rows[r + 1][s], colour)
        return self

    def cylinder(self, a, b, r1, r2, colour, seg=8, caps=True):
        axis = _sub(b, a)
        n = _norm(axis)
        helper = (1, 0, 0) if abs(n[0]) < 0.9 else (0, 0, 1)
        u = _norm(_cross(n, helper))
        v = _cross(n, u)
        ring1, ring2 = [], []
        for s in range(seg):
            t = 2 * math.pi * s / seg
            d = (u[0] * math.cos(t) + v[0] * math.sin(t), u[1] * math.cos(t) + v[1] * math.sin(t),
                 u[2] * math.cos(t) + v[2] * math.sin(t))
            ring1.append((a[0] + d[0] * r1, a[1] + d[1] * r1, a[2] + d[2] * r1))
            ring2.append((b[0] + d[0] * r2, b[1] + d[1] * r2, b[2] + d[2] * r2))
        for s in range(seg):
            t = (s + 1) % seg
            if r2 > 1e-6:
                self.quad(ring1[s], ring1[t], ring2[t], ring2[s], colour)
            else:
                self.tri(ring1[s], ring1[t], b, colour)
            if caps and r1 > 1e-6:
                self.tri(a, ring1[t], ring1[s], colour)
            if caps and r2 > 1e-6:
                self.tri(b, ring2[s], ring2[t], colour)
        return self

    def cone(self, base, tip, r, colour, seg=8):
        return self.cylinder(base, tip, r, 0.0, colour, seg)

    def box(self, centre, size, colour):
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        p = [(cx + sx * hx, cy + sy * hy, cz + sz * hz)
             for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        for f in faces:
            self.quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], colour)
        return self

    def fin(self, a, b, c, colour):
        """A flat triangle, seen from both sides."""
        self.tri(a, b, c, colour)
        return self

    def blade(self, base, height, width, bend, colour, segs=4, yaw=0.0):
        """A flat strap (seaweed, grass) rising from `base`, bending along its own x."""
        pts = []
        for i in range(segs + 1):
            t = i / segs
            w = width * (1 - 0.8 * t)
            off = bend * t * t
            pts.append(((-w / 2 + off, height * t, 0.0), (w / 2 + off, height * t, 0.0)))
        for i in range(segs):
            (a, b), (d, c) = pts[i], pts[i + 1]
            q = [rot_y(p, yaw) for p in (a, b, c, d)]
            q = [(p[0] + base[0], p[1] + base[1], p[2] + base[2]) for p in q]
            self.quad(q[0], q[1], q[2], q[3], colour)
        return self

    def disc(self, centre, r, colour, seg=12, y_up=True):
        for s in range(seg):
            t1, t2 = 2 * math.pi * s / seg, 2 * math.pi * (s + 1) / seg
            a = (centre[0] + r * math.cos(t1), centre[1], centre[2] + r * math.sin(t1))
            b = (centre[0] + r * math.cos(t2), centre[1], centre[2] + r * math.sin(t2))
            self.tri(centre, b, a, colour)
        return self


def write_glb(path, mesh, name):
    positions, normals, colours = [], [], []
    for a, b, c, col in mesh.tris:
        n = _norm(_cross(_sub(b, a), _sub(c, a)))
        # glTF is right-handed: mirror x, and reverse the winding to keep the faces facing out.
        for p in (a, c, b):
            positions.append((-p[0], p[1], p[2]))
            normals.append((-n[0], n[1], n[2]))
            colours.append((col[0], col[1], col[2], 1.0))
    count = len(positions)
    pos_bytes = b"".join(struct.pack("<3f", *p) for p in positions)
    nrm_bytes = b"".join(struct.pack("<3f", *n) for n in normals)
    col_bytes = b"".join(struct.pack("<4f", *c) for c in colours)
    idx_type, fmt = (5123, "<H") if count < 65536 else (5125, "<I")
    idx_bytes = b"".join(struct.pack(fmt, i) for i in range(count))
    while len(idx_bytes) % 4:
        idx_bytes += b"\0"
    blobs = [pos_bytes, nrm_bytes, col_bytes, idx_bytes]
    views, offset = [], 0
    for i, blob in enumerate(blobs):
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(blob)}
        view["target"] = 34963 if i == 3 else 34962
        views.append(view)
        offset += len(blob)
    lo = [round(min(p[k] for p in positions), 6) for k in range(3)]
    hi = [round(max(p[k] for p in positions), 6) for k in range(3)]
    doc = {
        "asset": {"version": "2.0", "generator": "Reefscope scripts/make_meshes.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "name": name}],
        "meshes": [{"name": name, "primitives": [{
            "attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2},
            "indices": 3, "material": 0}]}],
        "materials": [{"name": name, "doubleSided": True,
                       "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                "metallicFactor": 0, "roughnessFactor": 1}}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
             "min": lo, "max": hi},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": count, "type": "VEC4"},
            {"bufferView": 3, "componentType": idx_type, "count": count, "type": "SCALAR"},
        ],
        "bufferViews": views,
        "buffers": [{"byteLength": offset}],
    }
    js = json.dumps(doc, separators=(",", ":")).encode()
    while len(js) % 4:
        js += b" "
    binary = b"".join(blobs)
    total = 12 + 8 + len(js) + 8 + len(binary)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(binary), 0x004E4942) + binary)
