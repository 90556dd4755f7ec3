"""A small SOCKS 5 client."""

import io
import ipaddress
import socket
import struct

from . import network
from .network import HOST, PATIENCE, read_exactly

_CONNECT, _UDP_ASSOCIATE = 1, 3
_IPV4, _DOMAIN, _IPV6 = 1, 3, 4


def connect(proxy_port, port, host=HOST, login=None):
    """A socket to the host and port. A login is a pair of user and password."""
    return _request(proxy_port, _CONNECT, host, port, login)[0]


def carriers(proxy_port, echo_port, nodes):
    """The names of the server nodes, processes by name, whose logs show one new echoed connection through the proxy."""
    target = f"tcp:{HOST}:{echo_port}"
    before = {name: node.log().count(target) for name, node in nodes.items()}
    with connect(proxy_port, echo_port) as stream:
        network.assert_echoes(stream, 1000)
    return network.eventually(lambda: [name for name, node in nodes.items() if node.log().count(target) > before[name]])


class UdpSession:
    """One UDP association, which lasts until `with` is left."""

    def __init__(self, proxy_port, login=None):
        self._control, (host, port) = _request(proxy_port, _UDP_ASSOCIATE, "0.0.0.0", 0, login)
        self.socket = socket.socket(type=socket.SOCK_DGRAM)
        self.socket.settimeout(PATIENCE)
        self.socket.connect((HOST if host in ("0.0.0.0", "::") else host, port))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.socket.close()
        self._control.close()

    def end_login(self):
        """Closes the TCP connection that holds the association open, leaving the UDP socket."""
        self._control.close()

    def send(self, payload, port, host=HOST):
        self.socket.send(b"\0\0\0" + encode_address(host, port) + payload)

    def receive(self):
        """The next payload, and its source as (host, port)."""
        datagram = io.BytesIO(self.socket.recv(1 << 16))
        assert datagram.read(3) == b"\0\0\0"
        source = _read_address(datagram.read)
        return datagram.read(), source

    def exchange(self, payload, port, host=HOST):
        self.send(payload, port, host)
        return self.receive()[0]


def encode_address(host, port):
    try:
        ip = ipaddress.ip_address(host)
        address = bytes([_IPV4 if ip.version == 4 else _IPV6]) + ip.packed
    except ValueError:
        address = bytes([_DOMAIN]) + _counted(host)
    return address + struct.pack(">H", port)


def _counted(text):
    return bytes([len(text.encode())]) + text.encode()


def _read_address(read):
    kind = read(1)[0]
    if kind == _DOMAIN:
        host = read(read(1)[0]).decode()
    else:
        host = str(ipaddress.ip_address(read(4 if kind == _IPV4 else 16)))
    return host, struct.unpack(">H", read(2))[0]


def _request(proxy_port, command, host, port, login):
    stream = network.connect(proxy_port)
    method = 2 if login else 0
    stream.sendall(bytes([5, 1, method]))
    assert read_exactly(stream, 2) == bytes([5, method])
    if login:
        stream.sendall(b"\1" + b"".join(map(_counted, login)))
        assert read_exactly(stream, 2) == b"\1\0"
    stream.sendall(bytes([5, command, 0]) + encode_address(host, port))
    assert read_exactly(stream, 3) == b"\5\0\0"
    return stream, _read_address(lambda count: read_exactly(stream, count))
