"""The router API, which offers the engine its candidate nodes."""

from .messages import failure, success

GET_NODES = "/api/v1.0/getNodes"


class Router:
    """Offers `nodes` (see nodes.py) and the address lists of `app_config`."""

    def __init__(self, service):
        self.nodes = []
        self.app_config = {"directIps": [], "directDomains": [], "proxyIps": [], "proxyDomains": []}
        service.route("POST", GET_NODES, self._get_nodes)

    def _get_nodes(self, _request):
        if not self.nodes:
            return failure("404", "no node is available")
        return success({"appConfig": self.app_config, "nodes": self.nodes})
