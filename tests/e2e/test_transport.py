"""How a core listens and dials: sockets, TLS, the PROXY protocol, chains, and what it refuses to do."""

import os
import queue
import socket
import time

import pytest
from harness import HOST, assert_echoes, connect, free_port, is_cut_off, read_all, socks
from harness.configs import DIRECT, core, forwarding_inbound, socks_inbound, socks_outbound
from harness.processes import RUNNER, curl
from harness.servers import page

needs_unix_sockets = pytest.mark.skipif(bool(RUNNER), reason="the runner may have no Unix sockets")


def test_carries_tcp_and_udp_and_logs_the_route(corehost, http_server, udp_echo):
    port = free_port()
    host = corehost(core(socks_inbound(port)))
    assert curl("--socks5-hostname", f"{HOST}:{port}", f"http://{HOST}:{http_server}/bytes/3000000") == page(3000000)
    with socks.UdpSession(port) as session:
        assert session.exchange(b"ping", udp_echo) == b"ping"
    host.wait_for_log(f"accepted tcp:{HOST}:{http_server} [direct]")


@pytest.mark.parametrize(
    "inbound, complaint",
    [
        ({"protocol": "nonsense"}, "nonsense"),
        ({"allocate": {"strategy": "external"}}, "unsupported allocation strategy: External"),
        ({"streamSettings": {"network": "kcp"}}, "unsupported transport: mkcp"),
        ({"streamSettings": {"network": "quic"}}, "unsupported transport: quic"),
        ({"streamSettings": {"network": "ds", "dsSettings": {"path": "s", "padding": True}}}, "padding"),
        ({"streamSettings": {"sockopt": {"interface": "no-such-thing"}}}, "failed to bind to interface"),
    ],
)
def test_an_inbound_that_cannot_be_served_stops_the_core(corehost, inbound, complaint):
    host = corehost(core({**socks_inbound(free_port()), **inbound}), ready=False)
    assert host.wait() == 1
    assert complaint in host.log()


def through(tag):
    return {"proxySettings": {"tag": tag}}


def sockets_through(tag):
    return {"streamSettings": {"sockopt": {"dialerProxy": tag}}}


REALITY = {"fingerprint": "chrome", "serverName": "example.com", "publicKey": "A" * 43, "shortId": "00"}


@pytest.mark.parametrize(
    "outbounds, complaint",
    [
        ([{"streamSettings": {"network": "kcp"}}], "unsupported transport: mkcp"),
        ([{"streamSettings": {"security": "reality", "realitySettings": REALITY}}], "reality.Config"),
        ([through("nowhere")], "nowhere"),
        ([sockets_through("nowhere")], "nowhere"),
        ([{"tag": "a", **through("b")}, {"tag": "b", **sockets_through("a")}], "circular chain"),
    ],
)
def test_an_outbound_never_falls_back_to_a_plain_connection(corehost, tcp_echo, outbounds, complaint):
    port = free_port()
    host = corehost(core(socks_inbound(port), *({"protocol": "freedom", **o} for o in outbounds), DIRECT))
    with socks.connect(port, tcp_echo) as stream:
        assert is_cut_off(stream)
    host.wait_for_log(complaint)


@pytest.mark.parametrize("chain", [through, sockets_through])
def test_a_chained_outbound_keeps_its_tls(corehost, certificate, tcp_echo, chain):
    entry, hop, exit = free_port(), free_port(), free_port()
    corehost(core(socks_inbound(exit, streamSettings={"security": "tls", "tlsSettings": certificate.server_settings()})))
    middle = corehost(core(socks_inbound(hop)))
    first = socks_outbound(exit, **chain("hop"))
    first.setdefault("streamSettings", {}).update(security="tls", tlsSettings=certificate.client_settings())
    corehost(core(socks_inbound(entry), first, socks_outbound(hop, tag="hop")))
    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream)
    middle.wait_for_log(f"accepted tcp:{HOST}:{exit}")


def test_the_direct_outbound_reads_through_its_own_tls(corehost, certificate, https_server):
    port = free_port()
    stream = {"security": "tls", "tlsSettings": certificate.client_settings()}
    corehost(core(socks_inbound(port), {**DIRECT, "streamSettings": stream}))
    with socks.connect(port, https_server) as stream:
        stream.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        answer = read_all(stream)
    assert answer.startswith(b"HTTP/1.1 200") and answer.endswith(b"\r\n\r\nhello")


def test_sends_from_the_configured_address(corehost, tcp_server):
    port = free_port()
    target = tcp_server(lambda stream: stream.sendall(stream.getpeername()[0].encode()))
    corehost(core(socks_inbound(port), {**DIRECT, "sendThrough": "127.0.0.7"}))
    with socks.connect(port, target) as stream:
        assert read_all(stream) == b"127.0.0.7"


@pytest.mark.parametrize("version", ["send-proxy", "send-proxy-v2"])
def test_takes_the_source_from_haproxy(corehost, peer, tmp_path, tcp_echo, version):
    front, port = free_port(), free_port()
    settings = {"tcpSettings": {"acceptProxyProtocol": True}}
    host = corehost(core(forwarding_inbound(port, tcp_echo, streamSettings=settings)))
    (tmp_path / "haproxy.cfg").write_text(f"listen f\n bind {HOST}:{front}\n server s {HOST}:{port} {version}\n")
    peer(["haproxy", "-f", "haproxy.cfg"], port=front)

    # A peer that says nothing holds up nobody, and one without a header is turned away.
    with connect(port), connect(port) as bare:
        assert is_cut_off(bare)
        with socket.create_connection((HOST, front), timeout=60, source_address=("127.0.0.9", 0)) as stream:
            assert_echoes(stream)
            host.wait_for_log("127.0.0.9:%d accepted" % stream.getsockname()[1])


@needs_unix_sockets
def test_unix_sockets(corehost, tmp_path, tcp_echo):
    path, port = tmp_path / "s", free_port()
    server = corehost(core(socks_inbound(None, listen=str(path))))
    settings = {"network": "ds", "dsSettings": {"path": str(path)}}
    corehost(core(socks_inbound(port), socks_outbound(1, streamSettings=settings)))
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream)
    server.stop()
    assert not path.exists()


def test_a_client_that_sends_and_leaves_loses_nothing(corehost, tcp_server):
    received = queue.Queue()

    def read_late(stream):
        time.sleep(0.5)
        received.put(read_all(stream))

    port, data = free_port(), os.urandom(16 << 20)
    policy = {"levels": {"0": {"downlinkOnly": 0, "bufferSize": -1}}}
    corehost(core(forwarding_inbound(port, tcp_server(read_late)), policy=policy))
    with connect(port) as stream:
        stream.sendall(data)
    assert len(received.get(timeout=60)) == len(data)
