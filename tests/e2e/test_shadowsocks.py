"""Shadowsocks against shadowsocks-libev, in both roles, and our server's answers to what a prober sends."""

import hashlib
import os
import socket

import pytest
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF
from harness import HOST, UdpRelay, assert_echoes, connect, free_port, socks
from harness import shadowsocks_2022 as ss2022
from harness.configs import core, inbound, socks_inbound

PASSWORD = "6f1c2a9e-3b7d-4e58-9a41-0c5d8e7f2b63"
METHODS = ["aes-128-gcm", "aes-256-gcm", "chacha20-ietf-poly1305", "xchacha20-ietf-poly1305"]


def ss_inbound(port, method="aes-256-gcm", **settings):
    return inbound("shadowsocks", port, {"method": method, "password": PASSWORD, "network": "tcp,udp", **settings})


def ss_outbound(port, method, password=PASSWORD):
    server = {"address": HOST, "port": port, "method": method, "password": password}
    return {"protocol": "shadowsocks", "settings": {"servers": [server]}}


def libev(peer, program, method, port, *more):
    return peer([program, "-s", HOST, "-p", str(port), "-k", PASSWORD, "-m", method, "-u", *more])


@pytest.mark.parametrize("method", METHODS)
@pytest.mark.parametrize("its_role", ["server", "client"])
def test_carries_tcp_and_udp(corehost, peer, its_role, method, tcp_echo, udp_echo):
    entry, node = free_port(), free_port()
    if its_role == "server":
        libev(peer, "ss-server", method, node).wait_for_port(node)
        corehost(core(socks_inbound(entry), ss_outbound(node, method)))
    else:
        corehost(core(ss_inbound(node, method)))
        libev(peer, "ss-local", method, node, "-b", HOST, "-l", str(entry)).wait_for_port(entry)

    with socks.connect(entry, tcp_echo) as stream:
        assert_echoes(stream, 4 << 20)
    with socks.UdpSession(entry) as session:
        # Its UDP relay takes datagrams of a little over 2 KiB at most.
        for datagram in (b"one", b"two" * 600):
            session.send(datagram, udp_echo)
            assert session.receive() == (datagram, (HOST, udp_echo))


def key_of(password, size):
    key, digest = b"", b""
    while len(key) < size:
        digest = hashlib.md5(digest + password.encode()).digest()
        key += digest
    return key[:size]


def aead_of(salt):
    """The AEAD of a stream or datagram under aes-256-gcm."""
    return AESGCM(HKDF(hashes.SHA1(), 32, salt, b"ss-subkey").derive(key_of(PASSWORD, 32)))


def sealed_request(target_port, payload):
    """A client's first flight, written from the wire form."""
    salt = os.urandom(32)
    aead, counter = aead_of(salt), 0
    out = salt
    for chunk in (socks.encode_address(HOST, target_port), payload):
        for part in (len(chunk).to_bytes(2, "big"), chunk):
            out += aead.encrypt(counter.to_bytes(12, "little"), part, None)
            counter += 1
    return out


def test_a_replayed_salt_is_refused_and_drained(corehost, tcp_echo):
    port = free_port()
    server = corehost(core(ss_inbound(port, ivCheck=True)))
    request = sealed_request(tcp_echo, b"hello")
    with connect(port) as stream:
        stream.sendall(request)
        assert len(stream.recv(100)) > 32
    with connect(port) as stream:
        stream.sendall(request)
        stream.settimeout(0.5)
        with pytest.raises(socket.timeout):
            stream.recv(1)
        stream.settimeout(10)
        stream.sendall(b"x" * 4000)
        assert stream.recv(1) == b""
    server.wait_for_log("failed iv check")


def test_a_stranger_is_drained_rather_than_cut_off(corehost):
    port = free_port()
    server = corehost(core(ss_inbound(port)))
    with connect(port) as stream:
        stream.sendall(os.urandom(60))
        stream.settimeout(0.5)
        with pytest.raises(socket.timeout):
            stream.recv(1)
        stream.settimeout(10)
        stream.sendall(os.urandom(4000))
        assert stream.recv(1) == b""
    server.wait_for_log("failed to match an user")


def test_a_bad_datagram_costs_only_itself(corehost, udp_echo):
    port = free_port()
    corehost(core(ss_inbound(port)))
    salt = os.urandom(32)
    good = salt + aead_of(salt).encrypt(bytes(12), socks.encode_address(HOST, udp_echo) + b"ping", None)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as client:
        client.settimeout(10)
        client.sendto(os.urandom(80), (HOST, port))
        client.sendto(good, (HOST, port))
        answer = client.recv(9000)
    assert aead_of(answer[:32]).decrypt(bytes(12), answer[32:], None) == socks.encode_address(HOST, udp_echo) + b"ping"


# What each kind logs for a datagram of ours and for an answer that is too long for a packet.
TOO_LONG = {"aes-256-gcm": ("dropping a datagram", "failed to encode UDP packet"),
            "2022-blake3-aes-128-gcm": ("dropping a datagram", "dropping an answer"),
            "2022-blake3-chacha20-poly1305": ("dropping a datagram", "dropping an answer")}


@pytest.mark.parametrize("method", TOO_LONG)
def test_a_datagram_that_cannot_be_carried_costs_only_itself(corehost, udp_server, method):
    """Our client and server, with a datagram that does not open before each one, both ways; and a datagram and
    an answer too long for a packet."""
    target = udp_server(lambda datagram: b"y" * 8170 if datagram == b"big" else datagram)
    entry, node = free_port(), free_port()
    password = ss2022.new_key(method) if method.startswith("2022") else PASSWORD
    serving = corehost(core(ss_inbound(node, method, password=password)))
    with UdpRelay((HOST, node)) as relay:
        relay.meddle = lambda datagram, _: [os.urandom(80), datagram]
        client = corehost(core(socks_inbound(entry), ss_outbound(relay.port, method, password)))
        with socks.UdpSession(entry) as session:
            for datagram in (b"one", b"x" * 8150, b"big", b"two"):
                session.send(datagram, target)
            assert [session.receive() for _ in range(2)] == [(b"one", (HOST, target)), (b"two", (HOST, target))]
    client.wait_for_log(TOO_LONG[method][0])
    serving.wait_for_log(TOO_LONG[method][1])
