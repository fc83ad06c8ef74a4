"""png_matches_xwd.py <png> <xwd> <bits>: the PNG, read with Pillow, holds the
screen of the xwd dump pel for pel: RGB at 24 bits; at 8 bits an indexed
picture whose every index is the screen's pel value and whose palette is the
screen's colormap. Prints what differs and exits 1, else exits 0."""
import struct
import subprocess
import sys

from PIL import Image

png_path, xwd_path, bits = sys.argv[1], sys.argv[2], int(sys.argv[3])
png = Image.open(png_path)
png.load()
data = open(xwd_path, 'rb').read()
fields = struct.unpack('>25I', data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
if png.size != (width, height):
    sys.exit('the PNG is %dx%d, the screen %dx%d' % (png.size + (width, height)))

if bits == 24:
    if png.mode != 'RGB':
        sys.exit('a 24-bit PNG in mode %s, not RGB' % png.mode)
    # ImageMagick reads the dump, with its masks and byte order, into plain RGB.
    ppm = subprocess.run(['/usr/bin/convert-im6.q16', xwd_path, '-depth', '8', 'rgb:-'],
                         check=True, capture_output=True).stdout
    ours = png.tobytes()
    if ours != ppm:
        wrong = sum(1 for i in range(0, len(ppm), 3) if ours[i:i + 3] != ppm[i:i + 3])
        sys.exit('%d pels differ from the screen' % wrong)
    sys.exit(0)

if png.mode != 'P':
    sys.exit('an 8-bit screen gave a PNG in mode %s, not indexed' % png.mode)
if bits_per_pixel != 8:
    sys.exit('the dump has %d bits a pel' % bits_per_pixel)
colormap = {}
at = header_size
for _ in range(ncolors):
    pixel, r, g, b = struct.unpack('>I3H', data[at:at + 10])
    colormap[pixel] = (r >> 8, g >> 8, b >> 8)
    at += 12
palette = png.getpalette()
for pixel, rgb in colormap.items():
    if tuple(palette[3 * pixel:3 * pixel + 3]) != rgb:
        sys.exit('palette entry %d is %s, the colormap has %s'
                 % (pixel, tuple(palette[3 * pixel:3 * pixel + 3]), rgb))
indices = png.tobytes()
pels = data[at:]
wrong = 0
for y in range(height):
    row = pels[y * bytes_per_line:y * bytes_per_line + width]
    if row != indices[y * width:(y + 1) * width]:
        wrong += sum(1 for x in range(width) if row[x] != indices[y * width + x])
if wrong:
    sys.exit('%d pels differ from the screen' % wrong)
