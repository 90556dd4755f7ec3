"""Networks of their own, for whatever makes adapters or changes routes. The host's network is never touched.

Inside `with namespace:` the calling thread lives in that network, and so do the sockets, threads and programs
that it starts there, for good. All other helpers therefore work in a namespace unchanged.

This takes root, or a process started under `unshare --map-root-user --net`.
"""

import contextlib
import ctypes
import functools
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

from .network import eventually

_CLONE_NEWNET = 0x40000000
_libc = ctypes.CDLL(None, use_errno=True)


def _check(result):
    if result != 0:
        raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))


def _open_current():
    return os.open("/proc/thread-self/ns/net", os.O_RDONLY)


def _open_new():
    _check(_libc.unshare(_CLONE_NEWNET))
    return _open_current()


class Namespace:
    """Begins with loopback alone. It vanishes once it is closed and nothing runs in it."""

    def __init__(self):
        with ThreadPoolExecutor(1) as thread:
            self._descriptor = thread.submit(_open_new).result()
        self.path = f"/proc/{os.getpid()}/fd/{self._descriptor}"
        self._outer = []
        self.ip("link set lo up")

    def close(self):
        os.close(self._descriptor)

    def __enter__(self):
        self._outer.append(_open_current())
        _check(_libc.setns(self._descriptor, _CLONE_NEWNET))
        return self

    def __exit__(self, *_):
        outer = self._outer.pop()
        _check(_libc.setns(outer, _CLONE_NEWNET))
        os.close(outer)

    def run(self, *command, input=None):
        """The output of a program that must succeed."""
        environment = {**os.environ, "PATH": os.environ["PATH"] + ":/usr/sbin:/sbin"}
        with self:
            done = subprocess.run(list(map(str, command)), input=input, capture_output=True, text=True, env=environment)
        assert done.returncode == 0, f"{command}: {done.stdout}{done.stderr}"
        return done.stdout

    def ip(self, *commands):
        return self.run("ip", "-batch", "-", input="\n".join(commands) + "\n")

    def routing(self):
        """The addresses, routes and rules of both families, to compare before and after."""
        whats = ("-oneline address", "route show table all", "rule")
        return [self.run("ip", family, *what.split()) for family in ("-4", "-6") for what in whats]

    def join(self, address, other, other_address, name="eth0"):
        """A cable to the other namespace, with this name at both ends. The addresses have a prefix length."""
        self.ip(f"link add {name} type veth peer name {name} netns {other.path}")
        for end, own in ((self, address), (other, other_address)):
            # Else the link-local address is tentative for a while, and differs between two looks at the routing.
            with end, open(f"/proc/sys/net/ipv6/conf/{name}/accept_dad", "w") as setting:
                setting.write("0")
            end.ip(f"address add {own} dev {name}", f"link set {name} up")
        eventually(lambda: all("state UP" in end.ip(f"link show {name}") for end in (self, other)))


@functools.cache
def available():
    try:
        with contextlib.closing(Namespace()), open("/dev/net/tun", "r+b", buffering=0):
            return True
    except OSError:
        return False


class World:
    """A user's machine and, behind its gateway, the internet:

        home: HOME --- GATEWAY :internet: SERVICE, NODE and SITE

    The machine reaches the VPN service and the node by its default route. The site is censored: only the node
    reaches it, so whatever arrives there has come through the tunnel. The cable has IPv6 too, the machine an IPv6
    default route, and the site an IPv6 address that is not censored: what arrives there has gone past the tunnel.
    """

    HOME, GATEWAY = "192.168.77.2", "192.168.77.1"
    SERVICE, NODE, SITE = "198.51.100.1", "198.51.100.2", "203.0.113.80"
    HOME6, GATEWAY6, SITE6 = "2001:db8:77::2", "2001:db8:77::1", "2001:db8:80::80"

    def __init__(self):
        self.home, self.internet = Namespace(), Namespace()
        self.home.join(f"{self.HOME}/24", self.internet, f"{self.GATEWAY}/24")
        self.home.ip(f"route add default via {self.GATEWAY}")
        self.internet.ip(*(f"address add {address}/32 dev lo" for address in (self.SERVICE, self.NODE, self.SITE)))
        self.home.ip(f"address add {self.HOME6}/64 dev eth0", f"route add ::/0 via {self.GATEWAY6}")
        self.internet.ip(f"address add {self.GATEWAY6}/64 dev eth0", f"address add {self.SITE6}/128 dev lo")
        # The rule for local addresses comes first of all, so it moves behind the censor's.
        self.internet.ip(f"rule add pref 1 iif eth0 to {self.SITE} prohibit", "rule add pref 2 lookup local",
                         "rule delete pref 0")

    def close(self):
        self.home.close()
        self.internet.close()
