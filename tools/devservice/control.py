"""Scripting over HTTP, for tests that run the service as a program.

POST /dev/script   {"path": "/x", "replies": [{"status": 500, "body": ..., "headers": {...}, "delay": 0}]}
POST /dev/requests {"path": "/x"}  ->  [{"method": ..., "headers": {...}, "body": "..."}]
"""

from .messages import Reply


class Control:
    def __init__(self, service):
        self._service = service
        service.route("POST", "/dev/script", self._script)
        service.route("POST", "/dev/requests", self._requests)

    def _script(self, request):
        order = request.json()
        self._service.script(order["path"], *(Reply(**reply) for reply in order["replies"]))
        return Reply({})

    def _requests(self, request):
        return Reply([
            {"method": seen.method, "headers": dict(seen.headers), "body": seen.body.decode(errors="replace")}
            for seen in self._service.requests(request.json()["path"])
        ])
