"""Routing data files, geoip.dat and geosite.dat, written from a few lists.

They hold protocol buffers (the records of duvu/app/router/geo.proto), written here in their wire format so that
the service needs nothing beyond the standard library. The core finds a list by its code without decoding the
file: every entry must begin with its code, in upper case and at most 127 bytes long, which is what a standard
encoder writes too.
"""

import ipaddress

# How a domain of a list matches, by the prefix it is written with; a bare name matches itself and its subdomains.
DOMAIN_TYPES = {"keyword": 0, "regexp": 1, "domain": 2, "full": 3}

# The lists that the development service offers, and that its nodes' rules name.
PRIVATE_RANGES = [
    "0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16", "172.16.0.0/12",
    "192.168.0.0/16", "::1/128", "fc00::/7", "fe80::/10",
]
GEOIP = {"private": PRIVATE_RANGES}
GEOSITE = {
    "private": ["full:localhost", "domain:local", "domain:lan", "domain:home.arpa"],
    "blocked": ["domain:blocked.test", "keyword:censored"],
}


def geoip(lists):
    """The file's bytes. `lists` maps each code to its ranges, written as "10.0.0.0/8" or "fe80::/10"."""
    return b"".join(_entry(code, (_message(2, _cidr(text)) for text in ranges)) for code, ranges in lists.items())


def geosite(lists):
    """The file's bytes. `lists` maps each code to its domains, written as "full:a.test" or "b.test@ads@cn"."""
    return b"".join(_entry(code, (_message(2, _domain(text)) for text in domains)) for code, domains in lists.items())


def _entry(code, fields):
    code = code.upper().encode()
    if len(code) > 127:
        raise ValueError(f"the code {code!r} is too long to be found")
    return _message(1, _message(1, code) + b"".join(fields))


def _cidr(text):
    network = ipaddress.ip_network(text)
    return _message(1, network.network_address.packed) + _number(2, network.prefixlen)


def _domain(text):
    pattern, *attributes = text.split("@")
    kind, _, value = pattern.partition(":")
    if kind not in DOMAIN_TYPES:
        kind, value = "domain", pattern
    body = _number(1, DOMAIN_TYPES[kind]) + _message(2, value.encode())
    return body + b"".join(_message(3, _message(1, key.lower().encode())) for key in attributes)


def _message(number, payload):
    """A length-delimited field."""
    return _varint(number << 3 | 2) + _varint(len(payload)) + payload


def _number(number, value):
    """A varint field, left out at zero like every default value of proto3."""
    return _varint(number << 3) + _varint(value) if value else b""


def _varint(value):
    out = bytearray()
    while value > 0x7F:
        out.append(value & 0x7F | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)
