"""SOCKS in both roles against other parties' programs, and the small protocols around it."""

import socket

import pytest
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from harness import HOST, assert_echoes, connect, eventually, free_port, is_cut_off, read_all, socks
from harness.configs import BLOCK, DIRECT, core, forwarding_inbound, inbound, socks_inbound, socks_outbound
from harness.processes import curl
from harness.servers import page

WITH_LOGIN = {"auth": "password", "accounts": [{"user": "ann", "pass": "secret"}], "udp": True}


def rules(*rules):
    return {"rules": [{"type": "field", **rule} for rule in rules]}


def assert_datagrams_find_their_own_targets(session, udp_server):
    for name in (b"first", b"second"):
        port = udp_server(lambda datagram, name=name: name + datagram)
        session.send(b"!", port)
        assert session.receive() == (name + b"!", (HOST, port))


@pytest.mark.parametrize("scheme", ["socks4://", "socks4a://", "socks5://", "socks5h://", "socks5h://ann:secret@"])
def test_curl_fetches_through_the_inbound(corehost, http_server, scheme):
    port = free_port()
    corehost(core(inbound("socks", port, WITH_LOGIN if "@" in scheme else {})))
    assert curl("-4", "--proxy", f"{scheme}{HOST}:{port}", f"http://localhost:{http_server}/bytes/500000") == page(500000)


def test_a_bad_datagram_does_not_end_an_association(corehost, udp_server):
    port = free_port()
    corehost(core(socks_inbound(port)))
    with socks.UdpSession(port) as session:
        session.socket.send(b"\0\0\1 a fragment")
        assert_datagrams_find_their_own_targets(session, udp_server)


def test_with_a_password_datagrams_need_an_open_login(corehost, udp_echo):
    port = free_port()
    host = corehost(core(inbound("socks", port, WITH_LOGIN)))
    with socks.UdpSession(port, ("ann", "secret")) as session, socket.socket(type=socket.SOCK_DGRAM) as stranger:
        assert session.exchange(b"ping", udp_echo) == b"ping"
        stranger.bind(("127.0.0.2", 0))
        stranger.sendto(b"\0\0\0" + socks.encode_address(HOST, udp_echo) + b"ping", (HOST, port))
        host.wait_for_log("dropping a datagram from udp:127.0.0.2")
        # The login lasts as long as its connection.
        session.end_login()
        own = "dropping a datagram from udp:%s:%d" % session.socket.getsockname()
        eventually(lambda: session.send(b"ping", udp_echo) or own in host.log())


def test_the_outbound_works_against_dante(corehost, programs, tcp_echo, udp_server):
    port, dante_port = free_port(), free_port()
    programs.dante(dante_port)
    corehost(core(socks_inbound(port), socks_outbound(dante_port)))
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream)
    with socks.UdpSession(port) as session:
        assert_datagrams_find_their_own_targets(session, udp_server)


@pytest.mark.parametrize("password", ["secret", "wrong"])
def test_the_outbound_logs_in_at_microsocks(corehost, peer, tcp_echo, password):
    port, peer_port = free_port(), free_port()
    peer(["microsocks", "-i", HOST, "-p", peer_port, "-u", "ann", "-P", "secret"], port=peer_port)
    outbound = socks_outbound(peer_port)
    outbound["settings"]["servers"][0]["users"] = [{"user": "ann", "pass": password}]
    corehost(core(forwarding_inbound(port, tcp_echo), outbound))
    with connect(port) as stream:
        assert is_cut_off(stream) == (password == "wrong")


def test_a_fragmented_hello_still_makes_a_tls_connection(corehost, certificate, https_server):
    port = free_port()
    fragment = {"packets": "tlshello", "length": "10-40", "interval": "0-2"}
    corehost(core(socks_inbound(port), {**DIRECT, "settings": {"fragment": fragment}}))
    url = f"https://{HOST}:{https_server}/"
    assert curl("--socks5", f"{HOST}:{port}", "--cacert", certificate.authority, url) == b"hello"


def test_a_redirected_datagram_is_answered_under_the_address_that_was_asked(corehost, udp_echo):
    port = free_port()
    corehost(core(socks_inbound(port), {**DIRECT, "settings": {"redirect": f"{HOST}:{udp_echo}"}}))
    with socks.UdpSession(port) as session:
        session.send(b"ping", 53, "127.0.0.9")
        assert session.receive() == (b"ping", ("127.0.0.9", 53))


@pytest.mark.parametrize("scheme", ["http", "https"])
def test_a_sniffed_name_steers_routing(corehost, certificate, http_server, https_server, scheme):
    port, site = free_port(), {"http": http_server, "https": https_server}[scheme]
    sniffing = {"enabled": True, "destOverride": ["http", "tls"], "routeOnly": True}
    routing = rules({"domain": ["domain:example.com"], "outboundTag": "direct"})
    corehost(core(socks_inbound(port, sniffing=sniffing), BLOCK, DIRECT, routing=routing))
    options = ["--socks5", f"{HOST}:{port}", "--cacert", certificate.authority]
    assert curl(*options, "--resolve", f"a.example.com:{site}:{HOST}", f"{scheme}://a.example.com:{site}/") == b"hello"
    with pytest.raises(AssertionError):
        curl(*options, f"{scheme}://{HOST}:{site}/")


def quic_initial(name):
    """A client's first QUIC packet, naming `name`, protected with the keys that RFC 9001, appendix A, publishes."""

    def prefixed(data):
        return len(data).to_bytes(2, "big") + data

    server_name = b"\0\0" + prefixed(prefixed(b"\0" + prefixed(name.encode())))
    body = b"\3\3" + bytes(32) + b"\0" + prefixed(b"\x13\1") + b"\1\0" + prefixed(server_name)
    hello = b"\1" + len(body).to_bytes(3, "big") + body
    frames = b"\6\0" + (0x4000 | len(hello)).to_bytes(2, "big") + hello + bytes(32)
    header = bytes.fromhex("c000000001088394c8f03e5157080000") + (0x4000 | (1 + len(frames) + 16)).to_bytes(2, "big")
    header += b"\0"
    sealed = AESGCM(bytes.fromhex("1f369613dd76d5467730efcbe3b1a22d")).encrypt(
        bytes.fromhex("fa044b2f42a3fd3b46fb255c"), frames, header
    )
    hp = Cipher(algorithms.AES(bytes.fromhex("9f50449e04a0e810283a1e9933adedd2")), modes.ECB()).encryptor()
    mask = hp.update(sealed[3:19])
    return bytes([header[0] ^ (mask[0] & 0x0F)]) + header[1:-1] + bytes([header[-1] ^ mask[1]]) + sealed


def test_a_sniffed_quic_name_steers_routing(corehost, udp_echo):
    port = free_port()
    sniffing = {"enabled": True, "destOverride": ["quic"], "routeOnly": True}
    routing = rules({"domain": ["domain:example.com"], "outboundTag": "direct"})
    host = corehost(core(socks_inbound(port, sniffing=sniffing), BLOCK, DIRECT, routing=routing))
    initial = quic_initial("q.example.com")
    with socks.UdpSession(port) as session:
        assert session.exchange(initial, udp_echo) == initial
    host.wait_for_log(f"accepted udp:{HOST}:{udp_echo} [direct]")
    with socks.UdpSession(port) as session:
        session.send(quic_initial("q.example.net"), udp_echo)
        host.wait_for_log(f"accepted udp:{HOST}:{udp_echo} [block]")


def test_the_blackhole_can_answer_forbidden(corehost):
    port = free_port()
    corehost(core(forwarding_inbound(port, 80), {**BLOCK, "settings": {"response": {"type": "http"}}}))
    with connect(port) as stream:
        answer = read_all(stream)
    assert answer.startswith(b"HTTP/1.1 403 Forbidden\n") and len(answer) == 97


def test_loopback_routes_again_but_not_for_ever(corehost, tcp_echo, udp_server):
    port = free_port()
    loopback = {"protocol": "loopback", "settings": {"inboundTag": "again"}}
    routing = rules({"inboundTag": ["again"], "port": "2-65535", "outboundTag": "direct"})
    host = corehost(core(socks_inbound(port), loopback, DIRECT, routing=routing))
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream)
    with socks.UdpSession(port) as session:
        assert_datagrams_find_their_own_targets(session, udp_server)
    with socks.connect(port, 1) as stream:
        assert is_cut_off(stream)
    host.wait_for_log("too many loopback passes")
