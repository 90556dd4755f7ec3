"""The far ends of proxied traffic. Each is a context manager that gives its port.

They serve on loopback, unless a test in a namespace names another host.
"""

import contextlib
import http.server
import random
import socket
import socketserver
import ssl
import threading

from .network import HOST, PATIENCE


class _EitherFamily:
    def __init__(self, address, handler):
        self.address_family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
        super().__init__(address, handler)


class _TcpServer(_EitherFamily, socketserver.ThreadingTCPServer):
    daemon_threads = True
    request_queue_size = 1024


class _UdpServer(_EitherFamily, socketserver.UDPServer):
    max_packet_size = 1 << 16


@contextlib.contextmanager
def _serving(server):
    with server:
        threading.Thread(target=server.serve_forever, args=(0.02,), daemon=True).start()
        try:
            yield server.server_address[1]
        finally:
            server.shutdown()


def tcp(serve, host=HOST):
    def handle(stream, *_):
        stream.settimeout(PATIENCE)
        with contextlib.suppress(OSError):
            serve(stream)

    return _serving(_TcpServer((host, 0), handle))


def udp(answer, host=HOST):
    def handle(request, source, _):
        datagram, own = request
        if (reply := answer(datagram)) is not None:
            own.sendto(reply, source)

    return _serving(_UdpServer((host, 0), handle))


def echo(stream):
    while data := stream.recv(1 << 16):
        stream.sendall(data)


def page(size):
    """The body that the web server gives for /bytes/SIZE."""
    return random.Random(size).randbytes(size)


class Pages(http.server.BaseHTTPRequestHandler):
    """GET /bytes/N gives `page(N)`, /address the client's address, any other GET "hello", and a POST its own body."""

    protocol_version = "HTTP/1.1"

    def do_GET(self):
        folder, _, name = self.path.rpartition("/")
        if folder == "/bytes":
            self._answer(page(int(name)))
        else:
            self._answer(self.client_address[0].encode() if name == "address" else b"hello")

    def do_POST(self):
        self._answer(self.rfile.read(int(self.headers["Content-Length"])))

    def log_message(self, *_):
        pass

    def _answer(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def web(certificate=None, host=HOST):
    server = _TcpServer((host, 0), Pages)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate.cert, certificate.key)
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    return _serving(server)
