"""Plays the VPN service for development and tests. Standard library only.

    with DevService() as service:
        service.router.nodes = [node("n1", template(vless_outbound(...)))]
        service.script(GET_NODES, Reply(status=500))   # the next request fails, later ones are served
        ...
        service.wait_for(GET_NODES, count=2)

`python3 -m tools.devservice` runs it as a program.
"""

from .messages import Reply, Request, failure, success
from .service import DevService

__all__ = ["DevService", "Reply", "Request", "failure", "success"]
