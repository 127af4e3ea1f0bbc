#!/usr/bin/python3
# tests/builtin/image_facts.py DIR -- what PIL sees in each image of DIR
# (.png, .gif, .jpg, .ico), one line each:
#   NAME FORMAT WIDTHxHEIGHT MODE TRANSPARENT SIZES SHA256
# TRANSPARENT is "yes" when a GIF names a transparent colour; SIZES lists an
# ICO's frames ("16x16,32x32"), "-" for the others. A file PIL cannot read
# gives "NAME error <why>".
import hashlib
import os
import sys

from PIL import Image

root = sys.argv[1]
for folder, _, files in sorted(os.walk(root)):
    for file_name in sorted(files):
        path = os.path.join(folder, file_name)
        name = os.path.relpath(path, root)
        if name.rsplit('.', 1)[-1] not in ('png', 'gif', 'jpg', 'ico'):
            continue
        try:
            image = Image.open(path)
            image.load()
            sizes = '-'
            if image.format == 'ICO':
                sizes = ','.join('%dx%d' % s for s in sorted(image.ico.sizes()))
            transparent = 'yes' if 'transparency' in image.info else 'no'
            digest = hashlib.sha256(open(path, 'rb').read()).hexdigest()
            print('%s %s %dx%d %s %s %s %s' % (name, image.format, image.width, image.height, image.mode, transparent,
                                               sizes, digest))
        except Exception as error:
            print('%s error %s' % (name, str(error).replace('\n', ' ')))
