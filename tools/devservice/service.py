"""The HTTP server behind all endpoint groups, with the record of requests and the scripted answers."""

import threading
from collections import defaultdict, deque
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from socketserver import TCPServer
from urllib.parse import urlsplit

from .accounts import Accounts
from .control import Control
from .datafiles import DataFiles
from .load import Load
from .logs import Logs
from .messages import Reply, Request
from .offer import Offer
from .probes import Probes
from .router import Router
from .stats import Stats


class DevService:
    """Listens from construction, serves inside `with`. Each group of endpoints is an attribute."""

    def __init__(self, host="127.0.0.1", port=0, tls=None):
        """With `tls`, a server's ssl.SSLContext, it speaks https."""
        self._routes = {}
        self._scripts = defaultdict(deque)
        self._requests = []
        self._changed = threading.Condition()
        self.closing = threading.Event()
        self._server = _Server((host, port), _Handler)
        self._server.service = self
        if tls:
            self._server.socket = tls.wrap_socket(self._server.socket, server_side=True)
        self.port = self._server.server_port
        self.url = f"{'https' if tls else 'http'}://{host}:{self.port}"

        self.control = Control(self)
        self.router = Router(self)
        self.load = Load(self)
        self.logs = Logs(self)
        self.files = DataFiles(self)
        self.probes = Probes(self)
        self.stats = Stats(self)
        self.offer = Offer(self)
        self.accounts = Accounts(self)

    def __enter__(self):
        threading.Thread(target=self._server.serve_forever, args=(0.02,), daemon=True).start()
        return self

    def __exit__(self, *_):
        self.closing.set()
        self._server.shutdown()
        self._server.server_close()

    def route(self, method, path, handler):
        """Serves `path` with `handler(request) -> Reply`, in place of any earlier handler."""
        self._routes[method, path] = handler

    def script(self, path, *replies):
        """Answers the next requests for `path` with `replies`, one each, before its handler is asked again."""
        with self._changed:
            self._scripts[path].extend(replies)

    def requests(self, path=None):
        """The requests received so far, oldest first."""
        with self._changed:
            return [request for request in self._requests if path in (None, request.path)]

    def wait_for(self, path, count=1, timeout=60):
        """The requests for `path`, once there are at least `count`."""
        with self._changed:
            if not self._changed.wait_for(lambda: len(self.requests(path)) >= count, timeout):
                raise TimeoutError(f"{path} was requested {len(self.requests(path))} times, not {count}")
            return self.requests(path)

    def answer(self, request):
        with self._changed:
            self._requests.append(request)
            self._changed.notify_all()
            if self._scripts.get(request.path):
                return self._scripts[request.path].popleft()
        handler = self._routes.get((request.method, request.path))
        if handler is None:
            return Reply("no such endpoint", status=404)
        try:
            return handler(request)
        except (ValueError, KeyError, TypeError) as error:
            return Reply(f"bad request: {error!r}", status=400)


class _Server(ThreadingHTTPServer):
    request_queue_size = 128

    def server_bind(self):
        # The base class looks up the host's name, which stalls in a namespace without a resolver.
        TCPServer.server_bind(self)
        self.server_port = self.socket.getsockname()[1]


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def handle(self):
        try:
            super().handle()
        except ConnectionError:
            pass  # clients cancel requests at will

    def do_GET(self):
        service = self.server.service
        url = urlsplit(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        reply = service.answer(Request(self.command, url.path, url.query, self.headers, body, self.client_address))
        if service.closing.wait(reply.delay):
            self.close_connection = True
            return
        content, content_type = reply.encode()
        self.send_response(reply.status)
        for name, value in {"Content-Type": content_type, "Content-Length": len(content), **reply.headers}.items():
            self.send_header(name, str(value))
        self.end_headers()
        self.wfile.write(content)

    do_POST = do_PUT = do_DELETE = do_GET

    def log_message(self, *_):
        pass
