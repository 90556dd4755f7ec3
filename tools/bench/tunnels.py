"""Tunnels between network namespaces: the engine's adapter and our WireGuard outbound, beside wireguard-go."""

import contextlib
import json
import subprocess

from harness import certificates, configs, free_port
from harness.engine import ADAPTER, Engine
from harness.namespaces import World
from harness.protocols import tls, vless
from harness.wireguard import Keys, WireGuardGo

from .downloads import SECONDS, Road, Site, Transfer, best_of_turns, download
from .table import Row, at_least, bits, with_processor

NODE_PORT = 443
THEIR_SITE, OUR_ADDRESS, THEIR_ADDRESS = "10.9.0.1", "10.9.0.2", "10.9.0.3"


def iperf3_download(programs, namespace, host):
    """Bits per second that one iperf3 stream carries from a server in `namespace` to this namespace's host."""
    port = free_port()
    with namespace:
        programs.peer(["iperf3", "--server", "--port", port], port=port)

    def measure():
        done = subprocess.run(["iperf3", "--client", host, "--port", str(port), "--time", str(SECONDS), "--reverse",
                               "--json"], capture_output=True, text=True, check=True)
        received = json.loads(done.stdout)["end"]["sum_received"]
        return Transfer(received["bytes"], received["seconds"])

    return measure


def wireguard_go_pair(programs, world):
    """wireguard-go at both ends of a world, the home end at THEIR_ADDRESS; gives both ends and the internet end's
    keys."""
    server_keys, client_keys = Keys(), Keys()
    folders = [programs.folder / "wireguard-go" / end for end in ("server", "client")]
    for folder in folders:
        folder.mkdir(parents=True)
    server = programs.keep(WireGuardGo(world.internet, folders[0], server_keys, [f"{THEIR_SITE}/24"]))
    client = programs.keep(WireGuardGo(world.home, folders[1], client_keys, [f"{THEIR_ADDRESS}/24"]))
    server.add_peer(client_keys, f"{THEIR_ADDRESS}/32")
    client.add_peer(server_keys, f"{THEIR_SITE}/32", "endpoint", f"{World.NODE}:{WireGuardGo.PORT}")
    return server, client, server_keys


def to_node(programs, world, port, stream=None, dialling=None):
    """A VLESS node at `port` and a core on the user's machine that passes all to it; gives the core's SOCKS port
    and both cores."""
    with world.internet:
        node = programs.corehost(configs.core(vless().inbound(port, stream) | {"listen": World.NODE}))
    entry = free_port()
    outbound = vless().outbound(port, dialling, host=World.NODE) | {"sendThrough": World.HOME}
    with world.home:
        client = programs.corehost(configs.core(configs.socks_inbound(entry), outbound))
    return entry, (client, node)


def adapter(programs):
    """iperf3 through the engine's adapter, a core and a VLESS node over TCP, as the tests have it, driven through
    the engine's local API, against iperf3 through wireguard-go between two other namespaces of the same shape.
    Then the same over TLS, for a figure."""
    with contextlib.closing(World()) as ours, contextlib.closing(World()) as theirs:
        certificate = certificates.issue(programs.folder, [World.NODE])
        plain, plain_cores = to_node(programs, ours, NODE_PORT)
        secure, secure_cores = to_node(programs, ours, NODE_PORT + 1, tls(certificate.server_settings()),
                                       tls(certificate.client_settings()))
        through_adapter = iperf3_download(programs, ours.internet, World.SITE)
        with ours.home:
            (programs.folder / "engine").mkdir()
            engine = programs.keep(Engine(programs.folder / "engine"))
            engine.call("tun2socks_start", ADAPTER | {"socksPort": plain})

        *wireguard_go, _ = wireguard_go_pair(programs, theirs)
        through_wireguard_go = iperf3_download(programs, theirs.internet, THEIR_SITE)

        def in_namespace(namespace, measure):
            with namespace:
                return measure()

        outcomes = best_of_turns(Road(lambda: in_namespace(ours.home, through_adapter), (engine, *plain_cores)),
                                 Road(lambda: in_namespace(theirs.home, through_wireguard_go), tuple(wireguard_go)))
        with ours.home:
            engine.call("tun2socks_stop")
            engine.call("tun2socks_start", ADAPTER | {"socksPort": secure})
            over_tls = best_of_turns(Road(through_adapter, (engine, *secure_cores)))[0]
            programs.close()
    peer = outcomes[1]
    same_over_tls = Row("the same with VLESS over TLS", bits(over_tls.rate), bits(peer.rate),
                        f"{over_tls.rate / peer.rate:.2f}")
    return [at_least("iperf3 through adapter, core and VLESS node (peer: wireguard-go)", *outcomes, 2.0),
            with_processor(same_over_tls, over_tls, peer)]


def wireguard_outbound(programs):
    """A download through our outbound and through a wireguard-go client, from one wireguard-go server."""
    with contextlib.closing(World()) as world:
        with world.internet:
            site = Site(programs)
        server, client, server_keys = wireguard_go_pair(programs, world)
        our_keys = Keys()
        server.add_peer(our_keys, f"{OUR_ADDRESS}/32")
        port = free_port()
        peer = {"publicKey": server_keys.public, "endpoint": f"{World.NODE}:{WireGuardGo.PORT}"}
        outbound = {"protocol": "wireguard",
                    "settings": {"secretKey": our_keys.secret, "address": [f"{OUR_ADDRESS}/32"], "peers": [peer]}}
        # The server is the same for both roads, so only the clients are compared.
        with world.home:
            core = programs.corehost(configs.core(configs.socks_inbound(port), outbound))
            outcomes = best_of_turns(Road(lambda: download(site.url(THEIR_SITE), port), (core,)),
                                     Road(lambda: download(site.url(THEIR_SITE)), (client,)))
        programs.close()
    return [at_least("download through the WireGuard outbound (peer: wireguard-go)", *outcomes, 1.0)]
