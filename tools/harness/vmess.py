"""A VMess client that shares no code with ours, to hold the server to the wire format."""

import hashlib
import io
import itertools
import os
import socket
import struct
import time
import uuid
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM, ChaCha20Poly1305

from .network import HOST, read_exactly

AES, CHACHA = 3, 4
CHUNKS, MASKING, PADDING, SEALED_LENGTH = 0x01, 0x04, 0x08, 0x10


def kdf(key, *path):
    def hmac(inner, secret):
        secret = secret.ljust(64, b"\0")
        return lambda text: inner(bytes(b ^ 0x5C for b in secret) + inner(bytes(b ^ 0x36 for b in secret) + text))

    def level(text):
        return hashlib.sha256(text).digest()

    for element in (b"VMess AEAD KDF", *path):
        level = hmac(level, element)
    return level(key)


def fnv1a(data):
    value = 0x811C9DC5
    for byte in data:
        value = (value ^ byte) * 0x01000193 & 0xFFFFFFFF
    return value


class _Body:
    """One direction's chunks."""

    def __init__(self, security, options, own, request):
        def sealer(key, iv):
            half = hashlib.md5(key).digest()
            cipher = AESGCM(key) if security == AES else ChaCha20Poly1305(half + hashlib.md5(half).digest())
            return cipher, (struct.pack(">H", number) + iv[2:12] for number in itertools.count())

        self._options = options
        self._cipher, self._nonces = sealer(*own)
        self._length_cipher, self._length_nonces = sealer(kdf(request[0], b"auth_len")[:16], request[1])
        self._shake = io.BytesIO(hashlib.shake_128(own[1]).digest(4096))

    def _draw(self, option):
        return int.from_bytes(self._shake.read(2), "big") if self._options & option else 0

    def seal(self, payload):
        padding = self._draw(PADDING) % 64
        if self._options & SEALED_LENGTH:
            field = self._length_cipher.encrypt(next(self._length_nonces), struct.pack(">H", len(payload) + padding), None)
        else:
            field = struct.pack(">H", (len(payload) + 16 + padding) ^ self._draw(MASKING))
        return field + self._cipher.encrypt(next(self._nonces), payload, None) + bytes(padding)

    def open(self, stream):
        padding = self._draw(PADDING) % 64
        if self._options & SEALED_LENGTH:
            field = self._length_cipher.decrypt(next(self._length_nonces), read_exactly(stream, 18), None)
            length = int.from_bytes(field, "big") + 16
        else:
            length = int.from_bytes(read_exactly(stream, 2), "big") ^ self._draw(MASKING)
        return self._cipher.decrypt(next(self._nonces), read_exactly(stream, length)[: length - padding], None)


class Request:
    """For a TCP port of loopback. Send `header` and then what `up.seal` gives."""

    def __init__(self, user_id, port, security, options):
        keys = os.urandom(16), os.urandom(16)
        self._answer_keys = [hashlib.sha256(key).digest()[:16] for key in keys]
        self.up = _Body(security, options, keys, keys)
        self.down = _Body(security, options, self._answer_keys, keys)

        plain = b"\1" + keys[1] + keys[0] + bytes([42, options, 3 << 4 | security, 0, 1])
        plain += struct.pack(">HB", port, 1) + socket.inet_aton(HOST) + b"pad"
        plain += struct.pack(">I", fnv1a(plain))

        key = hashlib.md5(uuid.UUID(user_id).bytes + b"c48619fe-8f02-49e0-b9e9-edf763e17e21").digest()
        stamp = struct.pack(">q", int(time.time())) + os.urandom(4)
        block = Cipher(algorithms.AES(kdf(key, b"AES Auth ID Encryption")[:16]), modes.ECB()).encryptor()
        auth_id, nonce = block.update(stamp + struct.pack(">I", zlib.crc32(stamp))), os.urandom(8)

        def seal(suffix, text):
            derived = [kdf(key, b"VMess Header AEAD " + name + suffix, auth_id, nonce) for name in (b"Key", b"Nonce")]
            return AESGCM(derived[0][:16]).encrypt(derived[1][:12], text, auth_id)

        self.header = auth_id + seal(b"_Length", struct.pack(">H", len(plain))) + nonce + seal(b"", plain)

    def read_response_header(self, stream):
        def read(label, size):
            key, iv = kdf(self._answer_keys[0], label + b"Key"), kdf(self._answer_keys[1], label + b"IV")
            return AESGCM(key[:16]).decrypt(iv[:12], read_exactly(stream, size + 16), None)

        return read(b"AEAD Resp Header ", int.from_bytes(read(b"AEAD Resp Header Len ", 2), "big"))
