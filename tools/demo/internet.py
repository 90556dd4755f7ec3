"""The far side of the demonstration: the VPN service, its nodes and a censored web site."""

import itertools

from harness import certificates, configs, servers
from harness.namespaces import World
from harness.protocols import TROJAN, VISION, VMESS, tls, vless

from tools.devservice import DevService
from tools.devservice.nodes import node, template

NODE_PORT = 443
NODES = {
    "198.51.100.11": ("VLESS with Vision", vless(VISION, VISION)),
    "198.51.100.12": ("Trojan", TROJAN),
    "198.51.100.13": ("VMess", VMESS),
}


class Internet:
    """Runs until `programs` ends. The service's locations are dealt out among the nodes."""

    def __init__(self, world, programs):
        world.internet.ip(*(f"address add {address}/32 dev lo" for address in NODES))
        certificate = certificates.issue(programs.folder, NODES)
        with world.internet:
            self.service = programs.enter_context(DevService(World.SERVICE))
            self.service.offer.app_config["geoFiles"] = self.service.files.offer_lists()
            self.site = f"http://{World.SITE}:{programs.enter_context(servers.web(host=World.SITE))}"
            nodes = [self._start_node(programs, certificate, address) for address in NODES]
        router = self.service.router
        router.nodes = nodes
        for group, offered in zip(self.service.offer.groups, itertools.cycle(nodes)):
            router.nodes_by_group[group["param"]] = [offered]

    def description(self):
        parts = [
            ("a machine", World.HOME, "where the VPN client runs"),
            ("the VPN service", self.service.url, "accounts, locations and nodes"),
            *(("a node", f"{address}:{NODE_PORT}", f"{name}, over TLS") for address, (name, _) in NODES.items()),
            ("a web site", self.site, "blocked for the machine, open to the nodes"),
        ]
        return "\n".join(f"  {what:17}{where:28}{remark}" for what, where, remark in parts)

    def _start_node(self, programs, certificate, address):
        _, protocol = NODES[address]
        inbound = protocol.inbound(NODE_PORT, tls(certificate.server_settings())) | {"listen": address}
        # It leaves from its own address, so that the site can tell which node a visitor came through.
        programs.corehost(configs.core(inbound, configs.DIRECT | {"sendThrough": address}))
        outbound = protocol.outbound(NODE_PORT, tls(certificate.client_settings()), host=address)
        config = template(outbound, data_files=True)
        return node(protocol.name, config, self.site, self.service.probes.ping_url, address)
