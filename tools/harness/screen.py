"""An X server of its own, for Windows programs under Wine, whose screen a test can save as a PNG picture."""

import os
import struct
import subprocess
import tempfile
import time
import zlib
from pathlib import Path

from .network import PATIENCE


class Screen:
    """Leaving `with` ends the server. `DISPLAY` is the value for the environment of the programs on it."""

    def __init__(self, width=1280, height=900):
        self._folder = tempfile.TemporaryDirectory(prefix="screen.")
        reading, writing = os.pipe()
        # The server writes its frame buffer to a file, and the number of a free display to the pipe.
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writing), "-screen", "0", f"{width}x{height}x24", "-fbdir",
             self._folder.name, "-nolisten", "tcp"], pass_fds=[writing], stderr=subprocess.DEVNULL)
        os.close(writing)
        with os.fdopen(reading) as answer:
            number = answer.readline().strip()
        if not number:
            self._server.kill()
            raise AssertionError("Xvfb did not start")
        self.DISPLAY = f":{number}"

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._server.terminate()
        self._server.wait(PATIENCE)
        self._folder.cleanup()

    def colours(self):
        """How many colours the screen shows now: a window that draws nothing shows one or two."""
        _, _, rows = _xwd_rows((Path(self._folder.name) / "Xvfb_screen0").read_bytes())
        return len({row[x:x + 3] for row in rows[::4] for x in range(0, len(row), 12)})

    def pixel(self, x, y):
        """The red, green and blue of the point at `x`, `y` that the screen shows now."""
        _, _, rows = _xwd_rows((Path(self._folder.name) / "Xvfb_screen0").read_bytes(), y, y + 1)
        return tuple(rows[0][3 * x:3 * x + 3])

    def still(self):
        """What the screen shows once it has stood still for a moment, or a few seconds have passed: a program under
        Wine draws some time after its state has changed, and may move its screens from one to the next."""
        frame = Path(self._folder.name) / "Xvfb_screen0"
        last, deadline = None, time.monotonic() + 5
        while time.monotonic() < deadline:
            time.sleep(0.5)
            now = frame.read_bytes()
            if now == last:
                break
            last = now
        return last

    def save(self, path):
        """Writes what the screen shows, once it stands still, to `path` as a PNG picture."""
        width, height, rows = _xwd_rows(self.still())
        png_rows = b"".join(b"\0" + row for row in rows)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0,
                                                                                 0, 0))
                               + chunk(b"IDAT", zlib.compress(png_rows, 6)) + chunk(b"IEND", b""))


def _xwd_rows(data, first=0, end=None):
    """The width, height and RGB rows (all, or those from `first` to before `end`) of Xvfb's 32-bit frame buffer, an
    XWD file in the server's byte order."""
    order = "<" if struct.unpack_from("<I", data, 4)[0] == 7 else ">"
    fields = struct.unpack_from(order + "25I", data)
    header_size, width, height, bits_per_pixel, bytes_per_line, colours = (
        fields[0], fields[4], fields[5], fields[11], fields[12], fields[19])
    assert bits_per_pixel == 32, f"a frame buffer of {bits_per_pixel} bits a pixel"
    start = header_size + 12 * colours
    rows = []
    for y in range(first, height if end is None else end):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        # Blue, green, red and a spare byte, for a server on a little-endian machine.
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    return width, height, rows
