#!/usr/bin/python3
"""Prints what PIL reads from a BMP file: its size, its depth (from the file's
header) and, with --pixels, the colour of every pixel as rows from the top
of the displayed image, each pixel "r,g,b"."""
import struct
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        head = f.read(54)
    image = Image.open(path)
    image.load()
    print("format %s" % image.format)
    print("size %d %d" % image.size)
    print("bits %d" % struct.unpack("<H", head[28:30])[0])
    if "--pixels" in sys.argv:
        rgb = image.convert("RGB")
        for y in range(image.size[1]):
            print("row %d %s" % (y, " ".join("%d,%d,%d" % rgb.getpixel((x, y)) for x in range(image.size[0]))))


main()
