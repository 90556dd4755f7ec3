"""The log API, which takes the app's diagnostic records from the engine."""

from .messages import success

APP_LOG = "/log/v1.0/applog"


class Logs:
    """Keeps every uploaded record in `items`."""

    def __init__(self, service):
        self.items = []
        service.route("POST", APP_LOG, self._upload)

    def _upload(self, request):
        self.items.extend(request.json()["items"])
        return success()
