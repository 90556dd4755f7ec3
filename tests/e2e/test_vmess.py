"""What is VMess's own: its wire format, its ciphers and options, replays and detours."""

import pytest
from harness import HOST, assert_echoes, connect, free_port, is_cut_off, socks, vmess
from harness.configs import DIRECT, core, inbound, socks_inbound

USER = "0b0e5f6a-3c1d-4a57-9d42-7f3e8c2a1b90"


def server(port, user=None, **settings):
    return inbound("vmess", port, {"clients": [{"id": USER, **(user or {})}], **settings})


def client(port, user=None):
    servers = [{"address": HOST, "port": port, "users": [{"id": USER, **(user or {})}]}]
    return {"protocol": "vmess", "settings": {"vnext": servers}}


@pytest.mark.parametrize(
    "security, options",
    [
        (vmess.AES, vmess.CHUNKS),
        (vmess.AES, vmess.CHUNKS | vmess.MASKING | vmess.PADDING),
        (vmess.CHACHA, vmess.CHUNKS | vmess.MASKING | vmess.PADDING | vmess.SEALED_LENGTH),
    ],
)
def test_the_server_speaks_the_wire_format_and_refuses_a_replay(corehost, tcp_server, security, options):
    def shout_twice(stream):
        for _ in range(2):
            stream.sendall(stream.recv(100).upper())

    port = free_port()
    host = corehost(core(server(port)))
    request = vmess.Request(USER, tcp_server(shout_twice), security, options)
    with connect(port) as stream:
        stream.sendall(request.header + request.up.seal(b"one"))
        assert request.read_response_header(stream) == bytes([42, 0, 0, 0])
        assert request.down.open(stream) == b"ONE"
        stream.sendall(request.up.seal(b"two"))
        assert [request.down.open(stream) for _ in range(2)] == [b"TWO", b""]
    with connect(port) as stream:
        assert is_cut_off(stream, request.header + bytes(4000))
    host.wait_for_log("replayed request")


@pytest.mark.parametrize(
    "user",
    [
        {"security": "aes-128-gcm", "experiments": "AuthenticatedLength"},
        {"security": "chacha20-poly1305", "experiments": "NoTerminationSignal"},
        {"security": "none"},
        {"security": "zero"},
    ],
    ids=lambda user: user["security"],
)
@pytest.mark.parametrize("env", [{}, {"DUVU_CONE_DISABLED": "true", "DUVU_VMESS_PADDING": "1"}], ids=["xudp", "packets"])
def test_every_cipher_carries_tcp_and_udp(corehost, tcp_echo, udp_echo, user, env):
    port, server_port = free_port(), free_port()
    corehost(core(server(server_port, user)))
    corehost(core(socks_inbound(port), client(server_port, user)), env=env)
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream)
    with socks.UdpSession(port) as session:
        for size in (1, 1400, 7000):
            assert session.exchange(bytes(size), udp_echo) == bytes(size)


def test_a_detour_sends_the_client_on_to_another_inbound(corehost, tcp_echo):
    port, first, second = free_port(), free_port(), free_port()
    detour = inbound("vmess", second, {}, tag="detour")
    corehost({"inbounds": [server(first, detour={"to": "detour"}), detour], "outbounds": [DIRECT]})
    host = corehost(core(socks_inbound(port), client(first)))
    for _ in range(3):
        with socks.connect(port, tcp_echo) as stream:
            assert_echoes(stream, 100)
    host.wait_for_log(f"via {HOST}:{second}")
