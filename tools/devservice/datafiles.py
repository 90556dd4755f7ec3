"""Downloads of routing data files."""

import hashlib

from . import geodata
from .messages import Reply


class DataFiles:
    def __init__(self, service):
        self._service = service

    def offer(self, name, version, content):
        """Serves `content` at /files/`name`; gives the record with which the service announces it."""
        path = f"/files/{name}"
        self._service.route("GET", path, lambda _request: Reply(content))
        return {"name": name, "ver": version, "md5": hashlib.md5(content).hexdigest(), "url": self._service.url + path}

    def offer_lists(self, version="1", ip_lists=geodata.GEOIP, site_lists=geodata.GEOSITE):
        """Serves geoip.dat and geosite.dat made of these lists, which the nodes' data-file rules name."""
        return [self.offer("geoip.dat", version, geodata.geoip(ip_lists)),
                self.offer("geosite.dat", version, geodata.geosite(site_lists))]
