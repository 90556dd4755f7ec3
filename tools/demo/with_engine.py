"""The demonstration without a display: the requests that the app would send to the engine, one at a time."""

import subprocess
import sys

from harness.engine import ADAPTER, Engine
from harness.namespaces import World

from .visitor import describe, visit

DOWNLOAD = 20_000_000


def run_engine(internet, programs):
    def try_site(expect_answer):
        route = subprocess.check_output(["ip", "route", "get", World.SITE], text=True).split()
        node = visit(internet.site, DOWNLOAD)
        print(f"   the route to the site leads through {route[route.index('dev') + 1]}; {describe(node)}")
        if bool(node) != expect_answer:
            sys.exit("That should not have happened.")

    print("1. Trying the site without the VPN")
    try_site(expect_answer=False)

    print("2. Starting the engine")
    engine = programs.keep(Engine(programs.folder))
    print(f"   its local API listens on port {engine.port}")

    print("3. Fetching the routing data files that the service offers, which its nodes' rules name")
    store = programs.folder / "geo_files"
    files = engine.fetch_data_files(internet.service.offer.app_config["geoFiles"], store)
    print("   got", ", ".join(f"{name} {version}" for name, version in sorted(files.items())))

    print("4. Connecting: the engine asks the service for nodes, and measures one")
    result, socks_port = engine.connect_node(internet.service.url, assetDir=str(store))
    if not result["success"]:
        sys.exit(f"The connect failed: {result}")
    print(f"   connected; the proxy core listens on port {socks_port}")

    print("5. Starting the adapter, which takes all of the machine's traffic")
    engine.call("tun2socks_start", ADAPTER | {"socksPort": socks_port})

    print(f"6. Downloading {DOWNLOAD:,} bytes from the site, with no proxy setting")
    try_site(expect_answer=True)
    counters = engine.call("query_proxy_traffic_stats")
    print("   the engine counted", ", ".join(f"{name} {count:,}" for name, count in counters.items() if count))

    print("7. Disconnecting")
    engine.call("tun2socks_stop")
    engine.call("proxy_connector_stop")
    try_site(expect_answer=False)
    print()
