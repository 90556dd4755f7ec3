"""The protocols that reach a node. One that joins PROTOCOLS gets all tests of test_protocols.py."""

from dataclasses import dataclass
from typing import Callable

from . import configs
from .network import HOST

# UUIDs, which also do as passwords.
CREDENTIAL = "6f1c2a9e-3b7d-4e58-9a41-0c5d8e7f2b63"
WRONG_CREDENTIAL = "6f1c2a9e-3b7d-4e58-9a41-0c5d8e7f2b64"
VISION = "duvu-flow-vision"


@dataclass
class Protocol:
    name: str
    # The settings of a server with one user, and of a client from the server's port and a credential.
    server: dict
    client: Callable[[int, str], dict]
    # What the server logs about an unknown credential.
    refusal: str

    def inbound(self, port, stream=None, **settings):
        return configs.inbound(self.name, port, {**self.server, **settings}, streamSettings=stream or {})

    def outbound(self, port, stream=None, credential=CREDENTIAL, host=HOST, **more):
        settings = self.client(port, credential)
        for server in settings.get("vnext") or settings["servers"]:
            server["address"] = host
        return {"protocol": self.name, "settings": settings, "streamSettings": stream or {}, **more}


def tls(settings):
    return {"security": "tls", "tlsSettings": settings}


def vnext(port, **user):
    return {"vnext": [{"address": HOST, "port": port, "users": [user]}]}


def vless(server_flow="", client_flow=""):
    return Protocol(
        "vless",
        {"clients": [{"id": CREDENTIAL, "flow": server_flow}], "decryption": "none"},
        lambda port, credential: vnext(port, id=credential, flow=client_flow, encryption="none"),
        "invalid request user id",
    )


TROJAN = Protocol(
    "trojan",
    {"clients": [{"password": CREDENTIAL}]},
    lambda port, credential: {"servers": [{"address": HOST, "port": port, "password": credential}]},
    "not a valid user",
)

VMESS = Protocol(
    "vmess",
    {"clients": [{"id": CREDENTIAL}]},
    lambda port, credential: vnext(port, id=credential),
    "invalid user",
)

PROTOCOLS = {"vless": vless(), "trojan": TROJAN, "vmess": VMESS}
