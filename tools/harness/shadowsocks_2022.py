"""A small Shadowsocks 2022 client, and the start of a server of one key, written from the wire form alone, for
tests. BLAKE3 comes from b3sum."""

import base64
import os
import socket
import struct
import subprocess
import time

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM, ChaCha20Poly1305

from .network import read_exactly
from .socks import encode_address

KEY_SIZES = {"2022-blake3-aes-128-gcm": 16, "2022-blake3-aes-256-gcm": 32, "2022-blake3-chacha20-poly1305": 32}
TAG = 16


def blake3(data, length=32, context=None):
    command = ["b3sum", "--raw", "--length", str(length)] + (["--derive-key", context] if context else [])
    return subprocess.run(command, input=data, capture_output=True, check=True).stdout


def new_key(method):
    return base64.b64encode(os.urandom(KEY_SIZES[method])).decode()


def session_aead(method, key, salt):
    subkey = blake3(key + salt, len(key), "shadowsocks 2022 session subkey")
    return AESGCM(subkey) if "aes" in method else ChaCha20Poly1305(subkey)


def aes_block(key, block, decrypt=False):
    cipher = Cipher(algorithms.AES(key), modes.ECB())
    worker = cipher.decryptor() if decrypt else cipher.encryptor()
    return worker.update(block) + worker.finalize()


def now(offset=0):
    return struct.pack(">Q", int(time.time()) + offset)


class Seal:
    """One direction of a stream: one AEAD and its nonce counter."""

    def __init__(self, aead):
        self.aead, self.counter = aead, 0

    def _nonce(self):
        self.counter += 1
        return (self.counter - 1).to_bytes(12, "little")

    def seal(self, plain):
        return self.aead.encrypt(self._nonce(), plain, None)

    def open(self, sealed):
        return self.aead.decrypt(self._nonce(), sealed, None)


def keys_of(text):
    return [base64.b64decode(part) for part in text.split(":")]


def encode_request(method, keys_text, host, port, payload=b"", padding=b"", time_offset=0, salt=None):
    """The client's first flight, the request salt, and the seal of later chunks."""
    keys = keys_of(keys_text)
    salt = salt or os.urandom(len(keys[-1]))
    flight = salt
    for key, next_key in zip(keys, keys[1:]):
        subkey = blake3(key + salt, len(key), "shadowsocks 2022 identity subkey")
        flight += aes_block(subkey, blake3(next_key, 16))
    seal = Seal(session_aead(method, keys[-1], salt))
    variable = encode_address(host, port) + struct.pack(">H", len(padding)) + padding + payload
    flight += seal.seal(b"\0" + now(time_offset) + struct.pack(">H", len(variable))) + seal.seal(variable)
    return flight, salt, seal


class Stream:
    """A TCP connection through a server."""

    def __init__(self, port, method, keys_text, target_port, payload=b"hello", **options):
        self.method, self.key = method, keys_of(keys_text)[-1]
        flight, self.salt, self.seal = encode_request(method, keys_text, "127.0.0.1", target_port, payload, **options)
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sock.sendall(flight)
        self.opener = None

    def send(self, data):
        self.sock.sendall(self.seal.seal(struct.pack(">H", len(data))) + self.seal.seal(data))

    def receive(self):
        """The first answer opens the response header; later ones are chunks."""
        if self.opener is None:
            salt = read_exactly(self.sock, len(self.key))
            self.opener = Seal(session_aead(self.method, self.key, salt))
            fixed = self.opener.open(read_exactly(self.sock, 1 + 8 + len(self.key) + 2 + TAG))
            assert fixed[0] == 1 and abs(struct.unpack(">Q", fixed[1:9])[0] - time.time()) <= 30
            assert fixed[9 : 9 + len(self.key)] == self.salt
            (length,) = struct.unpack(">H", fixed[-2:])
        else:
            (length,) = struct.unpack(">H", self.opener.open(read_exactly(self.sock, 2 + TAG)))
        return self.opener.open(read_exactly(self.sock, length + TAG))

    def close(self):
        self.sock.close()


class Served:
    """A request that came to a server of one key: its target as SOCKS writes it, and then the data."""

    def __init__(self, conn, method, key_text):
        self.conn, self.method, self.key = conn, method, keys_of(key_text)[-1]
        self.salt = read_exactly(conn, len(self.key))
        self.opener = Seal(session_aead(method, self.key, self.salt))
        fixed = self.opener.open(read_exactly(conn, 1 + 8 + 2 + TAG))
        assert fixed[0] == 0
        variable = self.opener.open(read_exactly(conn, struct.unpack(">H", fixed[-2:])[0] + TAG))
        size = {1: 4, 4: 16}.get(variable[0], 1 + variable[1]) + 3
        self.target = variable[:size]
        (padding,) = struct.unpack(">H", variable[size : size + 2])
        self.data = variable[size + 2 + padding :]
        self.sealer = None

    def read(self, size):
        """At least `size` bytes of data, from the header and the chunks after it."""
        while len(self.data) < size:
            (length,) = struct.unpack(">H", self.opener.open(read_exactly(self.conn, 2 + TAG)))
            self.data += self.opener.open(read_exactly(self.conn, length + TAG))
        taken, self.data = self.data[:size], self.data[size:]
        return taken

    def answer(self, data):
        if self.sealer is None:
            salt = os.urandom(len(self.key))
            self.sealer = Seal(session_aead(self.method, self.key, salt))
            header = b"\1" + now() + self.salt + struct.pack(">H", len(data))
            self.conn.sendall(salt + self.sealer.seal(header) + self.sealer.seal(data))
        else:
            self.conn.sendall(self.sealer.seal(struct.pack(">H", len(data))) + self.sealer.seal(data))


def encode_packet(method, keys_text, session, packet_id, host, port, payload, time_offset=0):
    keys = keys_of(keys_text)
    head = struct.pack(">QQ", session, packet_id)
    message = b"\0" + now(time_offset) + struct.pack(">H", 0) + encode_address(host, port) + payload
    if "aes" not in method:
        nonce = os.urandom(24)
        return nonce + _xchacha(keys[0]).encrypt(nonce, head + message, None)
    identities = b""
    for key, next_key in zip(keys, keys[1:]):
        identities += aes_block(key, bytes(a ^ b for a, b in zip(blake3(next_key, 16), head)))
    sealed = session_aead(method, keys[-1], head[:8]).encrypt(head[4:], message, None)
    return aes_block(keys[0], head) + identities + sealed


def decode_packet(method, key_text, packet):
    """(server session, packet id, client session, payload) of an answer."""
    key = keys_of(key_text)[-1]
    if "aes" not in method:
        plain = _xchacha(key).decrypt(packet[:24], packet[24:], None)
        head, message = plain[:16], plain[16:]
    else:
        head = aes_block(key, packet[:16], decrypt=True)
        message = session_aead(method, key, head[:8]).decrypt(head[4:], packet[16:], None)
    server_session, packet_id = struct.unpack(">QQ", head)
    assert message[0] == 1
    client_session, padding = struct.unpack(">QH", message[9:19])
    rest = message[19 + padding :]
    address_size = {1: 4, 4: 16}.get(rest[0], 1 + (rest[1] if len(rest) > 1 else 0))
    return server_session, packet_id, client_session, rest[1 + address_size + 2 :]


def _xchacha(key):
    """XChaCha20-Poly1305 from ChaCha20-Poly1305 and HChaCha20, which cryptography lacks."""
    return _XChaCha(key)


class _XChaCha:
    def __init__(self, key):
        self.key = key

    def _inner(self, nonce):
        return ChaCha20Poly1305(_hchacha20(self.key, nonce[:16])), b"\0\0\0\0" + nonce[16:]

    def encrypt(self, nonce, data, aad):
        aead, inner = self._inner(nonce)
        return aead.encrypt(inner, data, aad)

    def decrypt(self, nonce, data, aad):
        aead, inner = self._inner(nonce)
        return aead.decrypt(inner, data, aad)


def _hchacha20(key, nonce):
    def rotl(v, c):
        return ((v << c) & 0xFFFFFFFF) | (v >> (32 - c))

    def quarter(s, a, b, c, d):
        s[a] = (s[a] + s[b]) & 0xFFFFFFFF
        s[d] = rotl(s[d] ^ s[a], 16)
        s[c] = (s[c] + s[d]) & 0xFFFFFFFF
        s[b] = rotl(s[b] ^ s[c], 12)
        s[a] = (s[a] + s[b]) & 0xFFFFFFFF
        s[d] = rotl(s[d] ^ s[a], 8)
        s[c] = (s[c] + s[d]) & 0xFFFFFFFF
        s[b] = rotl(s[b] ^ s[c], 7)

    state = list(struct.unpack("<4I", b"expand 32-byte k") + struct.unpack("<8I", key) + struct.unpack("<4I", nonce))
    for _ in range(10):
        for a, b, c, d in ((0, 4, 8, 12), (1, 5, 9, 13), (2, 6, 10, 14), (3, 7, 11, 15)):
            quarter(state, a, b, c, d)
        for a, b, c, d in ((0, 5, 10, 15), (1, 6, 11, 12), (2, 7, 8, 13), (3, 4, 9, 14)):
            quarter(state, a, b, c, d)
    return struct.pack("<8I", *(state[0:4] + state[12:16]))
