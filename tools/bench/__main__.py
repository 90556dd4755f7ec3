"""Runs the measurements that the command line names, or all of them, and prints one table.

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
from .table import Row, show

FOLDER = Path("build/bench")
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


def main(names):
    unknown = set(names) - MEASUREMENTS.keys()
    if unknown:
        sys.exit(f"no measurement is called {', '.join(sorted(unknown))}; there are {', '.join(MEASUREMENTS)}")
    # Thousands of connections, each with a socket at both ends.
    _, most = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (most, most))
    print(f"On {machine()}.")
    rows = []
    for name in names or MEASUREMENTS:
        print(f"==> {name}", flush=True)
        rows += measure(name)
    print()
    show(rows)
    return any(row.result == "FAIL" for row in rows)


sys.exit(main(sys.argv[1:]))
