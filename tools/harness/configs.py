"""The pieces that most test configurations are made of. Further keywords become keys of the piece."""

from .network import HOST

DIRECT = {"protocol": "freedom", "tag": "direct"}
BLOCK = {"protocol": "blackhole", "tag": "block"}


def inbound(protocol, port, settings, **more):
    return {"protocol": protocol, "listen": HOST, "port": port, "settings": settings, **more}


def socks_inbound(port, **more):
    return inbound("socks", port, {"udp": True}, **more)


def forwarding_inbound(port, target_port, **more):
    """Passes TCP and UDP on to one port of loopback."""
    return inbound("dokodemo-door", port, {"address": HOST, "port": target_port, "network": "tcp,udp"}, **more)


def socks_outbound(port, **more):
    return {"protocol": "socks", "settings": {"servers": [{"address": HOST, "port": port}]}, **more}


def core(inbound, *outbounds, **more):
    """One inbound, with the direct outbound unless others are given."""
    return {"inbounds": [inbound], "outbounds": list(outbounds or [DIRECT]), **more}
