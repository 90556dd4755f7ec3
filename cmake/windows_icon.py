"""Makes a Windows icon of an SVG picture: square, at the sizes that Explorer and the taskbar ask for.

    python3 windows_icon.py PICTURE.svg ICON.ico
"""

import re
import struct
import subprocess
import sys

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def square(picture):
    """The picture with its view widened to a square, the drawing in the middle."""
    x, y, width, height = map(float, re.search(r'viewBox="([^"]+)"', picture).group(1).split())
    side = max(width, height)
    box = f'viewBox="{x - (side - width) / 2} {y - (side - height) / 2} {side} {side}"'
    picture = re.sub(r'viewBox="[^"]+"', box, picture, count=1)
    for _ in ("width", "height"):
        picture = re.sub(r'(<svg[^>]*?)\s(?:width|height)="[^"]*"', r"\1", picture, count=1)
    return picture


def main(source, target):
    picture = square(open(source, encoding="utf-8").read()).encode()
    images = [subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size)], input=picture, check=True,
                             capture_output=True).stdout for size in SIZES]
    # The header, a directory of PNG images, then the images; a size of 256 is written as 0.
    offset = 6 + 16 * len(images)
    icon = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip(SIZES, images):
        icon += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(target, "wb") as out:
        out.write(icon + b"".join(images))


if __name__ == "__main__":
    main(*sys.argv[1:])
