"""Faults on the way: peers that stall, reset or stop reading, and a node, the service or the network that
vanishes mid-transfer. Each ends in a clear error or a recovery, and the rest carries on."""

import socket
import struct
import threading
import time

import pytest
from harness import assert_echoes, configs, free_port, socks
from harness.holdings import memory_kib
from harness.processes import RUNNER

pytestmark = pytest.mark.skipif(bool(RUNNER), reason="reads what the program holds from /proc")

IDLE = 2
CHUNK = b"x" * (1 << 16)


# The far ends, each told when the core has dropped its connection.
def stalls(stream, dropped):
    """Takes the request and never answers."""
    while stream.recv(1 << 16):
        pass


def resets(stream, dropped):
    """Answers a little, then drops the connection with a reset."""
    stream.recv(1 << 16)
    stream.sendall(CHUNK)
    stream.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    stream.close()


def never_reads(stream, dropped):
    time.sleep(IDLE * 10)


def floods(stream, dropped):
    """Sends without end, until the core drops the connection."""
    try:
        while True:
            stream.sendall(CHUNK)
    finally:
        dropped.set()


# The clients.
def asks(stream, dropped):
    stream.sendall(b"hello")


def asks_and_never_reads(stream, dropped):
    stream.sendall(b"hello")
    assert dropped.wait(IDLE * 10)


def pushes_until_stuck(stream, dropped, limit=256 << 20):
    """Sends until writes back up or the connection ends, and says how much went."""
    stream.settimeout(1)
    sent = 0
    try:
        while sent < limit:
            sent += stream.send(CHUNK)
    except OSError:
        pass
    assert sent < limit
    dropped.set()


def ends(stream):
    """Whether the connection ends, with or without an error, once the other side gives up on it."""
    stream.settimeout(IDLE * 10)
    try:
        while stream.recv(1 << 16):
            pass
    except ConnectionError:
        pass
    return True


@pytest.fixture
def keeper(cleanup):
    """`keeper(port, echo)` echoes through the proxy all along; the test fails if that ever stops."""

    def keep(port, echo):
        stream, failures, done = socks.connect(port, echo), [], threading.Event()

        def run():
            try:
                while not done.wait(IDLE / 4):
                    assert_echoes(stream, 1000)
            except Exception as failure:
                failures.append(failure)

        thread = threading.Thread(target=run)
        thread.start()

        def finish():
            done.set()
            thread.join()
            stream.close()
            assert not failures, failures

        cleanup.callback(finish)

    return keep


@pytest.mark.parametrize("peer, client", [(stalls, asks), (resets, asks), (never_reads, pushes_until_stuck),
                                          (floods, asks_and_never_reads)],
                         ids=["stalls", "resets", "never reads", "is never read"])
def test_a_bad_peer_ends_its_own_connection_alone(corehost, tcp_server, tcp_echo, keeper, peer, client):
    port = free_port()
    policy = {"levels": {"0": {"connIdle": IDLE, "uplinkOnly": 20, "downlinkOnly": 20}}}
    core = corehost(configs.core(configs.socks_inbound(port), policy=policy, log={"loglevel": "warning"}))
    keeper(port, tcp_echo)
    dropped = threading.Event()
    target = tcp_server(lambda stream: peer(stream, dropped))
    before = memory_kib(core.pid, "VmRSS")

    began = time.monotonic()
    with socks.connect(port, target) as stream:
        client(stream, dropped)
        assert ends(stream)
    assert time.monotonic() - began < IDLE * 6
    # What the core holds for a connection whose other end does not read stays small.
    assert memory_kib(core.pid, "VmHWM") < before + 32 * 1024
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream)
