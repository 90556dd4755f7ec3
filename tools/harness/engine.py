"""Drives a real engine the way the app does: through its command line, its local API and its event stream."""

import base64
import hashlib
import http.client
import json
import os
import time

from .network import HOST, PATIENCE, connect, eventually, free_port
from .processes import Process, our_program

# The options of "tun2socks_start" that the app sends, but for "socksPort".
ADAPTER = {"tunName": "OstrelXTun", "tunIp": "10.0.86.10", "tunGateway": "10.0.86.1", "tunDns": "1.1.1.1",
           "logLevel": "error"}


class Engine(Process):
    """Serves inside `with`. One that still runs at the end is told to exit, and must do so cleanly.

    `wrap` is a command that runs the rest of its line, as `prlimit` or `unshare` do.
    """

    def __init__(self, directory, *arguments, env=None, wrap=()):
        self.port = free_port()
        self._streams = []
        command = [*wrap, *our_program("ostrelsdk"), "-http_addr", f"{HOST}:{self.port}", *arguments]
        super().__init__(command, directory / "engine.log", env)

    def __enter__(self):
        self.wait_for_port(self.port)
        return self

    def stop(self):
        try:
            if self.running():
                self.call("exit")
                assert self.wait() == 0
        finally:
            for stream in self._streams:
                stream.close()
            super().stop()

    def request(self, method, path, body=None, headers=None):
        """The status and the body of the reply."""
        connection = http.client.HTTPConnection(HOST, self.port, timeout=PATIENCE)
        try:
            connection.request(method, path, body, headers or {})
            reply = connection.getresponse()
            return reply.status, reply.read()
        finally:
            connection.close()

    def post(self, route, body=None):
        """The status and the decoded envelope."""
        status, reply = self.request("POST", f"/api/{route}", json.dumps(body), {"Content-Type": "application/json"})
        return status, json.loads(reply)

    def call(self, route, body=None):
        """The data of a request that must succeed."""
        status, reply = self.post(route, body)
        assert (status, reply["success"]) == (200, True), reply
        return reply.get("data")

    def refusal(self, route, body=None):
        """The status and the message of a request that must fail."""
        status, reply = self.post(route, body)
        assert not reply["success"] and "data" not in reply
        return status, reply["errorMessage"]

    def events(self):
        """A stream that receives every event from now on."""
        clients = self.call("stat")["wsConns"]
        self._streams.append(EventStream(self.port))
        eventually(lambda: self.call("stat")["wsConns"] > clients)
        return self._streams[-1]

    def fetch_data_files(self, offers, directory):
        """Has its downloader place the offered routing data files in `directory`; gives their versions by name."""
        self.call("geo_file_downloader_start", {"assetFilePaths": [], "storeFileDir": str(directory),
                                                "downloadGeoFiles": offers, "downloadMaxRetry": 1,
                                                "downloadRetryInterval": 1})
        eventually(lambda: not self.call("stat")["geoFileDownloaderIsRunning"])
        return {file["name"]: file["ver"] for file in self.call("geo_file_downloader_info")}

    def connect_node(self, service_url, **more):
        """Has it fetch nodes from the service and try them. Gives the attempt's result and the core's SOCKS port."""
        events, port = self.events(), free_port()
        self.call("proxy_connector_start", {
            "routerApiUrls": [{"url": service_url}], "routerApiTimeout": 30, "routerApiMaxRetryCount": 1,
            "routerHttpPostData": {"fetchCount": 0}, "serverNodeMeasureTimeout": 30, "serverNodeMaxRetryCount": 2,
            "socksPort": port, "listenAddress": HOST, "storeFileDir": str(self._log_path.parent), **more})
        return events.next("proxy_connector_connect_finished"), port


class EventStream:
    """A WebSocket client of its own, so that the engine's side is checked against something else than itself."""

    def __init__(self, port):
        self.socket = connect(port)
        self._input = self.socket.makefile("rb")
        key = base64.b64encode(os.urandom(16))
        self.socket.sendall(b"GET /api/notify HTTP/1.1\r\nHost: engine\r\nConnection: keep-alive, Upgrade\r\n"
                            b"Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: %b\r\n\r\n" % key)
        assert self._input.readline().split()[1] == b"101"
        accept = base64.b64encode(hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
        assert http.client.parse_headers(self._input)["Sec-WebSocket-Accept"] == accept.decode()

    def close(self):
        self._input.close()
        self.socket.close()

    def next_text(self):
        kind, length = self._input.read(2)
        assert kind == 0x81
        if length >= 126:
            length = int.from_bytes(self._input.read(2 if length == 126 else 8), "big")
        return self._input.read(length).decode()

    def next(self, event_type, condition=lambda data: True):
        """The data of the next event of this type that meets the condition."""
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            event = json.loads(self.next_text())
            if event["type"] == event_type and condition(event["data"]):
                return event["data"]
        raise AssertionError(f"no such {event_type} event")
