"""A tiny supersampled 2D rasteriser and PNG writer (standard library only)."""
import math
import struct
import zlib

SS = 2  # samples per pixel along each axis


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [list(fill) for _ in range(self.W * self.H)]

    def _blend(self, i, c):
        a = c[3]
        if a <= 0:
            return
        d = self.px[i]
        out_a = a + d[3] * (1 - a)
        if out_a <= 0:
            return
        for k in range(3):
            d[k] = (c[k] * a + d[k] * d[3] * (1 - a)) / out_a
        d[3] = out_a

    def shape(self, inside, bbox, colour):
        """Fills where inside(x, y) holds; x, y in 0..1 picture units (y down)."""
        x0, y0, x1, y1 = bbox
        ix0, iy0 = max(0, int(x0 * self.W)), max(0, int(y0 * self.H))
        ix1, iy1 = min(self.W, int(math.ceil(x1 * self.W)) + 1), min(self.H, int(math.ceil(y1 * self.H)) + 1)
        c = colour if len(colour) == 4 else (colour[0], colour[1], colour[2], 1.0)
        for y in range(iy0, iy1):
            fy = (y + 0.5) / self.H
            row = y * self.W
            for x in range(ix0, ix1):
                fx = (x + 0.5) / self.W
                col = inside(fx, fy)
                if col is True:
                    self._blend(row + x, c)
                elif col:
                    self._blend(row + x, col)

    def ellipse(self, cx, cy, rx, ry, colour, angle=0.0):
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        r = max(rx, ry)

        def inside(x, y):
            dx, dy = x - cx, y - cy
            u, v = dx * ca + dy * sa, -dx * sa + dy * ca
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1
        self.shape(inside, (cx - r, cy - r, cx + r, cy + r), colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return r_in * r_in <= d <= r_out * r_out
        self.shape(inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out), colour)

    def polygon(self, pts, colour):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]

        def inside(x, y):
            hit = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def line(self, a, b, width, colour):
        dx, dy = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dy) or 1
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        self.polygon([(a[0] + ox, a[1] + oy), (b[0] + ox, b[1] + oy), (b[0] - ox, b[1] - oy),
                      (a[0] - ox, a[1] - oy)], colour)

    def rounded_rect(self, x0, y0, x1, y1, r, colour):
        def inside(x, y):
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
        self.shape(inside, (x0, y0, x1, y1), colour)

    def map(self, fn):
        """Applies fn(rgba list) -> rgba list to every sample."""
        self.px = [fn(p) for p in self.px]

    def write_png(self, path):
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    for sx in range(SS):
                        p = self.px[(y * SS + sy) * self.W + x * SS + sx]
                        for k in range(3):
                            acc[k] += p[k] * p[3]
                        acc[3] += p[3]
                a = acc[3] / (SS * SS)
                rgb = [acc[k] / acc[3] if acc[3] > 0 else 0 for k in range(3)]
                row += bytes(max(0, min(255, int(round(v * 255)))) for v in rgb + [a])
            rows.append(bytes(row))
        raw = zlib.compress(b"".join(rows), 9)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", raw))
            f.write(chunk(b"IEND", b""))
