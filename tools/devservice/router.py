"""The router API, which offers the engine its candidate nodes."""

from .messages import failure, success

GET_NODES = "/api/v1.0/getNodes"


class Router:
    """Offers `nodes` (see nodes.py) and the address lists of `app_config`.

    A location whose parameter is in `nodes_by_group` is offered those nodes instead.
    """

    def __init__(self, service):
        self.nodes = []
        self.nodes_by_group = {}
        self.app_config = {"directIps": [], "directDomains": [], "proxyIps": [], "proxyDomains": []}
        service.route("POST", GET_NODES, self._get_nodes)

    def _get_nodes(self, request):
        nodes = self.nodes_by_group.get(request.json().get("groupParam"), self.nodes)
        if not nodes:
            return failure("404", "no node is available")
        return success({"appConfig": self.app_config, "nodes": nodes})
