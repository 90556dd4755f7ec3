"""What an endpoint receives and what it answers."""

import json
from dataclasses import dataclass, field
from email.message import Message


@dataclass
class Request:
    method: str
    path: str
    query: str
    headers: Message
    body: bytes
    client: tuple

    def json(self):
        return json.loads(self.body)


@dataclass
class Reply:
    """`body` is sent as it is when it is bytes or text, and as JSON otherwise."""

    body: object = b""
    status: int = 200
    headers: dict = field(default_factory=dict)
    delay: float = 0  # seconds before the answer; the end of the service cuts it short

    def encode(self):
        """The body's bytes and its content type."""
        if isinstance(self.body, bytes):
            return self.body, "application/octet-stream"
        if isinstance(self.body, str):
            return self.body.encode(), "text/plain; charset=utf-8"
        return json.dumps(self.body).encode(), "application/json"


def success(data=None):
    """The service's envelope around a result."""
    return Reply({"success": True, "errorCode": "", "errorMessage": "", "data": data})


def failure(code, message):
    """The service's envelope around a refusal, which travels with status 200."""
    return Reply({"success": False, "errorCode": code, "errorMessage": message})
