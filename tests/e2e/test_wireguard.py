"""The WireGuard outbound and inbound against wireguard-go, with a relay between them that can misbehave."""

import os
import random
import socket

import pytest
from harness import (PATIENCE, UdpRelay, assert_echoes, configs, connect, eventually, free_port, is_cut_off,
                     servers, socks)
from harness.namespaces import World
from harness.wireguard import Keys, WireGuardGo

# Inside the tunnel.
CLIENT = ["10.9.0.2/32", "fd09::2/128"]
SITES = ["10.9.0.1", "fd09::1"]
EVERYTHING = "0.0.0.0/0,::/0"


class Tunnel:
    """The client is on the user's machine and the server on the node; `ours` says which of them is a core."""

    def __init__(self, ours, world, corehost, cleanup, directory, **settings):
        self._world, self._cleanup, self.ours = world, cleanup, ours
        self._our_keys, their_keys, self._shared = Keys(), Keys(), Keys().secret
        with world.internet:
            self.relay = cleanup.enter_context(UdpRelay((World.NODE, WireGuardGo.PORT), World.NODE))
        peer = {"publicKey": their_keys.public, "preSharedKey": self._shared}
        settings |= {"secretKey": self._our_keys.secret, "peers": [peer]}
        cleanup.enter_context(world.home)

        if ours == "client":
            peer["endpoint"] = self.relay.endpoint
            self.socks_port = free_port()
            outbound = {"protocol": "wireguard", "settings": settings | {"address": CLIENT}}
            self.core = corehost(configs.core(configs.socks_inbound(self.socks_port), outbound))
            self.peer = WireGuardGo(world.internet, directory, their_keys, ["10.9.0.1/24", "fd09::1/64"])
        else:
            peer["allowedIPs"] = CLIENT
            world.internet.ip(*(f"address add {site} dev lo" for site in SITES))
            inbound = configs.inbound("wireguard", WireGuardGo.PORT, settings, listen=World.NODE)
            with world.internet:
                self.core = corehost(configs.core(inbound))
            self.peer = WireGuardGo(world.home, directory, their_keys, ["10.9.0.2/24", "fd09::2/64"])
        cleanup.enter_context(self.peer)
        self._introduce(*(() if ours == "client" else ("endpoint", self.relay.endpoint)))

    def _introduce(self, *more):
        self.peer.add_peer(self._our_keys, EVERYTHING, *more, pre_shared_key=self._shared)

    def rekey(self):
        """Makes the other party forget the session and begin a new one."""
        self.peer.remove_peer(self._our_keys)
        self._introduce("endpoint", self.relay.endpoint, "persistent-keepalive", 25)
        self.peer.wait_for_handshake()

    def serve(self, kind, behaviour, host):
        with self._world.internet:
            return self._cleanup.enter_context(kind(behaviour, host))

    def echo_stream(self, host):
        port = self.serve(servers.tcp, servers.echo, host)
        stream = socks.connect(self.socks_port, port, host) if self.ours == "client" else connect(port, host)
        return self._cleanup.enter_context(stream)

    def datagram_exchange(self, host, answer=lambda datagram: datagram):
        """A function that sends a datagram to a server on the host, and gives the next one that comes back."""
        port = self.serve(servers.udp, answer, host)
        if self.ours == "client":
            session = self._cleanup.enter_context(socks.UdpSession(self.socks_port))
            return lambda datagram: session.exchange(datagram, port, host)
        client = self._cleanup.enter_context(socket.socket(socket.AF_INET6 if ":" in host else socket.AF_INET,
                                                           socket.SOCK_DGRAM))
        client.settimeout(PATIENCE)
        client.connect((host, port))
        return lambda datagram: client.send(datagram) and client.recv(1 << 16)


@pytest.fixture
def make_tunnel(world, corehost, cleanup, tmp_path):
    return lambda ours, **settings: Tunnel(ours, world, corehost, cleanup, tmp_path, **settings)


@pytest.fixture(params=["client", "server"])
def tunnel(request, make_tunnel):
    return make_tunnel(request.param)


def test_carries_both_protocols_over_both_families_across_a_rekey(tunnel):
    streams = [tunnel.echo_stream(site) for site in SITES]
    exchanges = [tunnel.datagram_exchange(site) for site in SITES]

    def check():
        for stream, exchange in zip(streams, exchanges):
            assert_echoes(stream)
            for datagram in map(os.urandom, (1, 1300, 5000)):
                assert exchange(datagram) == datagram

    check()
    tunnel.rekey()
    check()


def test_streams_survive_packet_loss(tunnel):
    dice = random.Random(1)
    tunnel.relay.meddle = lambda datagram, _: [] if dice.random() < 0.02 else [datagram]
    for site in SITES:
        assert_echoes(tunnel.echo_stream(site), 500000)


def test_replayed_and_forged_datagrams_are_dropped(tunnel):
    def attack(datagram, from_client):
        forged = datagram[:20] + bytes([datagram[20] ^ 1]) + datagram[21:]
        # wireguard-go checks a handshake initiation for replay on parallel workers, so now and then it answers
        # a copy as well, and the session that it keeps is then not the one our client took. Only our own side
        # is given copies of initiations.
        if from_client and tunnel.ours == "client" and datagram[0] == 1:
            return [b"", forged, datagram]
        return [b"", forged, datagram, datagram]

    seen = []
    tunnel.relay.meddle = attack
    exchange = tunnel.datagram_exchange(SITES[0], lambda datagram: seen.append(datagram) or datagram)
    sent = [b"%d" % number for number in range(20)]
    assert list(map(exchange, sent)) == seen == sent


def test_a_client_cannot_speak_from_an_address_that_is_not_its_own(make_tunnel, world):
    tunnel, seen = make_tunnel("server"), []
    site = (SITES[0], tunnel.serve(servers.udp, seen.append, SITES[0]))
    world.home.ip("address add 10.9.0.66 dev wg0")
    for source in ("10.9.0.66", "10.9.0.2"):
        with socket.socket(type=socket.SOCK_DGRAM) as client:
            client.bind((source, 0))
            client.sendto(source.encode(), site)
    assert eventually(lambda: seen) == [b"10.9.0.2"]


def test_a_connection_is_routed_by_the_flow_that_carried_it(corehost, tcp_echo):
    """Between cores of our own, on loopback."""
    port, server, clients = free_port(), Keys(), {number: Keys() for number in (2, 3)}
    peers = [{"publicKey": keys.public, "allowedIPs": [f"10.9.0.{number}/32"]} for number, keys in clients.items()]
    to_echo = {"protocol": "freedom", "settings": {"redirect": f"127.0.0.1:{tcp_echo}"}}
    rule = {"type": "field", "source": ["127.0.0.3"], "outboundTag": "block"}
    inbound = configs.inbound("wireguard", port, {"secretKey": server.secret, "peers": peers})
    corehost(configs.core(inbound, to_echo, configs.BLOCK, routing={"rules": [rule]}))

    entrances = {number: free_port() for number in clients}
    for number, keys in clients.items():
        settings = {"secretKey": keys.secret, "address": [f"10.9.0.{number}"],
                    "peers": [{"publicKey": server.public, "endpoint": f"127.0.0.1:{port}"}]}
        corehost(configs.core(configs.socks_inbound(entrances[number]),
                              {"protocol": "wireguard", "sendThrough": f"127.0.0.{number}", "settings": settings}))
    for _ in range(2):
        with socks.connect(entrances[2], 80, SITES[0]) as allowed:
            assert_echoes(allowed)
        with socks.connect(entrances[3], 80, SITES[0]) as blocked:
            assert is_cut_off(blocked)


def test_a_silent_peer_holds_up_no_other(corehost, tcp_echo):
    """Between cores of our own, on loopback: the first peer never answers, the second serves."""
    port, server, client = free_port(), Keys(), Keys()
    to_echo = {"protocol": "freedom", "settings": {"redirect": f"127.0.0.1:{tcp_echo}"}}
    peers = [{"publicKey": client.public, "allowedIPs": ["10.9.0.2/32"]}]
    corehost(configs.core(configs.inbound("wireguard", port, {"secretKey": server.secret, "peers": peers}),
                          to_echo))
    with socket.socket(type=socket.SOCK_DGRAM) as silent:
        silent.bind(("127.0.0.1", 0))
        silent.settimeout(PATIENCE)
        entrance = free_port()
        peers = [{"publicKey": Keys().public, "endpoint": "127.0.0.1:%d" % silent.getsockname()[1],
                  "allowedIPs": ["10.8.0.0/24"], "keepAlive": 1},
                 {"publicKey": server.public, "endpoint": f"127.0.0.1:{port}", "allowedIPs": ["0.0.0.0/0"]}]
        settings = {"secretKey": client.secret, "address": ["10.9.0.2"], "peers": peers}
        corehost(configs.core(configs.socks_inbound(entrance), {"protocol": "wireguard", "settings": settings}))
        with socks.connect(entrance, 80, SITES[0]) as stream:
            assert_echoes(stream)
        assert silent.recv(1 << 16), "the silent peer was never spoken to"
        with socks.connect(entrance, 80, SITES[0]) as stream:
            assert_echoes(stream)


def test_each_datagram_of_a_flow_goes_to_its_own_destination(make_tunnel):
    tunnel = make_tunnel("client")
    with socks.UdpSession(tunnel.socks_port) as session:
        for site in SITES:
            port = tunnel.serve(servers.udp, lambda _, name=site: name.encode(), site)
            session.send(b"who?", port, site)
            assert session.receive() == (site.encode(), (site, port))


def test_reserved_bytes_are_set_on_the_way_out_and_ignored_on_the_way_in(make_tunnel):
    tunnel, seen = make_tunnel("client", reserved=[1, 2, 3]), set()

    def translate(datagram, from_client):
        if from_client:
            seen.add(datagram[1:4])
        return [datagram[:1] + (bytes(3) if from_client else b"xyz") + datagram[4:]]

    tunnel.relay.meddle = translate
    assert_echoes(tunnel.echo_stream(SITES[0]), 10)
    assert seen == {b"\1\2\3"}


def test_a_refused_connection_ends_its_link(make_tunnel):
    tunnel = make_tunnel("client")
    with socks.connect(tunnel.socks_port, 9, SITES[0]) as stream:
        assert is_cut_off(stream)
    tunnel.core.wait_for_log("failed to create TCP connection")
