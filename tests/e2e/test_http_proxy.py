"""The HTTP proxy: curl and raw requests through the inbound, and the outbound against other parties' proxies."""

import base64
import re

import pytest
from harness import HOST, assert_echoes, connect, eventually, free_port, is_cut_off, read_all, read_exactly, socks
from harness.configs import BLOCK, DIRECT, core, inbound, socks_inbound
from harness.processes import curl
from harness.protocols import tls
from harness.servers import page

ANN = {"user": "ann", "pass": "se:cret"}
ESTABLISHED = b"HTTP/1.1 200 Connection established\r\n\r\n"


@pytest.fixture
def proxy(corehost):
    def start(**settings):
        port = free_port()
        corehost(core(inbound("http", port, settings)))
        return port

    return start


@pytest.fixture
def origin(tcp_server):
    """`origin(response, until)` gives a port, and the list of the requests that it has read up to `until`."""

    def start(response, until=b"\r\n\r\n"):
        requests = []

        def serve(stream):
            request = b""
            while not request.endswith(until):
                request += read_exactly(stream, 1)
            requests.append(request.decode())
            stream.sendall(response)

        return tcp_server(serve), requests

    return start


def exchange(port, request):
    with connect(port) as stream:
        stream.sendall(request.encode())
        return read_all(stream).decode()


def test_curl_logs_in_tunnels_and_keeps_its_connection(proxy, http_server, https_server, certificate, tmp_path):
    via = ["--proxy", f"http://{HOST}:{proxy(accounts=[ANN])}", "--proxy-user", "ann:se:cret"]
    assert curl(*via, "--cacert", certificate.authority, f"https://{HOST}:{https_server}/bytes/900000") == page(900000)
    url = f"http://{HOST}:{http_server}/"
    assert curl(*via, "--write-out", " %{num_connects} ", url, url) == b"hello 1 hello 0 "
    (tmp_path / "body").write_bytes(page(3 << 20))
    assert curl(*via, "--data-binary", f"@{tmp_path}/body", url) == page(3 << 20)


def test_curl_sends_and_gets_chunks(proxy, origin):
    response = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhe\r\n3;x\r\nllo\r\n0\r\n\r\n"
    port, requests = origin(response, until=b"\r\n0\r\n\r\n")
    via = ["--proxy", f"http://{HOST}:{proxy()}", f"http://{HOST}:{port}/"]
    assert curl(*via, "-H", "Transfer-Encoding: chunked", "--data", "up") == b"hello"
    assert requests[0].endswith("Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n2\r\nup\r\n0\r\n\r\n")


def test_bad_logins_get_407(proxy):
    port = proxy(accounts=[ANN])
    encoded = [base64.b64encode(text).decode() for text in (b"ann:se:cret", b"ann:wrong", b"ann")]
    for login in ["", f"basic {encoded[0]}", "Basic !", f"Basic {encoded[1]}", f"Basic {encoded[2]}"]:
        answer = exchange(port, f"CONNECT a:1 HTTP/1.1\r\nProxy-Authorization: {login}\r\n\r\n")
        assert answer == 'HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm="proxy"\r\n\r\n'


def test_a_tunnel_goes_to_its_target_and_takes_bytes_sent_early(proxy, tcp_echo):
    with connect(proxy()) as stream:
        stream.sendall(f"connect {HOST}:{tcp_echo} HTTP/1.1\r\nHost: {HOST}\r\n\r\nearly".encode())
        assert read_exactly(stream, len(ESTABLISHED) + 5) == ESTABLISHED + b"early"


def test_a_plain_request_loses_its_hop_fields_but_not_its_framing(proxy, origin):
    interim = "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
    port, requests = origin(f"{interim}HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok".encode(), until=b"body")
    fields = "Host: other\r\nConnection: content-length, x-hop\r\nX-Hop: 1\r\nContent-Length: 4\r\nX-Kept: 1\r\n"
    answer = exchange(proxy(), f"POST http://{HOST}:{port}/a?b HTTP/1.1\r\n{fields}\r\nbody")
    assert requests == [
        f"POST /a?b HTTP/1.1\r\nHost: {HOST}:{port}\r\nX-Kept: 1\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody"
    ]
    assert answer.startswith(interim + "HTTP/1.1 200 OK\r\n") and answer.endswith("Keep-Alive: timeout=4\r\n\r\nok")


def test_answers_that_end_the_connection(proxy, origin, http_server):
    port = proxy()

    def twice(response):
        request = f"GET http://{HOST}:{origin(response)[0]}/ HTTP/1.1\r\nProxy-Connection: Keep-Alive\r\n\r\n"
        return re.findall(r"HTTP/1.1 (\d+)", exchange(port, request * 2))

    assert twice(b"") == ["503"]
    assert twice(b"HTTP/1.1 200 OK\r\n\r\nuntil the end") == ["200"]
    by_path = f"GET / HTTP/1.1\r\nHost: {HOST}:{http_server}\r\n\r\n"
    assert exchange(port, by_path).startswith("HTTP/1.1 400 Bad Request\r\n")
    assert exchange(proxy(allowTransparent=True), by_path).endswith("hello")
    with connect(port) as stream:
        assert is_cut_off(stream, b"GET http://a/ HTTP/1.1\r\n" + b"X: y\r\n" * 12000)


def test_the_router_sees_each_request_of_a_connection(corehost, http_server):
    port = free_port()
    rule = {"type": "field", "attrs": {":path": "/private"}, "outboundTag": "block"}
    corehost(core(inbound("http", port, {}), DIRECT, BLOCK, routing={"rules": [rule]}))
    get = f"GET http://{HOST}:{http_server}%s HTTP/1.1\r\nProxy-Connection: keep-alive\r\n\r\n"
    assert re.findall(r"HTTP/1.1 (\d+)", exchange(port, get % "/" + get % "/private")) == ["200", "503"]


def test_the_port_defaults_to_the_schemes(corehost, http_server):
    port = free_port()
    web = {**DIRECT, "tag": "web", "settings": {"redirect": f"{HOST}:{http_server}"}}
    rule = {"type": "field", "port": "443", "outboundTag": "web"}
    corehost(core(inbound("http", port, {}), BLOCK, web, routing={"rules": [rule]}))
    for url, status in (("https://a.test/", "200"), ("HTTPS://a.test/", "200"), ("http://a.test/", "503"),
                        ("https://a.test:80/", "503"), ("http://a.test:443/", "200")):
        assert exchange(port, f"GET {url} HTTP/1.1\r\n\r\n").startswith(f"HTTP/1.1 {status} "), url


@pytest.fixture
def client(corehost):
    def start(server_port, users=(), stream=None, **settings):
        port = free_port()
        ports = server_port if isinstance(server_port, list) else [server_port]
        settings["servers"] = [{"address": HOST, "port": one, "users": list(users)} for one in ports]
        outbound = {"protocol": "http", "settings": settings, "streamSettings": stream or {}}
        return port, corehost(core(socks_inbound(port), outbound))

    return start


@pytest.fixture
def tinyproxy(peer, tmp_path):
    port = free_port()
    (tmp_path / "tinyproxy.conf").write_text(f"Listen {HOST}\nPort {port}\nBasicAuth bob secret\n")
    peer(["tinyproxy", "-d", "-c", "tinyproxy.conf"], port=port)
    return port


BOB = {"user": "bob", "pass": "secret"}


def test_the_outbound_works_against_tinyproxy(client, tinyproxy, tcp_echo, tcp_server):
    entry, _ = client(tinyproxy, [BOB])
    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream)
    with socks.connect(entry, tcp_server(lambda stream: stream.sendall(b"220 I speak first"))) as stream:
        assert read_all(stream) == b"220 I speak first"

    entry, host = client(tinyproxy)
    with socks.connect(entry, tcp_echo) as stream:
        assert is_cut_off(stream)
    host.wait_for_log("Proxy responded with non 200 code: 407 Proxy Authentication Required")


def test_http2_tunnels_share_a_connection_that_survives_a_refusal(
    client, tinyproxy, peer, tmp_path, certificate, tcp_echo
):
    front = free_port()
    (tmp_path / "both.pem").write_text(certificate.cert.read_text() + certificate.key.read_text())
    (tmp_path / "haproxy.conf").write_text(
        "global\n maxconn 100\n log stdout format raw daemon\n"
        f"listen proxy\n mode http\n log global\n option logasap\n log-format 'seen %HV from %cp'\n"
        f" bind {HOST}:{front} ssl crt both.pem alpn h2\n option dontlognull\n"
        f" http-request deny if {{ url_end :9 }}\n server next {HOST}:{tinyproxy}\n"
    )
    haproxy = peer(["/usr/sbin/haproxy", "-db", "-f", "haproxy.conf"], port=front)
    entry, host = client(front, [BOB], tls(certificate.client_settings()))
    with socks.connect(entry, tcp_echo) as lasting:
        assert_echoes(lasting)
        with socks.connect(entry, tcp_echo) as brief:
            assert_echoes(brief)
        with socks.connect(entry, 9) as refused:
            assert is_cut_off(refused)
        host.wait_for_log("Proxy responded with non 200 code: 403 Forbidden")
        assert_echoes(lasting)
    eventually(lambda: haproxy.log().count("seen HTTP/2.0") == 7)
    assert len(set(re.findall(r"seen HTTP/2.0 from (\d+)", haproxy.log()))) == 1


def test_the_request_is_filled_in_and_what_follows_the_answer_is_kept(client, origin):
    port, requests = origin(ESTABLISHED + b"banner")
    headers = {"proxy-authorization": "own", "x-ends": "{{ .Source.Address }}>{{.Target}} {{.Target.Port}}"}
    entry, _ = client(port, [ANN], headers=headers)
    with socks.connect(entry, 25, "mail.example") as stream:
        assert read_all(stream) == b"banner"
    assert requests == [
        "CONNECT mail.example:25 HTTP/1.1\r\nHost: mail.example:25\r\nProxy-Authorization: own\r\n"
        f"X-Ends: {HOST}>tcp:mail.example:25 25\r\nUser-Agent: Mozilla/5.0\r\nProxy-Connection: Keep-Alive\r\n\r\n"
    ]


def test_connections_take_turns_among_the_servers(client, origin):
    entry, _ = client([origin(ESTABLISHED + name)[0] for name in (b"one", b"two")])
    answers = []
    for _ in range(4):
        with socks.connect(entry, 80) as stream:
            answers.append(read_all(stream))
    assert sorted(answers[:2]) == [b"one", b"two"] and answers[2:] == answers[:2]


@pytest.mark.parametrize(
    "value, complaint",
    [
        ("a\r\nB: c", "invalid character"),
        ("a\0b", "invalid character"),
        ("{{.Target.Secret}}", "unknown action"),
        ("{{.Target", "unclosed action"),
    ],
)
def test_a_bad_field_fails_before_anything_is_sent(client, origin, value, complaint):
    port, requests = origin(ESTABLISHED)
    entry, host = client(port, headers={"X": value})
    with socks.connect(entry, 80) as stream:
        assert is_cut_off(stream)
    host.wait_for_log(complaint)
    assert not requests


def test_a_host_cannot_write_into_the_request(corehost, origin):
    (port, requests), entry = origin(ESTABLISHED), free_port()
    outbound = {"protocol": "http", "settings": {"servers": [{"address": HOST, "port": port}]}}
    host = corehost(core(inbound("dokodemo-door", entry, {"address": "a:1 HTTP/1.1\r\nX: b", "port": 1}), outbound))
    with connect(entry) as stream:
        assert is_cut_off(stream)
    host.wait_for_log("invalid character in the target's host")
    assert not requests
