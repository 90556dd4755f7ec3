"""Downloads from nginx with curl, timed, and the same download by two roads in turns."""

import os
import subprocess

from harness import HOST, free_port

# Of each download. Three turns of each road make a comparison last six of these.
SECONDS = 2.5
TURNS = 3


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
    """Bits per second of one connection that downloads for SECONDS."""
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
    return int(size) * 8 / float(spent)


def best_of_turns(*roads):
    """The best rate of each road, which take turns so that a busy moment of the machine hurts both alike."""
    best = [0.0] * len(roads)
    for _ in range(TURNS):
        for index, road in enumerate(roads):
            best[index] = max(best[index], road())
    return best
