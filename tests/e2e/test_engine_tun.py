"""The whole road, driven through the local API: programs that know of no proxy reach a site through the node."""

import os
import socket
from concurrent.futures import ThreadPoolExecutor

import pytest
from harness import PATIENCE, assert_echoes, configs, connect, eventually, free_port, read_all, servers
from harness.engine import Engine
from harness.namespaces import World
from harness.processes import curl

from tools.devservice import DevService
from tools.devservice.nodes import node, template, vless_outbound

USER = "27848739-7e62-4138-9fd3-098a63964b6b"
NODE_PORT = 443
ADAPTER = {"tunName": "OstrelXTun", "tunIp": "10.0.86.10", "tunGateway": "10.0.86.1", "tunDns": World.SITE,
           "logLevel": "info"}
ONLINE, PROXY_OFFLINE = 0, 1


def start_node(corehost):
    clients = {"clients": [{"id": USER}], "decryption": "none"}
    return corehost(configs.core(configs.inbound("vless", NODE_PORT, clients, listen=World.NODE)))


@pytest.fixture
def engine(world, tmp_path, cleanup):
    """Runs on the user's machine, and so does the test."""
    cleanup.enter_context(world.home)
    return cleanup.enter_context(Engine(tmp_path))


@pytest.fixture
def site(world, cleanup):
    """`site(servers.tcp, serve)` starts a server on the censored site, and gives its port."""

    def start(kind, *arguments):
        with world.internet:
            return cleanup.enter_context(kind(*arguments, host=World.SITE))

    return start


def start_adapter(engine, world, corehost):
    port = free_port()
    with world.internet:
        start_node(corehost)
    to_node = vless_outbound(World.NODE, NODE_PORT, USER) | {"sendThrough": World.HOME}
    corehost(configs.core(configs.socks_inbound(port), to_node))
    engine.call("tun2socks_start", ADAPTER | {"socksPort": port})


@pytest.fixture
def adapter(engine, world, corehost):
    """The adapter, with a core on the user's machine that passes everything on to a node."""
    start_adapter(engine, world, corehost)


def test_the_machine_reaches_a_censored_site_through_the_node(engine, world, site, corehost, peer, cleanup, tmp_path):
    web = f"http://{World.SITE}:{site(servers.web)}"
    with world.internet:
        service = cleanup.enter_context(DevService(World.SERVICE))
        server = start_node(corehost)
        peer(["dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--bind-interfaces",
              f"--listen-address={World.SITE}", "--address=/site.test/192.0.2.7"]).wait_for_log("started")
    dead, good = (node(name, template(vless_outbound(World.NODE, port, USER)), web, server_address=World.NODE)
                  for name, port in (("dead", NODE_PORT + 1), ("good", NODE_PORT)))
    before = world.home.routing()
    with pytest.raises(AssertionError):
        curl("--max-time", 1, web)

    events, port = engine.events(), free_port()
    detection = {"interval": 1, "checkUrls": service.probes.ping_url, "checkProxyUrl": web}
    options = {
        "routerApiUrls": [{"url": service.url}], "routerApiTimeout": 30, "routerApiMaxRetryCount": 1,
        "routerHttpPostData": {"fetchCount": 0}, "serverNodeMeasureTimeout": 30, "serverNodeMaxRetryCount": 2,
        "socksPort": port, "listenAddress": "127.0.0.1", "storeFileDir": str(tmp_path),
        "directIps": [World.SERVICE], "proxyServiceStartOptions": {"networkStatusDetect": detection}}
    for service.router.nodes in ([dead], [dead, good]):
        engine.call("proxy_connector_start", options)
        assert events.next("proxy_connector_connect_finished")["success"] == (good in service.router.nodes)
    engine.call("tun2socks_start", ADAPTER | {"socksPort": port})
    assert "mtu 9000" in world.home.ip("link show OstrelXTun")

    assert curl(f"{web}/bytes/3000000") == servers.page(3000000)
    assert world.home.run("kdig", f"@{World.SITE}", "+short", "+timeout=30", "site.test") == "192.0.2.7\n"
    assert max(engine.call("query_proxy_traffic_stats").values()) > 3000000
    assert engine.call("query_proxy_network_status") == ONLINE

    server.stop()
    eventually(lambda: engine.call("query_proxy_network_status") == PROXY_OFFLINE)
    engine.call("tun2socks_stop")
    engine.call("proxy_connector_stop")
    assert world.home.routing() == before


def test_many_streams_at_once_arrive_intact(adapter, site):
    port = site(servers.tcp, servers.echo)

    def echo(size):
        with connect(port, World.SITE) as stream:
            assert_echoes(stream, size)

    with ThreadPoolExecutor(32) as threads:
        list(threads.map(echo, [20 << 20] + [1, 8960, 300000] * 60))


def test_an_answer_follows_the_end_of_the_request(adapter, site):
    def greet_and_leave(stream):
        stream.sendall(b"hello")

    with connect(site(servers.tcp, greet_and_leave), World.SITE) as stream:
        stream.shutdown(socket.SHUT_WR)
        assert read_all(stream) == b"hello"


def test_one_socket_exchanges_datagrams_with_several_hosts(adapter, site):
    first, second = ((World.SITE, site(servers.udp, lambda datagram: datagram)) for _ in range(2))
    with socket.socket(type=socket.SOCK_DGRAM) as client:
        client.settimeout(PATIENCE)
        for target, size in ((first, 1), (second, 1400), (first, 7000)):
            datagram = os.urandom(size)
            client.sendto(datagram, target)
            assert client.recvfrom(9000) == (datagram, target)


def test_connections_are_reset_without_a_core_and_at_a_stop(adapter, engine, site):
    port = site(servers.tcp, servers.echo)
    with connect(port, World.SITE) as stream:
        assert_echoes(stream, 10)
        engine.call("tun2socks_stop")
        with pytest.raises(ConnectionResetError):
            stream.recv(1)

    engine.call("tun2socks_start", ADAPTER | {"socksPort": free_port()})
    with pytest.raises(ConnectionResetError), connect(port, World.SITE) as stream:
        stream.recv(1)


def test_ipv6_stays_off_the_link_and_is_refused_at_once(engine, world, site, corehost, cleanup):
    seen = []

    def note(stream):
        seen.append(stream.getpeername()[0])

    with world.internet:
        stream_port = cleanup.enter_context(servers.tcp(note, World.SITE6))
        datagram_port = cleanup.enter_context(servers.udp(seen.append, World.SITE6))
    connect(stream_port, World.SITE6).close()
    eventually(lambda: seen == [World.HOME6])
    before = world.home.routing()

    start_adapter(engine, world, corehost)
    # A refusal, not silence: the program learns at once that it has to use IPv4.
    with pytest.raises(ConnectionRefusedError):
        connect(stream_port, World.SITE6)
    with socket.socket(socket.AF_INET6, socket.SOCK_DGRAM) as client:
        client.settimeout(PATIENCE)
        client.connect((World.SITE6, datagram_port))
        client.send(b"hello")
        with pytest.raises(PermissionError):
            client.recv(100)
    web = site(servers.web)
    assert curl("--resolve", f"site.test:{web}:[{World.SITE6}],{World.SITE}", f"http://site.test:{web}/") == b"hello"
    assert "dev OstrelXTun" in world.home.ip(f"route get {World.SITE6}")
    assert "dev eth0" in world.home.ip(f"route get {World.GATEWAY6}")
    assert seen == [World.HOME6]

    engine.call("tun2socks_stop")
    assert world.home.routing() == before
    connect(stream_port, World.SITE6).close()
    eventually(lambda: seen == [World.HOME6] * 2)


def test_failures_and_exits_leave_the_network_as_it_was(engine, world, tmp_path):
    before = world.home.routing()
    options = ADAPTER | {"socksPort": 1080}
    assert engine.refusal("tun2socks_start", options | {"tunName": "a&b"}) == (500, "invalid options")
    for change in ({"tunName": "eth0"}, {"tunGateway": "10.9.9.9"}):
        assert engine.refusal("tun2socks_start", options | change)[0] == 500
        assert world.home.routing() == before

    engine.call("tun2socks_start", options)
    assert engine.refusal("tun2socks_start", options) == (500, "proxy service is running")
    assert f"via {World.GATEWAY}" in world.home.ip(f"route get {World.NODE} from {World.HOME}")
    assert "OstrelXTun" in world.home.ip(f"route get {World.NODE}")

    # A killed engine cannot tidy up, but must not cut the machine off; the next one tidies up for it.
    engine.kill()
    eventually(lambda: f"via {World.GATEWAY}" in world.home.ip(f"route get {World.NODE}"))
    with Engine(tmp_path) as successor:
        successor.call("tun2socks_start", options)
    assert world.home.routing() == before
