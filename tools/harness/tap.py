"""A relay that shows a test what goes over the wire."""

import contextlib
import socket
import sys
import threading

from .network import connect


class Tap:
    """Give it to `tcp_server`. `up` and `down` are the bytes that have passed to the port and from it."""

    def __init__(self, port=None):
        self.port = port
        self.up, self.down = bytearray(), bytearray()
        self._limit = sys.maxsize

    def cut_after(self, count):
        """Hangs up on the client once that many more bytes have come down."""
        self._limit = len(self.down) + count

    def __call__(self, client):
        with connect(self.port) as server:
            threading.Thread(target=self._pass_on, args=(client, server, self.up), daemon=True).start()
            self._pass_on(server, client, self.down)

    def _pass_on(self, source, sink, seen):
        with contextlib.suppress(OSError):
            while data := source.recv(1 << 16):
                allowed = data[: self._limit - len(seen)] if seen is self.down else data
                seen += allowed
                sink.sendall(allowed)
                if allowed != data:
                    break
            sink.shutdown(socket.SHUT_WR)
