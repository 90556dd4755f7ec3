"""Proxies on loopback: our cores beside Dante, trojan and shadowsocks-libev, and what idle connections cost us."""

import contextlib
import re
import socket
import threading
import time

from harness import HOST, certificates, configs, eventually, free_port, socks
from harness.protocols import TROJAN, VISION, VMESS, tls, vless

from .downloads import Site, best_of_turns, download
from .table import Row, at_least, at_most, bits

IDLE_CONNECTIONS = 2000
SHADOWSOCKS_PASSWORD = "bench-password"


class Skip(Exception):
    """A measurement that cannot be made with this build; the text says why."""


def socks_download(programs):
    site, ours, dante = Site(programs), free_port(), free_port()
    programs.corehost(configs.core(configs.socks_inbound(ours)))
    programs.dante(dante)
    *rates, alone = best_of_turns(lambda: download(site.url(), ours), lambda: download(site.url(), dante),
                                  lambda: download(site.url()))
    return [at_least("SOCKS download, direct (peer: Dante)", *rates, 1.0), Row("download with no proxy", bits(alone))]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmRSS:\s+(\d+) kB", status.read())[1])


class Holder:
    """A TCP server that accepts connections and keeps them open, silent, until it is closed."""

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
    port = free_port()
    core = programs.corehost(configs.core(configs.socks_inbound(port)))
    with contextlib.closing(Holder()) as holder, contextlib.ExitStack() as streams:
        # A first round lets pools and tables grow to their working size, as they would in use.
        for _ in range(100):
            socks.connect(port, holder.port).close()
        eventually(lambda: len(holder.held) == 100)
        time.sleep(0.5)
        before = resident_kib(core.pid)
        for _ in range(IDLE_CONNECTIONS):
            streams.enter_context(socks.connect(port, holder.port))
        eventually(lambda: len(holder.held) == 100 + IDLE_CONNECTIONS)
        time.sleep(0.5)
        per_connection = (resident_kib(core.pid) - before) / IDLE_CONNECTIONS
    return [at_most(f"resident memory per idle SOCKS connection, of {IDLE_CONNECTIONS}", per_connection, 12,
                    lambda kib: f"{kib:.1f} KiB")]


def core_pair(programs, protocol, certificate=None):
    """A client core with a SOCKS inbound and a server core with the protocol's inbound, over TLS if a
    certificate is given; gives the SOCKS port."""
    entry, node = free_port(), free_port()
    serving = dialling = None
    if certificate:
        serving, dialling = tls(certificate.server_settings()), tls(certificate.client_settings())
    programs.corehost(configs.core(protocol.inbound(node, serving)))
    programs.corehost(configs.core(configs.socks_inbound(entry), protocol.outbound(node, dialling)))
    return entry


def issue(programs):
    return certificates.issue(programs.folder, ["localhost", HOST])


def trojan(programs):
    site, certificate = Site(programs), issue(programs)
    ours = core_pair(programs, TROJAN, certificate)
    entry, node = free_port(), free_port()
    programs.trojan("server", node, free_port(), {"cert": str(certificate.cert), "key": str(certificate.key)})
    programs.trojan("client", entry, node, {"cert": str(certificate.authority), "sni": "localhost"})
    rates = best_of_turns(lambda: download(site.url(), ours), lambda: download(site.url(), entry))
    return [at_least("Trojan over TLS, two cores (peer: two trojan)", *rates, 2.0)]


def other_protocols(programs):
    """Figures without a peer to compare with."""
    site, certificate = Site(programs), issue(programs)
    roads = {
        "VLESS over TLS, two cores": core_pair(programs, vless(), certificate),
        "VLESS over TLS with Vision, two cores": core_pair(programs, vless(VISION, VISION), certificate),
        "VMess over TCP, two cores": core_pair(programs, VMESS),
    }
    rates = best_of_turns(*(lambda port=port: download(site.url(), port) for port in roads.values()))
    return [Row(what, bits(rate)) for what, rate in zip(roads, rates)]


def shadowsocks(programs):
    """Skipped with a message by a core that has no Shadowsocks yet."""
    site, rows = Site(programs), []
    for method, target in (("aes-128-gcm", 3.0), ("chacha20-ietf-poly1305", 1.5)):
        ours = shadowsocks_pair(programs, method)
        entry, node = free_port(), free_port()
        key = ["-k", SHADOWSOCKS_PASSWORD, "-m", method]
        programs.peer(["ss-server", "-s", HOST, "-p", node, *key], port=node)
        programs.peer(["ss-local", "-s", HOST, "-p", node, "-b", HOST, "-l", entry, *key], port=entry)
        rates = best_of_turns(lambda: download(site.url(), ours), lambda: download(site.url(), entry))
        rows.append(at_least(f"Shadowsocks {method}, two cores (peer: shadowsocks-libev)", *rates, target))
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
    programs.corehost(configs.core(configs.inbound("shadowsocks", node, account | {"network": "tcp"})))
    return entry
