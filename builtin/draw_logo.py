#!/usr/bin/python3
# builtin/draw_logo.py OUT -- draws the built-in logo (img/l11.gif, a PNG
# image) and pads it with a text chunk to exactly 32785 bytes, the size the
# web pages are laid out for. It is the banner of builtin/draw_images.py, in
# the same palette and with the same mark as the other images.
import io
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from draw_images import draw_banner  # noqa: E402

SIZE = 32785

image = draw_banner(180, 60, 'ORVA PBX', 'blue', 'navy')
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
