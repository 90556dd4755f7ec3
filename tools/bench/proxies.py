"""Proxies on loopback: our cores beside Dante, trojan and shadowsocks-libev, and what idle connections cost us."""

import contextlib
import re
import socket
import threading
import time

from harness import HOST, PATIENCE, certificates, configs, eventually, free_port, read_exactly, socks
from harness.protocols import TROJAN, VISION, VMESS, tls, vless

from .downloads import Road, Site, best_of_turns, download
from .table import Row, at_least, at_most, bits

IDLE_CONNECTIONS = 2000
# How long connections wait before the core's memory is read: what a burst of data leaves the core is given
# back within two seconds of its end.
IDLE_SECONDS = 3
SHADOWSOCKS_PASSWORD = "bench-password"


class Skip(Exception):
    """A measurement that cannot be made with this build; the text says why."""


def socks_download(programs):
    site, ours, dante = Site(programs), free_port(), free_port()
    core = programs.corehost(configs.core(configs.socks_inbound(ours)))
    peer = programs.dante(dante)
    *outcomes, alone = best_of_turns(Road(lambda: download(site.url(), ours), (core,)),
                                     Road(lambda: download(site.url(), dante), (peer,)),
                                     Road(lambda: download(site.url())))
    return [at_least("SOCKS download, direct (peer: Dante)", *outcomes, 1.0),
            Row("download with no proxy", bits(alone.rate))]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmRSS:\s+(\d+) kB", status.read())[1])


class Holder:
    """A TCP server that accepts connections and keeps them open until it is closed. It sends nothing itself."""

    def __init__(self):
        self._listener = socket.create_server((HOST, 0), backlog=IDLE_CONNECTIONS)
        self.port = self._listener.getsockname()[1]
        self.held = []
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self._listener.close()
        for stream in self.held:
            stream.close()

    def _accept(self):
        with contextlib.suppress(OSError):
            while True:
                self.held.append(self._listener.accept()[0])


def idle_connections(programs):
    """What a core holds for each idle connection: one that has carried nothing, and one that has carried a byte
    each way, as a connection that a browser keeps open between requests has."""
    return [at_most(f"resident memory per idle SOCKS connection, of {IDLE_CONNECTIONS}, {kind}",
                    idle_kib(programs, carried), 12, lambda kib: f"{kib:.1f} KiB")
            for kind, carried in (("carried nothing", False), ("carried a byte each way", True))]


def idle_kib(programs, carried):
    port = free_port()
    core = programs.corehost(configs.core(configs.socks_inbound(port)))
    with contextlib.closing(Holder()) as holder, contextlib.ExitStack() as streams:
        def open_idle(count):
            """The client's ends of `count` more connections to the holder, which carry a byte each way if they
            are to: all at about the same time, as a page's requests would."""
            before = len(holder.held)
            clients = [streams.enter_context(socks.connect(port, holder.port)) for _ in range(count)]
            eventually(lambda: len(holder.held) == before + count)
            if carried:
                for client in clients:
                    client.sendall(b"?")
                for held in holder.held[before:]:
                    held.settimeout(PATIENCE)
                    read_exactly(held, 1)
                    held.sendall(b"!")
                for client in clients:
                    read_exactly(client, 1)
            return clients

        # A first round lets pools and tables grow to their working size, as they would in use.
        for client in open_idle(100):
            client.close()
        time.sleep(IDLE_SECONDS)
        before = resident_kib(core.pid)
        open_idle(IDLE_CONNECTIONS)
        time.sleep(IDLE_SECONDS)
        return (resident_kib(core.pid) - before) / IDLE_CONNECTIONS


def core_pair(programs, protocol, certificate=None):
    """A client core with a SOCKS inbound and a server core with the protocol's inbound, over TLS if a
    certificate is given; gives the SOCKS port and both cores."""
    entry, node = free_port(), free_port()
    serving = dialling = None
    if certificate:
        serving, dialling = tls(certificate.server_settings()), tls(certificate.client_settings())
    server = programs.corehost(configs.core(protocol.inbound(node, serving)))
    client = programs.corehost(configs.core(configs.socks_inbound(entry), protocol.outbound(node, dialling)))
    return entry, (client, server)


def issue(programs):
    return certificates.issue(programs.folder, ["localhost", HOST])


def trojan(programs):
    site, certificate = Site(programs), issue(programs)
    ours, cores = core_pair(programs, TROJAN, certificate)
    entry, node = free_port(), free_port()
    serving = {"cert": str(certificate.cert), "key": str(certificate.key)}
    peers = (programs.trojan("server", node, free_port(), serving),
             programs.trojan("client", entry, node, {"cert": str(certificate.authority), "sni": "localhost"}))
    outcomes = best_of_turns(Road(lambda: download(site.url(), ours), cores),
                             Road(lambda: download(site.url(), entry), peers))
    return [at_least("Trojan over TLS, two cores (peer: two trojan)", *outcomes, 2.0)]


def other_protocols(programs):
    """Figures without a peer to compare with."""
    site, certificate = Site(programs), issue(programs)
    roads = {
        "VLESS over TLS, two cores": core_pair(programs, vless(), certificate)[0],
        "VLESS over TLS with Vision, two cores": core_pair(programs, vless(VISION, VISION), certificate)[0],
        "VMess over TCP, two cores": core_pair(programs, VMESS)[0],
    }
    outcomes = best_of_turns(*(Road(lambda port=port: download(site.url(), port)) for port in roads.values()))
    return [Row(what, bits(outcome.rate)) for what, outcome in zip(roads, outcomes)]


def shadowsocks(programs):
    """Skipped with a message by a core that has no Shadowsocks yet."""
    site, rows = Site(programs), []
    for method, target in (("aes-128-gcm", 3.0), ("chacha20-ietf-poly1305", 1.5)):
        ours, cores = shadowsocks_pair(programs, method)
        entry, node = free_port(), free_port()
        key = ["-k", SHADOWSOCKS_PASSWORD, "-m", method]
        peers = (programs.peer(["ss-server", "-s", HOST, "-p", node, *key], port=node),
                 programs.peer(["ss-local", "-s", HOST, "-p", node, "-b", HOST, "-l", entry, *key], port=entry))
        outcomes = best_of_turns(Road(lambda: download(site.url(), ours), cores),
                                 Road(lambda: download(site.url(), entry), peers))
        rows.append(at_least(f"Shadowsocks {method}, two cores (peer: shadowsocks-libev)", *outcomes, target))
    return rows


def shadowsocks_pair(programs, method):
    entry, node = free_port(), free_port()
    account = {"method": method, "password": SHADOWSOCKS_PASSWORD}
    outbound = {"protocol": "shadowsocks", "settings": {"servers": [{"address": HOST, "port": node, **account}]}}
    client = programs.corehost(configs.core(configs.socks_inbound(entry), outbound), ready=False)
    eventually(lambda: "corehost: ready" in client.log() or not client.running())
    if not client.running():
        client.wait()
        if "shadowsocks.ClientConfig is not registered" in client.log():
            raise Skip("this core has no Shadowsocks outbound")
        raise RuntimeError(f"the client core did not start:\n{client.log()}")
    server = programs.corehost(configs.core(configs.inbound("shadowsocks", node, account | {"network": "tcp"})))
    return entry, (client, server)
