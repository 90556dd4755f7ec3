"""Trojan against Debian's program of that name, in both roles."""

import hashlib

import pytest
from harness import HOST, assert_echoes, connect, free_port, read_exactly, socks
from harness.configs import core, socks_inbound
from harness.protocols import CREDENTIAL, TROJAN, tls


@pytest.fixture
def trojan(programs):
    return programs.trojan


@pytest.mark.parametrize("its_role", ["server", "client"])
def test_carries_tcp_and_udp(corehost, trojan, certificate, its_role, tcp_echo, udp_echo):
    entry, node = free_port(), free_port()
    if its_role == "server":
        trojan("server", node, free_port(), {"cert": str(certificate.cert), "key": str(certificate.key)})
        corehost(core(socks_inbound(entry), TROJAN.outbound(node, tls(certificate.client_settings()))))
    else:
        corehost(core(TROJAN.inbound(node, tls(certificate.server_settings()))))
        trojan("client", entry, node, {"cert": str(certificate.authority), "sni": "localhost"})

    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream, 4 << 20)
    with socks.UdpSession(entry) as session:
        for datagram in (b"one", b"two" * 1000):
            session.send(datagram, udp_echo)
            assert session.receive() == (datagram, (HOST, udp_echo))


@pytest.mark.parametrize("cone_disabled", ["false", "true"])
def test_one_stream_reaches_many_targets_and_a_cut_frame_is_reported(corehost, udp_server, cone_disabled):
    port = free_port()
    server = corehost(core(TROJAN.inbound(port)), {"duvu.cone.disabled": cone_disabled})

    def frame(target, datagram):
        return socks.encode_address(HOST, target) + len(datagram).to_bytes(2, "big") + b"\r\n" + datagram

    key = hashlib.sha224(CREDENTIAL.encode()).hexdigest().encode()
    targets = {mark: udp_server(lambda datagram, mark=mark: mark + datagram) for mark in (b"a", b"b", b"c")}
    with connect(port) as stream:
        stream.sendall(key + b"\r\n\3" + socks.encode_address(HOST, 1) + b"\r\n")
        for mark, target in [*targets.items()] * 2:
            stream.sendall(frame(target, b"") + frame(target, b"ping"))
            answer = frame(target, mark + b"ping")
            assert read_exactly(stream, len(answer)) == answer
        stream.sendall(frame(targets[b"a"], b"ping")[:-4])
    server.wait_for_log("failed to read payload > unexpected EOF")
