"""A server that only dials out is reached through a portal core, over tunnels that its bridge core opens."""

import contextlib
import socket
import time

import pytest

from harness import connect, eventually, free_port
from harness.configs import DIRECT, core, forwarding_inbound, socks_inbound, socks_outbound
from harness.network import assert_echoes, is_cut_off, read_exactly
from harness.tap import Tap

DOMAIN = "tunnel.reverse.test"


class CuttableTap(Tap):
    """Also hangs up on every connection that it carries at the time of `cut`."""

    def __init__(self, port):
        super().__init__(port)
        self.clients = []
        # Per tunnel, the side that hung up first: "portal" or "bridge".
        self.first_to_hang_up = {}

    def __call__(self, client):
        self.clients.append(client)
        super().__call__(client)

    def _pass_on(self, source, sink, seen):
        super()._pass_on(source, sink, seen)
        self.first_to_hang_up.setdefault(frozenset((id(source), id(sink))), "portal" if seen is self.down else "bridge")

    def cut(self):
        for client in self.clients:
            with contextlib.suppress(OSError):
                client.shutdown(socket.SHUT_RDWR)
        self.clients.clear()


def echoes(entry):
    """Whether a new connection to the portal's entry is echoed; before a tunnel is up it is cut off."""
    try:
        with connect(entry) as stream:
            assert_echoes(stream, size=1 << 16)
        return True
    except (AssertionError, OSError):
        return False


def portal_core(entry, tunnels, target):
    return {
        "outbounds": [DIRECT],
        "inbounds": [forwarding_inbound(entry, target, tag="client"), socks_inbound(tunnels, tag="tunnels")],
        "reverse": {"portals": [{"tag": "portal", "domain": DOMAIN}]},
        "routing": {
            "rules": [
                {"inboundTag": ["tunnels"], "domain": [f"full:{DOMAIN}"], "outboundTag": "portal"},
                {"inboundTag": ["client"], "outboundTag": "portal"},
            ]
        },
    }


def test_a_portal_without_a_tunnel_cuts_its_clients_off(corehost, tcp_echo):
    entry = free_port()
    portal = corehost(portal_core(entry, free_port(), tcp_echo))
    with connect(entry) as stream:
        assert is_cut_off(stream)
    portal.wait_for_log("empty worker list")


@pytest.fixture
def reverse(corehost, tcp_server, tcp_echo):
    """Starts a portal core and a bridge core whose tunnels pass a tap; gives the portal's entry and the tap."""
    entry, tunnels = free_port(), free_port()
    corehost(portal_core(entry, tunnels, tcp_echo))
    tap = CuttableTap(tunnels)
    relay = tcp_server(tap)
    corehost(
        {
            **core(socks_inbound(free_port()), DIRECT, socks_outbound(relay, tag="to-portal")),
            "reverse": {"bridges": [{"tag": "bridge", "domain": DOMAIN}]},
            "routing": {
                "rules": [
                    {"inboundTag": ["bridge"], "domain": [f"full:{DOMAIN}"], "outboundTag": "to-portal"},
                    {"inboundTag": ["bridge"], "outboundTag": "direct"},
                ]
            },
        }
    )
    eventually(lambda: tap.clients)
    assert eventually(lambda: echoes(entry))
    return entry, tap


def test_a_client_reaches_the_server_behind_a_bridge_and_again_after_the_tunnel_is_cut(reverse):
    entry, tap = reverse
    tap.cut()
    # The bridge finds its tunnel gone and dials another, which the portal takes for new connections.
    eventually(lambda: tap.clients)
    assert eventually(lambda: echoes(entry))


def test_a_tunnel_that_has_carried_many_sessions_is_replaced(reverse):
    entry, tap = reverse
    # With the control session and the first echo, this passes the number after which the portal drains it.
    for _ in range(255):
        with connect(entry) as stream:
            stream.sendall(b"ping")
            assert read_exactly(stream, 4) == b"ping"
    eventually(lambda: len(tap.clients) == 2)
    assert eventually(lambda: echoes(entry))
    # The portal may still pick the drained tunnel, so the bridge keeps it open though it is idle, over
    # several of its rounds; only the portal ends it, once it finds it idle.
    time.sleep(5)
    assert "bridge" not in tap.first_to_hang_up.values()
