"""What every protocol owes its users, between a client core and a server core."""

import os

import pytest
from harness import HOST, assert_echoes, is_cut_off, read_all, read_exactly, socks
from harness.protocols import CREDENTIAL, PROTOCOLS, WRONG_CREDENTIAL
from harness.tap import Tap

pytestmark = pytest.mark.parametrize("protocol", PROTOCOLS.values(), ids=PROTOCOLS)


@pytest.mark.parametrize("mux", [False, True], ids=["alone", "mux"])
@pytest.mark.parametrize("tls", [None, {}], ids=["tcp", "tls"])
def test_carries_tcp_and_udp(tunnel, protocol, tls, mux, tcp_echo, udp_server):
    ends = tunnel(protocol, tls, mux={"enabled": mux})
    with socks.connect(ends.port, tcp_echo) as one, socks.connect(ends.port, tcp_echo, "localhost") as other:
        assert_echoes(one, 4 << 20)
        assert_echoes(other)

    same, reversing = udp_server(bytes), udp_server(lambda datagram: datagram[::-1])
    with socks.UdpSession(ends.port) as session:
        for size in (1, 1400, 7000):
            datagram = os.urandom(size)
            session.send(datagram, same)
            assert session.receive() == (datagram, (HOST, same))
            session.send(datagram, reversing)
            assert session.receive() == (datagram[::-1], (HOST, reversing))


def test_without_a_cone_each_target_still_gets_its_own_datagrams(tunnel, protocol, udp_server):
    ends = tunnel(protocol, env={"duvu.cone.disabled": "true"})
    for mark in (b"a", b"b"):
        target = udp_server(lambda datagram, mark=mark: mark + datagram)
        with socks.UdpSession(ends.port) as session:
            for datagram in (b"x", os.urandom(7000)):
                assert session.exchange(datagram, target) == mark + datagram


def test_the_target_may_speak_first_and_its_last_words_arrive(tunnel, protocol, tcp_server):
    greeting = os.urandom(300_000)
    with socks.connect(tunnel(protocol).port, tcp_server(lambda stream: stream.sendall(greeting))) as stream:
        assert read_all(stream) == greeting


def test_a_wrong_credential_is_refused_and_no_credential_is_logged(tunnel, protocol, tcp_echo):
    ends = tunnel(protocol, credential=WRONG_CREDENTIAL)
    with socks.connect(ends.port, tcp_echo) as stream:
        # More than a server that drains bad connections would wait for.
        assert is_cut_off(stream, bytes(8000))
    ends.server.wait_for_log(protocol.refusal)
    assert "accepted" not in ends.server.log()
    assert CREDENTIAL[:-1] not in ends.server.log() + ends.client.log()


def test_a_cut_stream_is_reported(tunnel, protocol, tcp_server):
    def answer(stream):
        stream.sendall(read_exactly(stream, 1))
        read_exactly(stream, 1)
        stream.sendall(bytes(5000))
        stream.recv(1)

    wire = Tap()
    ends = tunnel(protocol, tap=wire)
    with socks.connect(ends.port, tcp_server(answer)) as stream:
        stream.sendall(b"1")
        assert read_exactly(stream, 1) == b"1"
        wire.cut_after(100)
        stream.sendall(b"2")
        assert len(read_all(stream)) < 5000
    ends.client.wait_for_log("unexpected EOF")
