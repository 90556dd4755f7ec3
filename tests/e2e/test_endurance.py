"""Long runs and many connections: what a program holds comes back down when the load goes, and running out of
descriptors is survived.

The sizes have defaults that suit CI; TARVIK_CYCLES, TARVIK_TUN_CYCLES and TARVIK_CONNECTIONS make them bigger
by hand.
"""

import os
import resource
import socket
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor

import pytest
from harness import HOST, configs, eventually, free_port, read_exactly, socks
from harness.engine import ADAPTER, Engine
from harness.holdings import cpu_seconds, descriptors, memory_kib
from harness.processes import RUNNER
from harness.protocols import PROTOCOLS

from tools.devservice.nodes import node, template, vless_outbound

CYCLES = int(os.environ.get("TARVIK_CYCLES", 1000))
CONNECTIONS = int(os.environ.get("TARVIK_CONNECTIONS", 10000))
TUN_CYCLES = int(os.environ.get("TARVIK_TUN_CYCLES", 20))
USER = "27848739-7e62-4138-9fd3-098a63964b6b"

pytestmark = pytest.mark.skipif(bool(RUNNER), reason="reads what the program holds from /proc")

# An echo server in a process of its own, so that its sockets do not count against the test's descriptors.
ECHO = """
import selectors, socket
server = socket.create_server(("127.0.0.1", 0), backlog=4096)
server.setblocking(False)
print(server.getsockname()[1], flush=True)
chooser = selectors.DefaultSelector()
chooser.register(server, selectors.EVENT_READ)
while True:
    for key, _ in chooser.select():
        if key.fileobj is server:
            try:
                stream, _ = server.accept()
            except OSError:
                continue
            stream.setblocking(False)
            chooser.register(stream, selectors.EVENT_READ)
            continue
        try:
            data = key.fileobj.recv(65536)
        except OSError:
            data = b""
        if data:
            key.fileobj.send(data)
        else:
            chooser.unregister(key.fileobj)
            key.fileobj.close()
"""


@pytest.fixture
def many_descriptors(cleanup):
    """Lets this process, and what it starts from now on, open enough descriptors for all the connections."""
    wanted = CONNECTIONS + 2000
    before = resource.getrlimit(resource.RLIMIT_NOFILE)
    if before[1] != resource.RLIM_INFINITY and before[1] < wanted:
        pytest.skip(f"needs {wanted} descriptors, and the hard limit is {before[1]}")
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(wanted, before[0]), before[1]))
    cleanup.callback(resource.setrlimit, resource.RLIMIT_NOFILE, before)


@pytest.fixture
def big_echo(many_descriptors, cleanup):
    server = subprocess.Popen(["/usr/bin/python3", "-c", ECHO], stdout=subprocess.PIPE, start_new_session=True)
    cleanup.callback(server.wait)
    cleanup.callback(server.kill)
    return int(server.stdout.readline())


def echo_once(stream, data=b"x"):
    stream.sendall(data)
    assert read_exactly(stream, len(data)) == data


def assert_holds_as_much_after(pid, cycle, cycles, warm_up):
    """Runs `cycle` that many times. The process holds as many descriptors and about as much memory at the end as
    it did after a warm-up, which fills its caches and pools."""
    warm_up = min(warm_up, cycles // 4)
    for _ in range(warm_up):
        cycle()
    first = descriptors(pid), memory_kib(pid)
    for _ in range(cycles - warm_up):
        cycle()
    last = descriptors(pid), memory_kib(pid)
    print(f"after {warm_up} and {cycles} cycles: descriptors {first[0]} -> {last[0]}, "
          f"resident KiB {first[1]} -> {last[1]}")
    assert last[0] <= first[0] + 2
    assert last[1] <= first[1] + 8 * 1024 + first[1] // 10


def test_a_thousand_connects_and_disconnects_leave_the_engine_as_it_was(service, corehost, tcp_echo, cleanup,
                                                                         tmp_path):
    # Under the address sanitizer, freed memory would otherwise wait in its quarantine and look like growth.
    asan = os.environ.get("ASAN_OPTIONS", "")
    engine = cleanup.enter_context(Engine(tmp_path, env={"ASAN_OPTIONS": f"{asan}:quarantine_size_mb=0".lstrip(":")}))
    port = free_port()
    corehost(configs.core(configs.inbound("vless", port, {"clients": [{"id": USER}], "decryption": "none"})))
    service.router.nodes = [node("only", template(vless_outbound(HOST, port, USER)))]
    socks_port = free_port()
    options = {"routerApiUrls": [{"url": service.url}], "routerApiTimeout": 30, "routerApiMaxRetryCount": 1,
               "routerHttpPostData": {"fetchCount": 0}, "serverNodeMeasureTimeout": 30, "serverNodeMaxRetryCount": 1,
               "socksPort": socks_port, "listenAddress": HOST, "storeFileDir": str(tmp_path)}
    events = engine.events()

    def cycle():
        engine.call("proxy_connector_start", options)
        assert events.next("proxy_connector_connect_finished")["success"]
        with socks.connect(socks_port, tcp_echo) as stream:
            echo_once(stream)
        engine.call("proxy_connector_stop")

    assert_holds_as_much_after(engine.pid, cycle, CYCLES, warm_up=50)


def test_ten_thousand_connections_at_once_are_all_carried_and_all_let_go(corehost, big_echo):
    # Multiplexed between the cores, so that each holds about one descriptor per connection.
    protocol, entry, node_port = PROTOCOLS["vless"], free_port(), free_port()
    server = corehost(configs.core(protocol.inbound(node_port)))
    outbound = protocol.outbound(node_port, mux={"enabled": True, "concurrency": 128})
    client = corehost(configs.core(configs.socks_inbound(entry), outbound, log={"loglevel": "warning"}))
    idle = {core: descriptors(core.pid) for core in (client, server)}

    streams = []
    try:
        with ThreadPoolExecutor(32) as threads:
            streams.extend(threads.map(lambda _: socks.connect(entry, big_echo), range(CONNECTIONS)))
            list(threads.map(lambda stream: echo_once(stream, os.urandom(16)), streams))
        busy = {core: descriptors(core.pid) for core in (client, server)}
        print(f"{CONNECTIONS} connections: descriptors of the client core {idle[client]} -> {busy[client]}, of "
              f"the server core {idle[server]} -> {busy[server]}; peak resident KiB "
              f"{memory_kib(client.pid, 'VmHWM')} and {memory_kib(server.pid, 'VmHWM')}")
        assert all(busy[core] >= idle[core] + CONNECTIONS for core in (client, server)), busy
    finally:
        for stream in streams:
            stream.close()
    # Idle multiplexed connections stay a while, in case more streams come.
    carriers = -(-CONNECTIONS // 128) + 2
    eventually(lambda: all(descriptors(core.pid) <= idle[core] + carriers for core in (client, server)))
    with socks.connect(entry, big_echo) as stream:
        echo_once(stream)


def held(port, target_port):
    """A connection through a SOCKS port that echoes within a few seconds, or None."""
    stream = None
    try:
        stream = socket.create_connection((HOST, port), 3)
        stream.sendall(bytes([5, 1, 0]))
        assert read_exactly(stream, 2) == bytes([5, 0])
        stream.sendall(bytes([5, 1, 0]) + socks.encode_address(HOST, target_port))
        read_exactly(stream, 10)
        echo_once(stream)
        return stream
    except (OSError, AssertionError):
        if stream:
            stream.close()
        return None


@pytest.fixture(params=["core", "engine"])
def starved(request, programs, cleanup, tmp_path):
    """A program whose SOCKS port passes connections on directly, under a limit of 64 descriptors."""
    limit, port = ["prlimit", "--nofile=64:64", "--"], free_port()
    if request.param == "core":
        return programs.corehost(configs.core(configs.socks_inbound(port)), wrap=limit), port
    engine = cleanup.enter_context(Engine(tmp_path, wrap=limit))
    events = engine.events()
    engine.call("proxy_connector_start", {
        "serverNode": node("n", template({"protocol": "freedom"})), "routerApiUrls": [{"url": "http://127.0.0.1:1"}],
        "routerApiTimeout": 30, "routerHttpPostData": {"fetchCount": 0}, "routerApiMaxRetryCount": 1,
        "serverNodeMeasureTimeout": 30, "serverNodeMaxRetryCount": 1, "socksPort": port, "listenAddress": HOST,
        "storeFileDir": str(tmp_path), "proxyServiceStartOptions": {"logOutput": False}})
    assert events.next("proxy_connector_connect_finished")["success"]
    return engine, port


def test_out_of_descriptors_it_refuses_without_spinning_and_serves_again(starved, tcp_echo):
    program, port = starved
    idle = descriptors(program.pid)

    with ThreadPoolExecutor(100) as threads:
        attempts = list(threads.map(lambda _: held(port, tcp_echo), range(100)))
    streams = [stream for stream in attempts if stream]
    try:
        assert 0 < len(streams) < 32
        eventually(lambda: "too many open files" in program.log().lower())
        spent, began = cpu_seconds(program.pid), time.monotonic()
        time.sleep(1)
        assert cpu_seconds(program.pid) - spent < 0.5 * (time.monotonic() - began)
        for stream in streams:
            echo_once(stream)
    finally:
        for stream in streams:
            stream.close()
    eventually(lambda: descriptors(program.pid) <= idle)
    assert (stream := eventually(lambda: held(port, tcp_echo)))
    stream.close()


def test_the_adapter_started_and_stopped_again_and_again_leaves_nothing_behind(world, tmp_path, cleanup):
    cleanup.enter_context(world.home)
    engine = cleanup.enter_context(Engine(tmp_path))
    before = world.home.routing()
    options = ADAPTER | {"socksPort": free_port()}

    def cycle():
        engine.call("tun2socks_start", options)
        engine.call("tun2socks_stop")

    assert_holds_as_much_after(engine.pid, cycle, TUN_CYCLES, warm_up=10)
    assert world.home.routing() == before
