"""Faults on the way: peers that stall, reset or stop reading, and a node, the service or the network that
vanishes mid-transfer. Each ends in a clear error or a recovery, and the rest carries on."""

import contextlib
import socket
import struct
import subprocess
import threading
import time

import pytest
from harness import (HOST, assert_echoes, configs, connect, eventually, free_port, read_exactly, read_head, servers,
                     socks)
from harness.engine import Engine
from harness.holdings import memory_kib
from harness.namespaces import World
from harness.processes import RUNNER
from harness.protocols import CREDENTIAL

from tools.devservice import DevService, nodes

pytestmark = pytest.mark.skipif(bool(RUNNER), reason="reads what the program holds from /proc")

IDLE = 2
ONLINE, PROXY_OFFLINE, OFFLINE = 0, 1, 2
CHUNK = b"x" * (1 << 16)


# The far ends and the clients. `dropped` is set where a side can tell that the core has let the connection go.
def stalls(stream, dropped):
    """Takes the request and never answers."""
    while stream.recv(1 << 16):
        pass


def resets(stream, dropped):
    """Answers a little, then drops the connection with a reset."""
    stream.recv(1 << 16)
    stream.sendall(CHUNK)
    stream.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    stream.close()


def never_reads(stream, dropped):
    time.sleep(IDLE * 10)


def floods(stream, dropped):
    """Sends without end, until the core drops the connection."""
    try:
        while True:
            stream.sendall(CHUNK)
    finally:
        dropped.set()


def asks(stream, dropped):
    stream.sendall(b"hello")


def asks_and_never_reads(stream, dropped):
    stream.sendall(b"hello")
    assert dropped.wait(IDLE * 10)


def pushes_until_stuck(stream, dropped, limit=256 << 20):
    """Sends until writes back up or the connection ends: a core that buffered without bound would take it all."""
    stream.settimeout(1)
    sent = 0
    try:
        while sent < limit:
            sent += stream.send(CHUNK)
    except OSError:
        pass
    assert sent < limit
    dropped.set()


def wait_for_the_end(stream):
    """Until the connection ends, with or without an error; a timeout fails the test."""
    stream.settimeout(IDLE * 10)
    with contextlib.suppress(ConnectionError):
        while stream.recv(1 << 16):
            pass


@pytest.fixture
def keeper(cleanup):
    """`keeper(port, echo)` echoes through the proxy all along; the test fails if that ever stops."""

    def keep(port, echo):
        stream, failures, done = socks.connect(port, echo), [], threading.Event()

        def run():
            try:
                while not done.wait(IDLE / 4):
                    assert_echoes(stream, 1000)
            except Exception as failure:
                failures.append(failure)

        thread = threading.Thread(target=run)
        thread.start()

        def finish():
            done.set()
            thread.join()
            stream.close()
            assert not failures, failures

        cleanup.callback(finish)

    return keep


@pytest.mark.parametrize("peer, client", [(stalls, asks), (resets, asks), (never_reads, pushes_until_stuck),
                                          (floods, asks_and_never_reads)],
                         ids=["stalls", "resets", "never reads", "is never read"])
def test_a_bad_peer_ends_its_own_connection_alone(corehost, tcp_server, tcp_echo, keeper, peer, client):
    port = free_port()
    # A half-closed connection waits longer than the test does: only the idle timer or an error ends one in time.
    policy = {"levels": {"0": {"connIdle": IDLE, "uplinkOnly": 20, "downlinkOnly": 20}}}
    core = corehost(configs.core(configs.socks_inbound(port), policy=policy, log={"loglevel": "warning"}))
    keeper(port, tcp_echo)
    dropped = threading.Event()
    target = tcp_server(lambda stream: peer(stream, dropped))
    before = memory_kib(core.pid, "VmRSS")

    began = time.monotonic()
    with socks.connect(port, target) as stream:
        client(stream, dropped)
        wait_for_the_end(stream)
    assert time.monotonic() - began < IDLE * 6
    # What the core holds for a connection whose other end does not read stays small.
    assert memory_kib(core.pid, "VmHWM") < before + 32 * 1024
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream)


@pytest.mark.parametrize("start", [b"", b"\5\1", b"\5\1\0\5\1\0\1\x7f"], ids=["silent", "greeting", "request"])
def test_a_client_that_stalls_in_its_handshake_is_let_go(corehost, tcp_echo, start):
    port = free_port()
    policy = {"levels": {"0": {"handshake": IDLE, "connIdle": 300}}}
    corehost(configs.core(configs.socks_inbound(port), policy=policy))
    began = time.monotonic()
    with connect(port) as stream:
        stream.sendall(start)
        wait_for_the_end(stream)
    assert time.monotonic() - began < IDLE * 6
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream, 1000)


def download(socks_port, host, port, size):
    """A stream through the proxy that is downloading `size` bytes, with the head read."""
    stream = socks.connect(socks_port, port, host)
    stream.sendall(b"GET /bytes/%d HTTP/1.1\r\nHost: site\r\n\r\n" % size)
    assert b" 200 " in read_head(stream)
    return stream


def rest_of(stream):
    """What arrives until the stream ends, which it must."""
    received = 0
    with contextlib.suppress(ConnectionError):
        while more := stream.recv(1 << 16):
            received += len(more)
    return received


def connect_engine(engine, service, socks_port, tmp_path, detect, **more):
    events = engine.events()
    engine.call("proxy_connector_start", {
        "routerApiUrls": [{"url": service.url}], "routerApiTimeout": 30, "routerApiMaxRetryCount": 1,
        "routerHttpPostData": {"fetchCount": 0}, "serverNodeMeasureTimeout": 30, "serverNodeMaxRetryCount": 1,
        "socksPort": socks_port, "listenAddress": HOST, "storeFileDir": str(tmp_path),
        "proxyServiceStartOptions": {"networkStatusDetect": {"interval": 1, **detect}}, **more})
    return events.next("proxy_connector_connect_finished"), events


def status_becomes(events, status):
    assert events.next("proxy_network_status_changed") == {"networkStatus": status}


@pytest.mark.skipif(b" via " not in subprocess.check_output(["ip", "-4", "route", "show", "default"]),
                    reason="the engine connects only where there is a default route")
def test_a_node_or_the_service_that_vanishes_mid_transfer(engine, corehost, http_server, cleanup, tmp_path):
    # Not on 127.0.0.1, which the engine's rules send past the proxy.
    site = cleanup.enter_context(servers.web(host="127.0.0.2"))
    node_port, socks_port = free_port(), free_port()
    node_config = configs.core(configs.inbound("vless", node_port, {"clients": [{"id": CREDENTIAL}],
                                                                   "decryption": "none"}))
    node = corehost(node_config)
    with DevService() as service:
        # The node's measuring address is also how the engine checks whether the proxy is back.
        outbound = nodes.vless_outbound(HOST, node_port, CREDENTIAL)
        service.router.nodes = [nodes.node("n", nodes.template(outbound), f"http://127.0.0.2:{site}/")]
        detect = {"checkUrls": f"http://{HOST}:{http_server}/"}
        result, events = connect_engine(engine, service, socks_port, tmp_path, detect)
        assert result["success"]

    # The service is gone: what is connected carries on.
    size = 64 << 20
    with download(socks_port, "127.0.0.2", site, size) as stream:
        read_exactly(stream, 1 << 20)
        node.kill()
        assert rest_of(stream) < size - (1 << 20)
    status_becomes(events, PROXY_OFFLINE)

    corehost(node_config)
    status_becomes(events, ONLINE)
    with download(socks_port, "127.0.0.2", site, 1 << 20) as stream:
        assert read_exactly(stream, 1 << 20) == servers.page(1 << 20)

    engine.call("proxy_connector_stop")
    result, _ = connect_engine(engine, service, socks_port, tmp_path, detect)
    assert (result["success"], result["routers"][0]["errorCode"]) == (False, "1001")
    assert "Connection refused" in result["errorMessage"]
    assert engine.call("stat")


def test_the_network_that_vanishes_mid_transfer_is_reported_and_the_transfer_resumes(world, corehost, cleanup,
                                                                                     tmp_path):
    with world.internet:
        service = cleanup.enter_context(DevService(World.SERVICE))
        site = cleanup.enter_context(servers.web(host=World.SITE))
        clients = {"clients": [{"id": CREDENTIAL}], "decryption": "none"}
        corehost(configs.core(configs.inbound("vless", 443, clients, listen=World.NODE)))
    outbound = nodes.vless_outbound(World.NODE, 443, CREDENTIAL)
    web = f"http://{World.SITE}:{site}"
    service.router.nodes = [nodes.node("n", nodes.template(outbound), web + "/", server_address=World.NODE)]
    cleanup.enter_context(world.home)
    engine = cleanup.enter_context(Engine(tmp_path))
    socks_port = free_port()
    result, events = connect_engine(engine, service, socks_port, tmp_path, {"checkUrls": service.probes.ping_url},
                                    directIps=[World.SERVICE])
    assert result["success"]

    size = 8 << 20
    with download(socks_port, World.SITE, site, size) as stream:
        start = read_exactly(stream, 1 << 20)
        world.home.ip("link set eth0 down")
        status_becomes(events, OFFLINE)
        world.home.ip("link set eth0 up")
        eventually(lambda: "state UP" in world.home.ip("link show eth0"))
        world.home.ip(f"route replace default via {World.GATEWAY}")
        status_becomes(events, ONLINE)
        assert start + read_exactly(stream, size - len(start)) == servers.page(size)
