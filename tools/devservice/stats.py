"""The statistics endpoints: batches of connect results, and ad events."""

from .messages import Reply, success

CONNECT_STATS = "/stat/connect"
AD_EVENTS = "/stat/ad"


class Stats:
    """Keeps the `connects` as objects, and the `ad_events` as they came: encrypted, in Base64."""

    def __init__(self, service):
        self.connects = []
        self.ad_events = []
        service.route("POST", CONNECT_STATS, self._connect)
        service.route("POST", AD_EVENTS, self._ad_event)

    def _connect(self, request):
        self.connects.extend(request.json()["logs"])
        return success()

    def _ad_event(self, request):
        self.ad_events.append(request.body.decode())
        return Reply("")  # the empty text, which every key encrypts to itself
