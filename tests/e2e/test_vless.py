"""The Vision flow with real TLS inside, and which flows a server lets in."""

import os
import ssl
import uuid

import pytest
from harness import assert_echoes, connect, free_port, is_cut_off, read_exactly, servers, socks
from harness.configs import core
from harness.protocols import CREDENTIAL, VISION, vless
from harness.tap import Tap

WITH_VISION = vless(VISION, VISION)
XUDP_ONLY = {"enabled": True, "concurrency": -1, "xudpConcurrency": 8}


@pytest.mark.parametrize(
    "protocol, mux, inner, direct",
    [
        (WITH_VISION, {}, ssl.TLSVersion.TLSv1_3, True),
        (WITH_VISION, XUDP_ONLY, ssl.TLSVersion.TLSv1_3, True),
        (WITH_VISION, {}, ssl.TLSVersion.TLSv1_2, False),
        (vless(), {"enabled": True}, ssl.TLSVersion.TLSv1_3, False),
    ],
    ids=["1.3", "1.3 beside xudp", "1.2", "no flow, mux"],
)
def test_only_inner_tls_13_leaves_the_outer_tls(tunnel, tcp_server, certificate, protocol, mux, inner, direct):
    serving = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    serving.load_cert_chain(certificate.cert, certificate.key)
    serving.maximum_version = inner
    at_target = Tap(tcp_server(lambda stream: servers.echo(serving.wrap_socket(stream, server_side=True))))
    between_cores = Tap()
    ends = tunnel(protocol, tap=between_cores, mux=mux)

    dialling = ssl.create_default_context(cafile=certificate.authority)
    with dialling.wrap_socket(socks.connect(ends.port, tcp_server(at_target)), server_hostname="localhost") as stream:
        # Large writes right behind the switch put unsealed bytes into the read that brings the last frame.
        for size in (60_000, 1, 60_000, 60_000, 100):
            data = os.urandom(size)
            stream.sendall(data)
            assert read_exactly(stream, size) == data
        assert (at_target.up[-100:] in between_cores.up) == direct
        assert (at_target.down[-100:] in between_cores.down) == direct


@pytest.mark.parametrize("mux", [{}, XUDP_ONLY], ids=["alone", "mux"])
def test_vision_carries_what_is_not_tls_and_datagrams_that_look_like_it(tunnel, mux, tcp_echo, udp_echo):
    wire = Tap()
    ends = tunnel(WITH_VISION, tap=wire, mux=mux)
    with socks.connect(ends.port, tcp_echo) as stream:
        assert_echoes(stream, 4 << 20)
    hello = b"\x16\x03\x03\x00\x5a\x02" + bytes(38) + b"\x13\x01" + b"\x00\x2b\x00\x02\x03\x04" + bytes(43)
    with socks.UdpSession(ends.port) as session:
        for datagram in [hello] + [b"\x17\x03\x03" + os.urandom(100) for _ in range(12)]:
            assert session.exchange(datagram, udp_echo) == datagram
            assert datagram not in wire.up + wire.down


@pytest.mark.parametrize(
    "protocol, options, side, complaint",
    [
        (vless("", VISION), {}, "server", f"user is not able to use {VISION}"),
        (vless(VISION, ""), {}, "server", 'user is not able to use "".'),
        (vless(VISION, ""), {"mux": {"enabled": True}}, "server", 'user is not able to use "".'),
        (WITH_VISION, {"mux": {"enabled": True}}, "server", "unexpected network"),
        (WITH_VISION, {"tls": None}, "client", "Vision only supports TLS and REALITY directly for now."),
        (WITH_VISION, {"tls": {"maxVersion": "1.2"}}, "client", "found outer tls version 771"),
        (WITH_VISION, {"tls": {"maxVersion": "1.2"}}, "server", "found outer tls version 771"),
    ],
)
def test_flows_that_do_not_fit_are_refused(tunnel, tcp_echo, protocol, options, side, complaint):
    ends = tunnel(protocol, **options)
    with socks.connect(ends.port, tcp_echo) as stream:
        assert is_cut_off(stream)
    getattr(ends, side).wait_for_log(complaint)
    assert CREDENTIAL not in ends.server.log()


def test_an_account_with_vision_may_send_xudp_without_it(tunnel, udp_echo):
    with socks.UdpSession(tunnel(vless(VISION, "")).port) as session:
        assert session.exchange(b"ping", udp_echo) == b"ping"


@pytest.mark.parametrize(
    "flow, side, line",
    [(VISION, "client", "Vision rejected UDP/443 traffic"), (VISION + "-udp443", "server", "udp:127.0.0.1:443")],
)
def test_quic_needs_its_own_flow(tunnel, flow, side, line):
    ends = tunnel(vless(VISION, flow))
    with socks.UdpSession(ends.port) as session:
        session.send(b"initial", 443)
        getattr(ends, side).wait_for_log(line)


def test_the_server_understands_a_request_written_by_hand(corehost, udp_echo):
    port = free_port()
    corehost(core(vless().inbound(port)))
    header = b"\0" + uuid.UUID(CREDENTIAL).bytes + b"\0\2" + udp_echo.to_bytes(2, "big") + b"\1\x7f\0\0\1"
    with connect(port) as stream:
        stream.sendall(header + b"\0\4ping")
        assert read_exactly(stream, 8) == b"\0\0\0\4ping"


@pytest.mark.parametrize("fallbacks, answer", [([], b""), (True, b"hello")], ids=["alone", "with fallback"])
def test_a_client_silent_past_the_handshake_time(corehost, tcp_server, fallbacks, answer):
    # The fallback greets first, so only a client that was handed to it hears anything.
    if fallbacks:
        fallbacks = [{"dest": tcp_server(lambda stream: stream.sendall(b"hello"))}]
    port = free_port()
    policy = {"levels": {"0": {"handshake": 1}}}
    corehost(core(vless().inbound(port, fallbacks=fallbacks), policy=policy))
    with connect(port) as stream:
        stream.settimeout(10)
        assert stream.recv(100) == answer
