#!/usr/bin/python3
# builtin/draw_logo.py OUT -- draws the built-in logo (img/l11.gif, a PNG
# image) and pads it with a text chunk to exactly 32785 bytes, the size the
# web pages are laid out for.
import io
import struct
import sys
import zlib

from PIL import Image, ImageDraw

SIZE = 32785

image = Image.new('RGB', (180, 60), (255, 255, 255))
draw = ImageDraw.Draw(image)
draw.rounded_rectangle((2, 2, 177, 57), radius=12, fill=(24, 72, 140))
draw.ellipse((12, 12, 48, 48), fill=(255, 196, 0))
draw.text((60, 22), 'ORVA PBX', fill=(255, 255, 255))
out = io.BytesIO()
image.save(out, 'PNG', optimize=True)
png = out.getvalue()

# A tEXt chunk before IEND: 4 length + 4 type + data + 4 CRC bytes.
pad = SIZE - len(png) - 12
if pad < len(b'Comment\0'):
    sys.exit('logo too large: %d bytes' % len(png))
data = b'Comment\0' + b' ' * (pad - len(b'Comment\0'))
chunk = struct.pack('>I', len(data)) + b'tEXt' + data + struct.pack('>I', zlib.crc32(b'tEXt' + data) & 0xFFFFFFFF)
iend = png.rindex(b'IEND') - 4
png = png[:iend] + chunk + png[iend:]
assert len(png) == SIZE
open(sys.argv[1], 'wb').write(png)
