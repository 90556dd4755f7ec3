"""An engine whose store lies on a small file system of its own, in a mount namespace, filled up: saves fail
with a clear error, and no file that was stored before is lost or cut short."""

import contextlib
import errno
import hashlib
import json
import os
import subprocess
from pathlib import Path

import pytest
from harness import eventually, free_port
from harness.engine import Engine
from harness.processes import RUNNER

from tools.devservice import Reply
from tools.devservice.router import GET_NODES

ORDER = "ostrel_router_api_urls.dat"
NO_SPACE = "No space left on device"


def can_mount():
    return not RUNNER and subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode == 0


pytestmark = pytest.mark.skipif(not can_mount(), reason="needs a native build and the right to make mount namespaces")


class Store:
    """The engine's store folder, on a file system of 1 MiB that only the engine sees."""

    def __init__(self, folder, engine):
        self.folder = folder
        self.seen = Path(f"/proc/{engine.pid}/root{folder}")

    def fill(self):
        with contextlib.suppress(FileNotFoundError):
            (self.seen / "filler").unlink()
        with (self.seen / "filler").open("wb", buffering=0) as filler:
            with pytest.raises(OSError) as full:
                while True:
                    filler.write(b"\0" * 4096)
        assert full.value.errno == errno.ENOSPC

    def free(self):
        (self.seen / "filler").unlink()

    def names(self):
        return sorted(path.name for path in self.seen.iterdir() if path.name != "filler")


@pytest.fixture
def store(tmp_path, cleanup):
    folder = tmp_path / "store"
    folder.mkdir()
    mount = 'mount -t tmpfs -o size=1m tmpfs "$0" && exec "$@"'
    engine = cleanup.enter_context(Engine(tmp_path, wrap=["unshare", "--mount", "--propagation", "private", "--",
                                                          "sh", "-c", mount, folder]))
    return engine, Store(folder, engine)


def test_saves_on_a_full_disk_fail_clearly_and_keep_the_stored_order(store, service):
    engine, store = store
    dead = {"url": f"http://127.0.0.1:{free_port()}"}
    alive = {"url": service.url}
    options = {"routerApiUrls": [dead, alive], "routerApiTimeout": 30,
               "routerHttpPostData": {"fetchCount": 0}, "serverNodeMeasureTimeout": 30,
               "serverNodeMaxRetryCount": 1, "socksPort": free_port(), "listenAddress": "127.0.0.1",
               "storeFileDir": str(store.folder)}

    def attempt(tries):
        events = engine.events()
        engine.call("proxy_connector_start", options | {"routerApiMaxRetryCount": tries})
        return [router["errorCode"] for router in events.next("proxy_connector_connect_finished")["routers"]]

    assert attempt(2) == ["1001", "1002"]
    assert json.loads((store.seen / ORDER).read_text()) == [alive, dead]

    store.fill()
    service.script(GET_NODES, Reply(status=500))
    assert attempt(1) == ["1000"]
    assert f'save failed, path:"{store.folder / ORDER}"' in engine.log()
    assert NO_SPACE in engine.log()
    assert json.loads((store.seen / ORDER).read_text()) == [alive, dead]
    assert store.names() == [ORDER]

    store.free()
    service.script(GET_NODES, Reply(status=500))
    assert attempt(1) == ["1000"]
    assert json.loads((store.seen / ORDER).read_text()) == [dead, alive]
    assert store.names() == [ORDER]


def test_a_download_onto_a_full_disk_fails_clearly_and_keeps_the_old_file(store, service):
    engine, store = store
    old = b"old data"
    (store.seen / "geoip.dat").write_bytes(old)
    (store.seen / "geoip.dat.json").write_text(json.dumps({"ver": "1", "md5": hashlib.md5(old).hexdigest()}))
    new = os.urandom(300_000)
    offers = [service.files.offer("geoip.dat", "2", new)]
    store.fill()

    def versions(**more):
        engine.call("geo_file_downloader_start", {
            "assetFilePaths": [str(store.folder / "geoip.dat")], "storeFileDir": str(store.folder),
            "downloadGeoFiles": offers, "downloadMaxRetry": 0, "downloadRetryInterval": 1} | more)
        eventually(lambda: not engine.call("stat")["geoFileDownloaderIsRunning"])
        return {file["name"]: file["ver"] for file in engine.call("geo_file_downloader_info")}

    assert versions(downloadMaxRetry=1) == {"geoip.dat": "1"}
    assert NO_SPACE in engine.log()
    assert (store.seen / "geoip.dat").read_bytes() == old
    assert store.names() == ["geoip.dat", "geoip.dat.json"]

    store.free()
    assert versions() == {"geoip.dat": "2"}
    assert (store.seen / "geoip.dat").read_bytes() == new
