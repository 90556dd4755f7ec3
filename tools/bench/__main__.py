"""Runs the measurements that the command line names, or all of them, and prints one table. With the word `busy`
among them, they run while a load of our own keeps every processor busy.

Each measurement starts its programs afresh in a network namespace of its own and stops them before the next.
"""

import contextlib
import os
import platform
import resource
import shutil
import subprocess
import sys
import traceback
from pathlib import Path

from harness.namespaces import Namespace
from harness.programs import Programs

from . import engine, matcher, proxies, tunnels
from .processor import busy_load
from .table import Row, show

FOLDER = Path("build/bench")
BUSY = "busy"
MEASUREMENTS = {
    "socks": proxies.socks_download,
    "idle": proxies.idle_connections,
    "domains": matcher.domain_matching,
    "trojan": proxies.trojan,
    "protocols": proxies.other_protocols,
    "shadowsocks": proxies.shadowsocks,
    "adapter": tunnels.adapter,
    "engine": engine.start_and_idle,
    "wireguard": tunnels.wireguard_outbound,
}


def machine():
    model = next(line.split(":", 1)[1].strip() for line in subprocess.check_output(["lscpu"], text=True).splitlines()
                 if line.startswith("Model name"))
    with open("/proc/meminfo") as meminfo:
        memory = int(meminfo.readline().split()[1]) / (1 << 20)
    processors = len(os.sched_getaffinity(0))
    return f"{processors} processors ({model}), {memory:.0f} GiB of memory, Linux {platform.release()}"


def measure(name):
    folder = (FOLDER / name).resolve()
    shutil.rmtree(folder, ignore_errors=True)
    try:
        with contextlib.closing(Namespace()) as namespace, namespace, Programs(folder) as programs:
            return MEASUREMENTS[name](programs)
    except proxies.Skip as skip:
        print(f"    skipped: {skip}")
        return [Row(name, "skipped")]
    except Exception:
        traceback.print_exc()
        return [Row(name, f"error: see above and the logs in {FOLDER / name}", result="FAIL")]


def load():
    return "a load of {:.1f}, {:.1f} and {:.1f} over 1, 5 and 15 minutes".format(*os.getloadavg())


def main(words):
    busy = BUSY in words
    names = [word for word in words if word != BUSY]
    unknown = set(names) - MEASUREMENTS.keys()
    if unknown:
        sys.exit(f"no measurement is called {', '.join(sorted(unknown))}; there are {', '.join(MEASUREMENTS)}, "
                 f"and {BUSY} to run them beside a load")
    # Thousands of connections, each with a socket at both ends.
    _, most = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (most, most))
    print(f"On {machine()}, with {load()}.")
    rows = []
    with busy_load() if busy else contextlib.nullcontext() as loops:
        if busy:
            print(f"Beside {loops} processes that keep the processors busy.")
        for name in names or MEASUREMENTS:
            print(f"==> {name}", flush=True)
            rows += measure(name)
    print()
    show(rows)
    print(f"\nAt the end, {load()}.")
    return any(row.result == "FAIL" for row in rows)


sys.exit(main(sys.argv[1:]))
