"""Server nodes and their configuration templates, as the router API delivers them."""

import json


def node(node_id, config, measure_url="", ping_url="", server_address="127.0.0.1"):
    return {
        "id": node_id,
        "serverAddress": server_address,
        "pingUrl": ping_url,
        "pingOffset": 0,
        "measureUrl": measure_url,
        "config": config,
    }


def vless_outbound(address, port, user_id):
    server = {"address": address, "port": port, "users": [{"id": user_id, "encryption": "none"}]}
    return {"protocol": "vless", "settings": {"vnext": [server]}}


def freedom_outbound():
    """Stands in for a server where none runs: the "proxied" traffic leaves from this machine."""
    return {"protocol": "freedom"}


# After the engine's rules, which carry the account's own lists: the lists of the service's data files (see
# geodata.py). Without the files the core cannot load the configuration, so the rules come only where they are offered.
DATA_FILE_RULES = [
    {"type": "field", "domain": ["geosite:private"], "outboundTag": "direct"},
    {"type": "field", "ip": ["geoip:private"], "outboundTag": "direct"},
    {"type": "field", "domain": ["geosite:blocked"], "balancerTag": "proxy"},
]


def template(outbound, *others, data_files=False, probe_url=None, probe_interval="1m"):
    """The text of a node configuration whose traffic goes through `outbound`, with the engine's placeholders.

    As the service writes them: the engine's rules send the proxied lists to the balancer tagged "proxy" and
    the direct lists to the direct outbound; the core resolves names itself, and answers the DNS queries that
    reach its "dns-in" inbound (which the engine removes) with its DNS outbound.

    The balancer takes `others` too. With `probe_url`, an observatory fetches it through each of them, and the
    balancer takes the one that answers fastest. With `data_files`, rules name the lists of the data files.
    """
    tags = ["proxy", *(f"proxy-{number}" for number in range(2, len(others) + 2))]
    proxies = [{"tag": tag, "sendThrough": "##OUTBOUND_PROXY_SEND_THROUGH##", **one}
               for tag, one in zip(tags, (outbound, *others))]
    balancer = {"tag": "proxy", "selector": ["proxy"]}
    more = {}
    if probe_url:
        balancer["strategy"] = {"type": "leastPing"}
        more["observatory"] = {"subjectSelector": ["proxy"], "probeURL": probe_url, "probeInterval": probe_interval}
    return json.dumps({
        "log": {"loglevel": "warning"},
        "stats": {},
        "policy": {"system": {"statsOutboundUplink": True, "statsOutboundDownlink": True}},
        "inbounds": [
            {
                "tag": "socks-in",
                "protocol": "socks",
                "listen": "##SOCKS_LISTEN##",
                "port": "##SOCKS_PORT##",
                "settings": {"auth": "noauth", "udp": True},
            },
            {"tag": "http", "protocol": "http", "listen": "##HTTP_LISTEN##", "port": "##HTTP_PORT##"},
            {
                "tag": "dns-in",
                "protocol": "dokodemo-door",
                "listen": "127.0.0.1",
                "port": 53,
                "settings": {"address": "127.0.0.1", "port": 53, "network": "tcp,udp"},
            },
        ],
        "outbounds": [
            *proxies,
            {"tag": "direct", "sendThrough": "##OUTBOUND_DIRECT_SEND_THROUGH##", "protocol": "freedom"},
            {"tag": "dns-out", "protocol": "dns", "settings": {"nonIPQuery": "skip"}},
        ],
        "dns": {"servers": ["localhost"], "queryStrategy": "UseIP"},
        "routing": {
            "domainMatcher": "##ROUTING_DOMAIN_MATCHER##",
            # The engine sends the proxied lists to a balancer of this tag when there is one.
            "balancers": [balancer],
            "rules": [
                {"type": "field", "inboundTag": ["dns-in"], "outboundTag": "dns-out"},
                "##ROUTING_RULES_PROXY##",
                "##ROUTING_RULES_DIRECT##",
                *(DATA_FILE_RULES if data_files else []),
            ],
        },
        **more,
    })
