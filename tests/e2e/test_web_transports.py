"""VLESS over the transports that look like web traffic: between two cores, through nginx, and to other clients."""

import contextlib
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import grpc
import pytest
from harness import HOST, PATIENCE, assert_echoes, connect, free_port, is_cut_off, read_all, read_head, socks
from harness.configs import core, forwarding_inbound, socks_inbound
from harness.processes import curl
from harness.protocols import tls, vless
from harness.servers import page


def ws(path="/way", host="example.com", query=""):
    return {"network": "ws", "wsSettings": {"path": path + query, "headers": {"Host": host}}}


def upgrade(path="/way", host="example.com"):
    return {"network": "httpupgrade", "httpupgradeSettings": {"path": path, "host": host}}


def h2(path="/way", host="example.com"):
    return {"network": "h2", "httpSettings": {"path": path, "host": [host], "headers": {"X-Extra": ["a", "b"]}}}


def rpc(path="/way", host="example.com", **more):
    return {"network": "grpc", "grpcSettings": {"serviceName": path[1:], "authority": host, **more}}


def disguise(path="/way", host="example.com"):
    request = {"version": "2.0", "path": [path, path + "/too"], "headers": {"Host": [host]}}
    return {"network": "tcp", "tcpSettings": {"header": {"type": "http", "request": request}}}


TRANSPORTS = {
    "ws": ws,
    "ws-early": lambda **route: ws(query="?ed=2048&x=1", **route),
    "upgrade": upgrade,
    "h2": h2,
    "grpc": rpc,
    "grpc-multi": lambda **route: rpc(multiMode=True, initial_windows_size=65536, **route),
    "header": disguise,
}


def over(*names):
    return pytest.mark.parametrize("transport", [TRANSPORTS[name] for name in names], ids=names)


@pytest.fixture
def node(corehost):
    def start(stream):
        port = free_port()
        corehost(core(vless().inbound(port, stream)))
        return port

    return start


@pytest.fixture
def client(corehost):
    def start(node_port, stream):
        port = free_port()
        return port, corehost(core(socks_inbound(port), vless().outbound(node_port, stream)))

    return start


@pytest.fixture
def assert_carries(tcp_server, tcp_echo, udp_echo):
    def check(entry):
        def echo(_):
            with socks.connect(entry, tcp_echo) as stream:
                assert_echoes(stream, 3 << 20)

        with ThreadPoolExecutor(4) as pool:
            list(pool.map(echo, range(4)))
        with socks.connect(entry, tcp_server(lambda stream: stream.sendall(page(3 << 20)))) as stream:
            assert read_all(stream) == page(3 << 20)
        with socks.UdpSession(entry) as session:
            assert session.exchange(b"ping", udp_echo) == b"ping"

    return check


@over(*TRANSPORTS)
@pytest.mark.parametrize("secure", [False, True], ids=["plain", "tls"])
def test_two_cores(node, client, certificate, assert_carries, transport, secure):
    serving = tls(certificate.server_settings()) if secure else {}
    trusting = tls(certificate.client_settings()) if secure else {}
    entry, _ = client(node(transport() | serving), transport() | trusting)
    assert_carries(entry)


@over("ws", "ws-early", "upgrade", "grpc", "grpc-multi")
def test_through_nginx(node, client, nginx, certificate, assert_carries, transport):
    front, back = free_port(), node(transport())
    nginx(
        f"""server {{
          listen {HOST}:{front} ssl http2; ssl_certificate {certificate.cert}; ssl_certificate_key {certificate.key};
          location = /way {{
            proxy_pass http://{HOST}:{back}; proxy_http_version 1.1; proxy_set_header Host $host;
            proxy_set_header Upgrade $http_upgrade; proxy_set_header Connection upgrade;
          }}
          location /way/ {{ grpc_pass {HOST}:{back}; grpc_set_header Host $host; client_max_body_size 0; }}
        }}""",
        port=front,
    )
    entry, _ = client(front, transport() | tls(certificate.client_settings()))
    assert_carries(entry)


@over("ws", "upgrade", "h2", "grpc", "header")
def test_whatever_is_off_the_route_gets_404(node, client, tcp_echo, transport):
    port = node(transport())
    for wrong in (transport(path="/other"), transport(host="other.example")):
        entry, host = client(port, wrong)
        with socks.connect(entry, tcp_echo) as stream:
            assert is_cut_off(stream)
        host.wait_for_log(" 404")
    assert curl("--no-fail", "--write-out", "%{http_code}", f"http://{HOST}:{port}/") == b"404"


@over("ws", "upgrade", "header")
def test_an_endless_head_is_cut_off(node, transport):
    with connect(node(transport())) as stream:
        assert is_cut_off(stream, b"GET /way HTTP/1.1\r\n" + b"X: y\r\n" * 12000)


@over("h2", "grpc")
def test_a_slow_reader_stops_its_source_and_no_other_stream(node, client, tcp_server, tcp_echo, transport):
    sent, connections, port = [0], [], node(transport())

    def flood(stream):
        while True:
            sent[0] += stream.send(bytes(1 << 16))

    def pump(source, sink):
        with contextlib.suppress(OSError):
            while data := source.recv(1 << 16):
                sink.sendall(data)

    def count_and_pass_on(near):
        connections.append(near)
        with connect(port) as far:
            threading.Thread(target=pump, args=(far, near), daemon=True).start()
            pump(near, far)

    entry, _ = client(tcp_server(count_and_pass_on), transport())
    with socks.connect(entry, tcp_server(flood)) as slow:
        slow.recv(1)
        # The buffers on the way, the system's among them, hold some tens of megabytes.
        before = None
        while before != sent[0]:
            before = sent[0]
            assert before < 100 << 20
            time.sleep(0.3)
        with socks.connect(entry, tcp_echo) as other:
            assert_echoes(other, 8 << 20)
        assert sent[0] < 100 << 20
    assert len(connections) == 1


def test_a_stock_grpc_client_can_call_the_tunnel(corehost, tcp_echo):
    port = free_port()
    corehost(core(forwarding_inbound(port, tcp_echo, streamSettings=rpc(host=""))))
    with grpc.insecure_channel(f"{HOST}:{port}", [("grpc.enable_http_proxy", 0)]) as channel:
        replies = channel.stream_stream("/way/Carry")(iter([b"\x0a\x05hello"]), timeout=PATIENCE)
        assert list(replies) == [b"\x0a\x05hello"]
        assert replies.code() == grpc.StatusCode.OK


def test_the_tcp_header_is_sent_as_configured(corehost, tcp_server):
    heads, entry = [], free_port()

    def serve(stream):
        heads.append(read_head(stream))
        stream.sendall(b"HTTP/1.1 200 OK\r\nServer: any\r\n\r\nraw")

    direct = {"protocol": "freedom", "streamSettings": disguise()}
    corehost(core(forwarding_inbound(entry, tcp_server(serve)), direct))
    with connect(entry) as stream:
        assert read_all(stream) == b"raw"
    assert heads[0].replace(b"/too", b"") == b"GET /way HTTP/2.0\r\nHost: example.com\r\n\r\n"
