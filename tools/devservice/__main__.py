"""Runs the development service until it is interrupted. The first line of output is its base address."""

import argparse
import signal

from . import nodes
from .accounts import DEMO_EMAIL, DEMO_PASSWORD
from .service import DevService


def parse_arguments():
    parser = argparse.ArgumentParser(prog="devservice", description=__doc__)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--vless", nargs=3, metavar=("ADDRESS", "PORT", "USER_ID"),
                        help="offer this server; without it the offered node sends its traffic directly")
    return parser.parse_args()


def main():
    arguments = parse_arguments()
    address, outbound = arguments.host, nodes.freedom_outbound()
    if arguments.vless:
        address, port, user_id = arguments.vless
        outbound = nodes.vless_outbound(address, int(port), user_id)

    with DevService(arguments.host, arguments.port) as service:
        probes = service.probes
        service.offer.app_config["geoFiles"] = service.files.offer_lists()
        config = nodes.template(outbound, data_files=True)
        service.router.nodes = [nodes.node("dev-1", config, probes.measure_url, probes.ping_url, address)]
        for stop in (signal.SIGINT, signal.SIGTERM):
            signal.signal(stop, lambda *_: service.closing.set())
        print(service.url, flush=True)
        print(f"demonstration account: {DEMO_EMAIL}, password {DEMO_PASSWORD}", flush=True)
        service.closing.wait()


main()
