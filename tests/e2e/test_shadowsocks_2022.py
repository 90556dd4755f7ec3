"""Shadowsocks 2022: our servers against a client written from the wire form, and our client against them."""

import socket
import struct
import time

import pytest
from harness import HOST, PATIENCE, assert_echoes, connect, eventually, free_port, read_exactly, socks
from harness import shadowsocks_2022 as ss
from harness.configs import core, inbound, socks_inbound

METHODS = list(ss.KEY_SIZES)


def server(port, method, key, clients=None, **more):
    settings = {"method": method, "password": key, "network": "tcp,udp", **more}
    if clients is not None:
        settings["clients"] = clients
    return inbound("shadowsocks", port, settings, tag="ss")


def client(port, method, key, **more):
    target = {"address": HOST, "port": port, "method": method, "password": key, **more}
    return {"protocol": "shadowsocks", "settings": {"servers": [target]}}


def exchange_datagrams(port, method, key, target, packets):
    """Sends (session, packet id, payload) in turn; gives the answers that came within a moment."""
    answers = []
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        for session, packet_id, payload in packets:
            sock.settimeout(2)
            sock.sendto(ss.encode_packet(method, key, session, packet_id, HOST, target, payload), (HOST, port))
            try:
                answers.append(ss.decode_packet(method, key.split(":")[-1], sock.recv(9000)))
            except socket.timeout:
                answers.append(None)
    return answers


@pytest.mark.parametrize("method", METHODS)
def test_server_carries_the_test_client(corehost, method, tcp_echo, udp_echo):
    port, key = free_port(), ss.new_key(method)
    corehost(core(server(port, method, key)))
    stream = ss.Stream(port, method, key, tcp_echo, b"hello")
    assert stream.receive() == b"hello"
    stream.send(b"x" * 20000)
    got = b""
    while len(got) < 20000:
        got += stream.receive()
    assert got == b"x" * 20000
    stream.close()

    answers = exchange_datagrams(port, method, key, udp_echo, [(7, 0, b"one"), (7, 1, b"two"), (7, 1, b"again")])
    assert [answer and answer[3] for answer in answers] == [b"one", b"two", None]
    assert answers[0][2] == 7 and answers[0][0] == answers[1][0] and answers[1][1] == answers[0][1] + 1


def refused(port, flight):
    """Whether the server answers nothing and shuts its side, yet goes on taking what we send: a prober cannot
    tell from it where the request failed."""
    with connect(port) as stream:
        stream.sendall(flight)
        stream.settimeout(10)
        if stream.recv(1) != b"":
            return False
        try:
            # A closed socket would answer these with a reset.
            for _ in range(3):
                time.sleep(0.2)
                stream.sendall(b"x" * 100)
        except OSError:
            return False
        return True


def test_server_refuses_a_stale_time_and_a_repeated_salt(corehost, tcp_echo):
    method = "2022-blake3-aes-256-gcm"
    port, key = free_port(), ss.new_key(method)
    node = corehost(core(server(port, method, key)))
    stale, _, _ = ss.encode_request(method, key, HOST, tcp_echo, b"hi", time_offset=-120)
    assert refused(port, stale)
    node.wait_for_log("bad timestamp")

    fresh, _, _ = ss.encode_request(method, key, HOST, tcp_echo, b"hi")
    with connect(port) as stream:
        stream.sendall(fresh)
        assert len(stream.recv(100)) > 0
    assert refused(port, fresh)
    node.wait_for_log("salt not unique")

    neither, _, _ = ss.encode_request(method, key, HOST, tcp_echo, b"")
    assert refused(port, neither)
    node.wait_for_log("no padding and no payload")
    assert refused(port, b"\1" * 10)


def test_multi_user_server_names_each_user_by_its_key(corehost, tcp_echo, udp_echo):
    method = "2022-blake3-aes-128-gcm"
    port, key = free_port(), ss.new_key(method)
    users = [ss.new_key(method), ss.new_key(method)]
    clients = [{"password": user, "email": f"u{i}"} for i, user in enumerate(users)]
    node = corehost(core(server(port, method, key, clients)))
    for i, user in enumerate(users):
        stream = ss.Stream(port, method, f"{key}:{user}", tcp_echo, b"hello")
        assert stream.receive() == b"hello"
        stream.close()
        node.wait_for_log(f"email: u{i}")
        answers = exchange_datagrams(port, method, f"{key}:{user}", udp_echo, [(100 + i, 0, b"one")])
        assert answers[0][3] == b"one"
    stranger = ss.new_key(method)
    flight, _, _ = ss.encode_request(method, f"{key}:{stranger}", HOST, tcp_echo, b"hi")
    assert refused(port, flight)
    node.wait_for_log("unknown user")


@pytest.mark.parametrize("method", METHODS)
def test_our_client_and_server_carry_tcp_and_udp(corehost, method, tcp_echo, udp_echo):
    entry, node, key = free_port(), free_port(), ss.new_key(method)
    corehost(core(server(node, method, key)))
    corehost(core(socks_inbound(entry), client(node, method, key)))
    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream, 4 << 20)
    with socks.UdpSession(entry) as session:
        for datagram in (b"one", b"two" * 2000):
            session.send(datagram, udp_echo)
            assert session.receive() == (datagram, (HOST, udp_echo))


def test_a_relay_passes_users_on_to_their_servers(corehost, tcp_echo, udp_echo):
    method = "2022-blake3-aes-256-gcm"
    entry, relay, upstream = free_port(), free_port(), free_port()
    relay_key, server_key, user_key = ss.new_key(method), ss.new_key(method), ss.new_key(method)
    corehost(core(server(upstream, method, server_key, [{"password": user_key, "email": "far"}])))
    destination = {"password": f"{server_key}", "address": HOST, "port": upstream, "email": "near"}
    relaying = corehost(core(server(relay, method, relay_key, [destination])))
    corehost(core(socks_inbound(entry), client(relay, method, f"{relay_key}:{server_key}:{user_key}")))
    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream, 1 << 20)
    relaying.wait_for_log(f"tunnelling request to tcp:{HOST}:{upstream}")
    with socks.UdpSession(entry) as session:
        session.send(b"ping", udp_echo)
        assert session.receive() == (b"ping", (HOST, udp_echo))


def answer_another_request(conn, method, key):
    """Answers with a salt that the client did not send."""
    conn.recv(65536)
    salt, other = b"s" * 16, b"o" * 16
    seal = ss.Seal(ss.session_aead(method, ss.keys_of(key)[0], salt))
    conn.sendall(salt + seal.seal(b"\1" + ss.now() + other + struct.pack(">H", 2)) + seal.seal(b"hi"))


def test_our_client_refuses_an_answer_to_another_request(corehost, tcp_server):
    method = "2022-blake3-aes-128-gcm"
    key, entry = ss.new_key(method), free_port()
    node = tcp_server(lambda conn: answer_another_request(conn, method, key))
    core_process = corehost(core(socks_inbound(entry), client(node, method, key)))
    with socks.connect(entry, 9) as stream:
        stream.sendall(b"hello")
        stream.settimeout(10)
        assert stream.recv(10) == b""
    core_process.wait_for_log("bad request salt")


def test_our_client_closes_its_connection_on_every_way_out(corehost, tcp_server):
    """A server that answers another request, and one that never answers: the second connection ends when it
    has been idle for the time of level 0."""
    method = "2022-blake3-aes-128-gcm"
    key, entry, ways, ended = ss.new_key(method), free_port(), ["bad answer", "silence"], []

    def fake(conn):
        conn.settimeout(PATIENCE)
        if ways.pop(0) == "bad answer":
            answer_another_request(conn, method, key)
        while conn.recv(65536):
            pass
        ended.append(True)

    node = tcp_server(fake)
    # The inbound's own users wait much longer.
    policy = {"levels": {"0": {"connIdle": 1}, "1": {"connIdle": 300}}}
    entrance = inbound("socks", entry, {"udp": True, "userLevel": 1})
    corehost(core(entrance, client(node, method, key), policy=policy))
    for count in (1, 2):
        with socks.connect(entry, 9) as stream:
            stream.sendall(b"hello")
            assert eventually(lambda: len(ended) == count)


def test_udp_over_tcp_leaves_tcp_as_it_was(corehost, tcp_echo):
    method = "2022-blake3-aes-128-gcm"
    entry, node, key = free_port(), free_port(), ss.new_key(method)
    corehost(core(server(node, method, key)))
    corehost(core(socks_inbound(entry), client(node, method, key, uot=True)))
    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream, 1 << 16)


@pytest.mark.parametrize("version", [1, 2])
def test_udp_over_tcp_carries_a_flow_in_one_stream(corehost, tcp_server, version):
    """A server written from the wire form sees the marker and the datagrams, and its answer comes back."""
    method = "2022-blake3-aes-128-gcm"
    key, entry, seen = ss.new_key(method), free_port(), []
    target = b"\x7f\0\0\1" + struct.pack(">H", 9)
    request = b"\0\1" + target if version == 2 else b""
    datagram = b"\0" + target + struct.pack(">H", 4) + b"ping"

    def fake(conn):
        served = ss.Served(conn, method, key)
        seen.append((served.target, served.read(len(request + datagram))))
        served.answer(b"\0" + target + struct.pack(">H", 4) + b"pong")
        conn.recv(1)

    node = tcp_server(fake)
    corehost(core(socks_inbound(entry), client(node, method, key, uot=True, uotVersion=version)))
    with socks.UdpSession(entry) as session:
        session.send(b"ping", 9)
        assert session.receive() == (b"pong", (HOST, 9))
    marker = b"sp.v2.udp-over-tcp.arpa" if version == 2 else b"sp.udp-over-tcp.arpa"
    assert seen == [(b"\3" + bytes([len(marker)]) + marker + b"\0\0", request + datagram)]
