"""Downloads from nginx with curl, timed, and the same download by several roads in turns, with the processor
time that each road's programs spend on it."""

import os
import subprocess
from dataclasses import dataclass

from harness import HOST, free_port

from .processor import processor_seconds

# Of each download. Three turns of each road make a comparison last six of these.
SECONDS = 2.5
TURNS = 3


@dataclass
class Transfer:
    size: int
    seconds: float

    @property
    def rate(self):
        """Bits per second."""
        return self.size * 8 / self.seconds


@dataclass
class Road:
    """A way to move data, and the programs of ours or of a peer whose processor time it costs: none for a
    download straight from the site."""

    transfer: callable
    side: tuple = ()


@dataclass
class Outcome:
    """The best rate of a road's turns, and what its programs spent on each gigabyte of all the turns together,
    which is None for a road without programs."""

    rate: float
    processor_per_gb: float = None


class Site:
    """nginx serving one large file of zeros from the folder of `programs`, on all addresses of its network."""

    def __init__(self, programs):
        self.port = free_port()
        # Sparse: it costs no disk, and the kernel sends it from the page cache.
        with open(programs.folder / "large", "wb") as large:
            large.truncate(1 << 40)
        programs.nginx(f"sendfile on; server {{ listen {self.port}; root {programs.folder}; }}\n", self.port)

    def url(self, host=HOST):
        return f"http://{host}:{self.port}/large"


def download(url, socks_port=None):
    """What one connection carries in SECONDS."""
    proxy = ["--socks5", f"{HOST}:{socks_port}"] if socks_port else []
    environment = {name: value for name, value in os.environ.items() if not name.lower().endswith("_proxy")}
    done = subprocess.run(
        ["curl", "--silent", "--noproxy", "", *proxy, "--max-time", str(SECONDS), "--output", "/dev/null",
         "--write-out", "%{size_download} %{time_total}", url],
        capture_output=True, text=True, env=environment)
    size, spent = done.stdout.split()
    # curl ends with 28 when its time is up, which is the usual end here.
    if done.returncode not in (0, 28) or int(size) == 0:
        raise RuntimeError(f"curl ended with {done.returncode} after {size} bytes: {done.stderr.strip()}")
    return Transfer(int(size), float(spent))


def best_of_turns(*roads):
    """The Outcome of each road. The roads take turns, so that a busy moment of the machine hurts all alike."""
    best = [0.0] * len(roads)
    sizes, spent = [0] * len(roads), [0.0] * len(roads)
    for _ in range(TURNS):
        for index, road in enumerate(roads):
            before = processor_seconds(road.side)
            transfer = road.transfer()
            spent[index] += processor_seconds(road.side) - before
            sizes[index] += transfer.size
            best[index] = max(best[index], transfer.rate)
    return [Outcome(rate, spent[index] / (sizes[index] / 1e9) if road.side else None)
            for index, (road, rate) in enumerate(zip(roads, best))]
