"""wireguard-go as the other party, in a network namespace."""

import subprocess

from .network import eventually
from .processes import Process


class Keys:
    def __init__(self):
        self.secret = subprocess.check_output(["wg", "genkey"], text=True).strip()
        self.public = subprocess.check_output(["wg", "pubkey"], input=self.secret, text=True).strip()


class WireGuardGo(Process):
    """The interface wg0 with these addresses, which have a prefix length, listening on PORT."""

    PORT = 51820

    def __init__(self, namespace, directory, keys, addresses):
        self._namespace = namespace
        # Its control socket goes into a /run of its own.
        script = "mount -t tmpfs tmpfs /run && exec wireguard-go -f wg0"
        with namespace:
            super().__init__(["unshare", "--mount", "sh", "-c", script], directory / "wireguard-go.log",
                             {"LOG_LEVEL": "verbose"}, ours=False)
        self.wait_for_log("UAPI listener started")
        self.wg("set", "wg0", "listen-port", self.PORT, "private-key", "/dev/stdin", input=keys.secret)
        namespace.ip(*(f"address add {address} dev wg0" for address in addresses), "link set wg0 up")
        self.wait_for_log("now Up")

    def wg(self, *arguments, input=None):
        return self._namespace.run("nsenter", "--target", self.pid, "--mount", "wg", *arguments, input=input)

    def add_peer(self, keys, allowed_ips, *more, pre_shared_key=None):
        if pre_shared_key:
            more += ("preshared-key", "/dev/stdin")
        self.wg("set", "wg0", "peer", keys.public, "allowed-ips", allowed_ips, *more, input=pre_shared_key)

    def remove_peer(self, keys):
        self.wg("set", "wg0", "peer", keys.public, "remove")

    def wait_for_handshake(self):
        eventually(lambda: self.wg("show", "wg0", "latest-handshakes").split()[1] != "0")
