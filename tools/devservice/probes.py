"""What nodes answer to latency pings and to the measurement of a fresh connection."""

from .messages import Reply

PING = "/ping"
MEASURE = "/measure"


class Probes:
    def __init__(self, service):
        self.ping_url = service.url + PING
        self.measure_url = service.url + MEASURE
        service.route("GET", PING, lambda _request: Reply("pong"))
        service.route("GET", MEASURE, lambda _request: Reply("ok"))
