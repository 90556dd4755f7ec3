"""Ports, waiting, and checks on sockets."""

import contextlib
import os
import random
import socket
import threading
import time

HOST = "127.0.0.1"
# Seconds. Generous, because many tests share a loaded machine; only a failing test waits this long.
PATIENCE = 60

_claims = []


def free_port():
    """A port that is free for TCP and UDP, and that no other test will be given while this process lives."""
    while True:
        # Below the range from which the system hands out ports of its own accord.
        port = random.SystemRandom().randrange(10000, 30000)
        claim = socket.socket(socket.AF_UNIX)
        try:
            claim.bind(f"\0tarvik-test-port-{port}")
            for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                with socket.socket(type=kind) as probe:
                    probe.bind(("", port))
        except OSError:
            claim.close()
            continue
        _claims.append(claim)
        return port


def eventually(condition):
    """The first true value of `condition()`."""
    deadline = time.monotonic() + PATIENCE
    while not (value := condition()):
        assert time.monotonic() < deadline, "the condition did not come true"
        time.sleep(0.02)
    return value


def connect(port, host=HOST):
    return socket.create_connection((host, port), timeout=PATIENCE)


def read_exactly(stream, count):
    data = bytearray()
    while len(data) < count:
        more = stream.recv(count - len(data))
        assert more, f"the stream ended after {len(data)} of {count} bytes"
        data += more
    return bytes(data)


def read_head(stream):
    """The head of an HTTP/1 message, and not a byte more."""
    head = b""
    while not head.endswith(b"\r\n\r\n"):
        head += read_exactly(stream, 1)
    return head


def read_all(stream):
    return b"".join(iter(lambda: stream.recv(1 << 16), b""))


def assert_echoes(stream, size=1 << 20):
    """Sends random bytes to an echo server, reading meanwhile, and expects the same back."""
    data = os.urandom(size)
    sender = threading.Thread(target=stream.sendall, args=(data,), daemon=True)
    sender.start()
    intact = read_exactly(stream, size) == data
    sender.join()
    assert intact


def is_cut_off(stream, probe=b"anyone there?"):
    """Whether the stream ends without a byte in answer."""
    try:
        stream.sendall(probe)
        return stream.recv(1) == b""
    except ConnectionError:
        return True


class UdpRelay:
    """Passes datagrams between one client and `server`, from a socket on `host`; `meddle(datagram, from_client)`
    gives those to send on in its place."""

    def __init__(self, server, host=HOST):
        self.meddle = lambda datagram, from_client: [datagram]
        self._server, self._client = server, None
        self._socket = socket.socket(type=socket.SOCK_DGRAM)
        self._socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
        self._socket.bind((host, 0))
        self._socket.settimeout(0.05)
        self.port = self._socket.getsockname()[1]
        self.endpoint = "%s:%d" % self._socket.getsockname()
        self._closing = False
        self._thread = threading.Thread(target=self._serve)
        self._thread.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        self._closing = True
        self._thread.join()
        self._socket.close()

    def _serve(self):
        while not self._closing:
            with contextlib.suppress(TimeoutError):
                datagram, source = self._socket.recvfrom(1 << 16)
                if from_client := source != self._server:
                    self._client = source
                for passed in self.meddle(datagram, from_client):
                    self._socket.sendto(passed, self._server if from_client else self._client)
