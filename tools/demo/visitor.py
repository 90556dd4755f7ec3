"""A program on the user's machine that knows nothing of proxies, and wants to see the web site."""

import http.client
import urllib.request

from .internet import NODES

_opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def visit(site, size):
    """Downloads so many bytes. Gives the node through which the site saw it come, or None if it was not reached."""
    try:
        with _opener.open(f"{site}/bytes/{size}", timeout=3) as page:
            page.read()
        with _opener.open(f"{site}/address", timeout=3) as page:
            address = page.read().decode()
    except (OSError, http.client.HTTPException):
        return None
    return f"{address} ({NODES[address][0]})"


def describe(node):
    return f"the site answers, and sees the visitor come from {node}" if node else "the site is blocked"
