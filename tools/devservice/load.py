"""The group load API, which the engine's monitor polls."""

from .messages import success

LOAD_PATH = "/api/v1.0/queryGroupCongestion"


class Load:
    """Reports `groups`: objects with `id`, `loadValue` and `congestion`."""

    def __init__(self, service):
        self.groups = []
        service.route("GET", LOAD_PATH, lambda _request: success({"groups": self.groups}))
