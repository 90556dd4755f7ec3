"""A port that serves VLESS or Trojan is a web server to everyone else."""

import os

import pytest
from harness import HOST, assert_echoes, connect, free_port, read_all, read_exactly, socks
from harness.configs import core, socks_inbound
from harness.processes import RUNNER, curl
from harness.protocols import TROJAN, tls, vless

pytestmark = pytest.mark.parametrize("protocol", [vless(), TROJAN], ids=["vless", "trojan"])

NGINX = """
server {{ listen {host}:{plain}; return 200 "plain $request_uri"; }}
server {{ listen {host}:{h2} http2; return 200 "$server_protocol"; }}
server {{ listen {host}:{named} proxy_protocol; return 200 "named $proxy_protocol_server_port"; }}
server {{ listen {local} proxy_protocol; return 200 "local $proxy_protocol_server_port"; }}
"""


def test_nginx_answers_by_name_protocol_and_path(corehost, nginx, tmp_path, certificate, protocol, tcp_echo):
    entry, node, plain, h2, named = (free_port() for _ in range(5))
    # A runner may have no Unix sockets.
    local = f"{HOST}:{free_port()}" if RUNNER else str(tmp_path / "s")
    listen = local if RUNNER else f"unix:{local}"
    nginx(NGINX.format(host=HOST, plain=plain, h2=h2, named=named, local=listen), port=plain)
    fallbacks = [
        {"dest": plain},
        {"alpn": "h2", "dest": h2},
        {"name": "shop", "dest": named, "xver": 1},
        {"path": "/local", "dest": local, "xver": 2},
    ]
    serving = tls(certificate.server_settings(alpn=["h2", "http/1.1"]))
    corehost(core(protocol.inbound(node, serving, fallbacks=fallbacks)))

    def fetch(host, path, version="--http1.1"):
        route = ["--resolve", f"{host}:{node}:{HOST}", "--cacert", certificate.authority]
        return curl(version, *route, f"https://{host}:{node}{path}").decode()

    assert fetch("example.com", "/a?b") == "plain /a?b"
    assert fetch("example.com", "/", "--http2") == "HTTP/2.0"
    assert fetch("shop.example.com", "/") == f"named {node}"
    assert fetch("shop.example.com", "/local?x") == f"local {node}"

    corehost(core(socks_inbound(entry), protocol.outbound(node, tls(certificate.client_settings()))))
    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream)


@pytest.mark.parametrize("probe", [b"hi", b"\0" + os.urandom(55) + b"\r\n" + bytes(20_000)], ids=["short", "unknown"])
def test_the_fallback_gets_every_byte(corehost, tcp_server, protocol, probe):
    port = free_port()
    mirror = tcp_server(lambda stream: stream.sendall(read_exactly(stream, len(probe))))
    corehost(core(protocol.inbound(port, fallbacks=[{"dest": mirror}])))
    with connect(port) as stream:
        stream.sendall(probe)
        assert read_all(stream) == probe
