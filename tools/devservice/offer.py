"""What the service offers every account: its settings, its locations, and any notice or ad."""

from .load import LOAD_PATH
from .stats import AD_EVENTS

# Flag, country, city, added latency in milliseconds, load.
LOCATIONS = [
    ("de", "Germany", "Frankfurt", 38, "low"),
    ("de", "Germany", "Berlin", 52, "moderate"),
    ("nl", "Netherlands", "Amsterdam", 44, "low"),
    ("gb", "United Kingdom", "London", 61, "moderate"),
    ("us", "United States", "New York", 128, "high"),
    ("us", "United States", "Los Angeles", 214, "low"),
    ("jp", "Japan", "Tokyo", 342, "moderate"),
]


class Offer:
    """Change `app_config` and `groups` at will; `extras` may hold "upgrade", "announce" and "adConfig"."""

    def __init__(self, service):
        self.app_config = {
            "statusIntervalSeconds": 600,
            "routers": [service.url],
            "appLogUrls": [service.url],
            "appStatUrl": service.url,
            "adStatEventApiUrl": service.url + AD_EVENTS,
            "congestionQueryPath": LOAD_PATH.removeprefix("/api/v1.0"),
            "contactUsEmail": "support@tarvikvpn.example",
            "geoFiles": [],
        }
        self.groups = [_group(index, service.probes.ping_url, *place) for index, place in enumerate(LOCATIONS)]
        self.extras = {}

    def sections(self):
        """Its share of a sign-in reply."""
        return {"appConfig": self.app_config, "groups": {"normal": {"tags": [], "list": self.groups}}, **self.extras}


def _group(index, ping_url, flag, country, city, latency, load):
    group_id = city.lower().replace(" ", "-")
    return {
        "id": group_id,
        "name": city,
        "code": f"{flag.upper()}{index + 1}",
        "param": group_id,
        "flag": flag,
        "country": country,
        "memberLevel": 0,
        "sort": index,
        "congestion": load,
        "nodes": [{"id": f"{group_id}-1", "pingUrl": ping_url, "pingOffset": latency}],
    }
