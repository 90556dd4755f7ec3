"""A balancer over two nodes, fed by a health check that goes through each, leaves the one that dies."""

import pytest
from harness import free_port, socks
from harness.configs import DIRECT, core, socks_inbound
from harness.protocols import vless


@pytest.mark.parametrize(
    "strategy",
    [{"type": "leastPing"}, {"type": "leastLoad", "settings": {"expected": 1}}],
    ids=["least ping", "least load"],
)
def test_a_balancer_moves_off_a_node_that_dies(corehost, http_server, tcp_echo, strategy):
    protocol = vless()
    nodes = {}
    for name in ("node-a", "node-b"):
        port = free_port()
        nodes[name] = corehost(core(protocol.inbound(port)))
        nodes[name].outbound = {**protocol.outbound(port), "tag": name}
    entry = free_port()
    client = corehost(
        core(
            socks_inbound(entry),
            *(node.outbound for node in nodes.values()),
            DIRECT,
            routing={
                "rules": [{"network": "tcp,udp", "balancerTag": "proxy"}],
                "balancers": [{"tag": "proxy", "selector": ["node-"], "strategy": strategy}],
            },
            observatory={
                "subjectSelector": ["node-"],
                "probeURL": f"http://127.0.0.1:{http_server}/",
                "probeInterval": "100ms",
            },
        )
    )
    for name in nodes:
        client.wait_for_log(f"the outbound {name} is alive")
    dying = socks.carriers(entry, tcp_echo, nodes)[0]
    nodes.pop(dying).kill()
    client.wait_for_log(f"the outbound {dying} is dead")
    for _ in range(5):
        assert socks.carriers(entry, tcp_echo, nodes) == list(nodes)
