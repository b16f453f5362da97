#!/usr/bin/env python3
"""Draws the application icon (128 x 128) and writes it as a C++ source with a pixel array (0xAARRGGBB, row by
row), so the executable carries it and runs from anywhere. The splash picture (450 x 250) is drawn here too, as
the reference that the program's own drawing of it (app/SplashPicture.cpp) is tested against.

    make-images.py OUTPUT.cpp
    make-images.py --splash OUTPUT.cpp            the splash picture's pixels, for the test
    make-images.py --icon-png SIZE OUTPUT.png     the same icon at SIZE x SIZE, for the desktop's menus
    make-images.py --icon-ico OUTPUT.ico          the icon at the sizes Windows shows (16 to 256), for the executable
    make-images.py --splash-bmp OUTPUT.bmp        the splash picture as a 32-bit bitmap, for the executable
"""
import math
import struct
import sys
import zlib


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def argb(rgb, alpha=255):
    r, g, b = rgb
    return (alpha << 24) | (r << 16) | (g << 8) | b


def wave_height(i, count):
    # A spoken word: a few syllable bumps under a slow envelope.
    x = i / (count - 1)
    envelope = math.sin(math.pi * x) ** 0.8
    syllables = 0.55 + 0.45 * abs(math.sin(7.3 * x * math.pi + 0.4)) * (0.6 + 0.4 * math.cos(19 * x))
    return envelope * syllables


def splash():
    w, h = 450, 250
    top, bottom = (22, 36, 58), (9, 14, 24)
    glow = (40, 92, 160)
    bar_lo, bar_hi = (0, 122, 204), (131, 176, 229)
    bars, bar_w, gap = 38, 6, 3
    span = bars * (bar_w + gap) - gap
    x0 = (w - span) // 2
    mid = 92
    pixels = []
    for y in range(h):
        for x in range(w):
            c = mix(top, bottom, y / (h - 1))
            # Soft light behind the wave.
            d = math.hypot((x - w / 2) / 200.0, (y - mid) / 70.0)
            c = mix(c, glow, max(0.0, 1.0 - d) * 0.45)
            # Bars of the wave, mirrored around the middle line.
            k = x - x0
            if 0 <= k < span and k % (bar_w + gap) < bar_w:
                amp = int(6 + 44 * wave_height(k // (bar_w + gap), bars))
                if abs(y - mid) <= amp:
                    c = mix(bar_hi, bar_lo, abs(y - mid) / max(amp, 1))
            # A thin rule under the picture's art, above the message line.
            if y == 170 and 40 <= x < w - 40:
                c = mix(c, bar_lo, 0.6)
            pixels.append(argb(c))
    return w, h, pixels


def icon_sample(x, y, n=128):
    """The icon's colour and coverage at (x, y) of its 128 x 128 pixel grid; fractions sample between pixels."""
    radius = 26
    top, bottom = (0, 122, 204), (10, 60, 120)
    white = (245, 245, 245)
    # Rounded square with an anti-aliased edge.
    cx = min(max(x + 0.5, radius), n - radius)
    cy = min(max(y + 0.5, radius), n - radius)
    dist = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    alpha = max(0.0, min(1.0, radius - dist + 0.5))
    c = mix(top, bottom, y / (n - 1))
    # A prompt: ">" and "_", then three wave bars.
    px, py = x - 22, y - 40
    if 0 <= px < 24 and abs(py - 24) <= 24 and abs(abs(py - 24) - (24 - px)) < 5:
        c = white
    if 52 <= x < 76 and 70 <= y < 78:
        c = white
    for i, height in enumerate((14, 26, 18)):
        bx = 84 + i * 10
        if bx <= x < bx + 6 and abs(y - 52) <= height:
            c = mix(white, (131, 176, 229), abs(y - 52) / height)
    return c, alpha


def icon():
    n = 128
    pixels = []
    for y in range(n):
        for x in range(n):
            c, alpha = icon_sample(x, y, n)
            pixels.append(argb(c, int(round(alpha * 255))))
    return n, n, pixels


def icon_drawn(size):
    """The icon drawn afresh at size x size (for sizes above 128, where a resampled one would be blurred): each
    pixel averages a 4 x 4 grid of samples of the drawing, colours weighted by their coverage."""
    n = 128
    out = []
    for ty in range(size):
        for tx in range(size):
            a_sum, rgb_sum = 0.0, [0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    c, alpha = icon_sample((tx + (sx + 0.5) / 4) * n / size - 0.5,
                                           (ty + (sy + 0.5) / 4) * n / size - 0.5, n)
                    a_sum += alpha
                    for k in range(3):
                        rgb_sum[k] += c[k] * alpha
            if a_sum == 0:
                out.append(0)
            else:
                out.append(argb(tuple(round(v / a_sum) for v in rgb_sum), round(a_sum / 16 * 255)))
    return size, size, out


def emit(out, name, image):
    w, h, pixels = image
    out.write("extern const int k%sWidth = %d;\nextern const int k%sHeight = %d;\n" % (name, w, name, h))
    out.write("extern const std::uint32_t k%sPixels[%d] = {\n" % (name, w * h))
    for i in range(0, len(pixels), 8):
        out.write("    " + ", ".join("0x%08X" % p for p in pixels[i:i + 8]) + ",\n")
    out.write("};\n\n")


def scaled(image, size):
    """The picture resampled to size x size: each target pixel averages a 4 x 4 grid of source samples,
    colours weighted by their alpha so that the transparent corners do not darken the edge."""
    w, h, pixels = image
    out = []
    for ty in range(size):
        for tx in range(size):
            a_sum = r_sum = g_sum = b_sum = 0
            for sy in range(4):
                for sx in range(4):
                    x = min(w - 1, int((tx + (sx + 0.5) / 4) * w / size))
                    y = min(h - 1, int((ty + (sy + 0.5) / 4) * h / size))
                    p = pixels[y * w + x]
                    a = p >> 24
                    a_sum += a
                    r_sum += ((p >> 16) & 255) * a
                    g_sum += ((p >> 8) & 255) * a
                    b_sum += (p & 255) * a
            if a_sum == 0:
                out.append(0)
            else:
                rgb = (round(r_sum / a_sum), round(g_sum / a_sum), round(b_sum / a_sum))
                out.append(argb(rgb, round(a_sum / 16)))
    return size, size, out


def png(image):
    w, h, pixels = image
    rows = b"".join(b"\0" + b"".join(struct.pack(">I", ((p << 8) | (p >> 24)) & 0xFFFFFFFF)
                                     for p in pixels[y * w:(y + 1) * w]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write_png(path, image):
    with open(path, "wb") as f:
        f.write(png(image))


def dib(image):
    """A device-independent bitmap without its file header: BITMAPINFOHEADER and the rows bottom-up, 32 bits a
    pixel (BGRA)."""
    w, h, pixels = image
    rows = []
    for y in reversed(range(h)):
        rows.append(b"".join(struct.pack("<I", p) for p in pixels[y * w:(y + 1) * w]))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, 4 * w * h, 2835, 2835, 0, 0)
    return header, b"".join(rows)


def write_bmp(path, image):
    header, rows = dib(image)
    offset = 14 + len(header)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + rows)


def write_ico(path, image, sizes):
    """An icon file with one 32-bit entry per size; each entry's height counts its colour and mask rows. The
    256-pixel layer is a PNG, as Windows stores it (its size is written as 0 in the directory)."""
    entries = []
    for size in sizes:
        if size > image[0]:
            entries.append((size, png(icon_drawn(size))))
            continue
        picture = image if size == image[0] else scaled(image, size)
        header, rows = dib(picture)
        header = header[:8] + struct.pack("<i", 2 * size) + header[12:]
        # The mask is all zero: the alpha channel decides what shows.
        mask = b"\0" * (((size + 31) // 32) * 4 * size)
        entries.append((size, header + rows + mask))
    offset = 6 + 16 * len(entries)
    directory, data = b"", b""
    for size, entry in entries:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(entry), offset + len(data))
        data += entry
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(entries)) + directory + data)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--icon-ico":
        write_ico(sys.argv[2], icon(), (16, 24, 32, 48, 64, 128, 256))
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--splash-bmp":
        write_bmp(sys.argv[2], splash())
        return
    if len(sys.argv) == 4 and sys.argv[1] == "--icon-png":
        size = int(sys.argv[2])
        image = icon()
        write_png(sys.argv[3], image if size == image[0] else scaled(image, size))
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--splash":
        name, image, path = "Splash", splash(), sys.argv[2]
    elif len(sys.argv) == 2:
        name, image, path = "Icon", icon(), sys.argv[1]
    else:
        sys.exit(__doc__)
    with open(path, "w") as out:
        out.write("// Generated by scripts/make-images.py; do not edit.\n#include <cstdint>\n\n")
        out.write("namespace malvory {\n\n")
        emit(out, name, image)
        out.write("} // namespace malvory\n")


if __name__ == "__main__":
    main()
