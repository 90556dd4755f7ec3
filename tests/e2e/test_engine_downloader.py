"""The data-file downloader, through the local API."""

import hashlib
import json
import os

import pytest
from harness import eventually

from tools.devservice import Reply

START, STOP = "geo_file_downloader_start", "geo_file_downloader_stop"


@pytest.fixture
def store(tmp_path):
    return tmp_path / "geo" / "store"


def put(path, version, content=b"data", **sidecar):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(content)
    record = {"ver": version, "md5": hashlib.md5(content).hexdigest()} | sidecar
    path.with_name(path.name + ".json").write_text(json.dumps(record))
    return str(path)


def options(store, seeds=(), offers=(), **more):
    return {"assetFilePaths": seeds, "storeFileDir": str(store), "downloadGeoFiles": offers,
            "downloadMaxRetry": 1, "downloadRetryInterval": 1} | more


def versions_when_done(engine):
    eventually(lambda: not engine.call("stat")["geoFileDownloaderIsRunning"])
    return {file["name"]: file["ver"] for file in engine.call("geo_file_downloader_info")}


def test_copies_only_newer_seeds(engine, store, tmp_path):
    for name, version in (("older", "2.0"), ("same", "2.1"), ("text", "9")):
        put(store / f"{name}.dat", version, b"stored")
    put(store / "damaged.dat", "9", md5="0")
    seeds = [put(tmp_path / f"{name}.dat", "2.1", b"seed") for name in ("older", "same", "text", "damaged")]
    engine.call(START, options(store, ["older.dat", *seeds[1:]]))
    assert versions_when_done(engine) == {"older.dat": "2.1", "same.dat": "2.1", "text.dat": "9", "damaged.dat": "2.1"}
    assert [(store / name).read_bytes() for name in ("older.dat", "same.dat")] == [b"seed", b"stored"]


def test_a_bad_seed_fails_every_start_and_leaves_no_files_in_use(engine, store, tmp_path):
    good = options(store, [put(tmp_path / "good.dat", "1")])
    engine.call(START, good)
    assert versions_when_done(engine) == {"good.dat": "1"}
    for seed in (put(tmp_path / "a.txt", "1"), put(tmp_path / "b.dat", "1", md5=""), str(tmp_path / "none.dat"),
                 put(tmp_path / "c.dat", "1", md5="0"), put(tmp_path / "d.dat", "1", name="../escape.dat")):
        for _ in range(2):
            assert engine.refusal(START, options(store, [seed])) == (422, "invalid geo file")
    assert versions_when_done(engine) == {}
    # The options of the finished run prepare again rather than pass for unchanged.
    engine.call(START, good)
    assert versions_when_done(engine) == {"good.dat": "1"}


def test_a_damaged_seed_in_the_store_is_mended_by_a_download(engine, service, store):
    seeds = [put(store / "geoip.dat", "5", md5="0"), put(store / "whole.dat", "1"), str(store / "missing.dat"),
             put(store / "named.dat", "1", name="named.dat", md5="0")]
    engine.call(START, options(store, seeds, [service.files.offer("geoip.dat", "5", b"whole")]))
    assert versions_when_done(engine) == {"geoip.dat": "5", "whole.dat": "1"}
    assert (store / "whole.dat").read_bytes() == b"data"
    assert any("asset geo file missing" in line and 'missing.dat"' in line for line in engine.log().splitlines())
    assert engine.log().count("checksum failed") == 2

    # Named for another file, it is a seed like any other.
    bad = put(store / "bad.dat", "1", name="target.dat", md5="0")
    assert engine.refusal(START, options(store, [bad])) == (422, "invalid geo file")


def test_downloads_what_is_newer_from_the_first_address_that_has_it(engine, service, store):
    put(store / "current.dat", "2")
    content = os.urandom(3_000_000)
    offer = service.files.offer("geosite.dat", "2", content)
    service.script("/moved", Reply(status=302, headers={"Location": "files/geosite.dat"}))
    offer |= {"name": "ignored", "url": f"{service.url}/gone/geosite.dat,{service.url}/moved"}
    unusable = [offer | {"url": service.url + path} for path in ("", "/x/", "/..", "/..\\up.dat", "/c:x.dat")]
    wanted = options(store, offers=[offer, service.files.offer("current.dat", "2", b"x"), *unusable])
    engine.call(START, wanted)

    assert versions_when_done(engine) == {"current.dat": "2", "geosite.dat": "2"}
    assert (store / "geosite.dat").read_bytes() == content
    assert (store / "geosite.dat.json").read_text() == json.dumps(offer | {"name": "geosite.dat"}, indent=4)
    assert [seen.path for seen in service.requests()] == ["/gone/geosite.dat", "/moved", "/files/geosite.dat"]
    assert engine.log().count("invalid download url") == len(unusable)
    # A stop after the run has ended changes nothing.
    engine.call(STOP)
    engine.call(START, wanted)
    assert "Start() cancel, options not changed" in engine.log()


def test_gives_up_after_the_last_pass_and_keeps_the_old_file(engine, service, store):
    put(store / "geoip.dat", "1")
    engine.call(START, options(store, offers=[service.files.offer("geoip.dat", "2", b"x") | {"md5": "0"}]))
    assert versions_when_done(engine) == {"geoip.dat": "1"}
    assert len(service.requests()) == 2 and (store / "geoip.dat").read_bytes() == b"data"


def test_stop_ends_a_download_and_the_same_options_start_again(engine, service, store):
    wanted = options(store, offers=[service.files.offer("geoip.dat", "1", b"x")], downloadMaxRetry=0)
    service.script("/files/geoip.dat", Reply(delay=600))
    engine.call(START, wanted)
    service.wait_for("/files/geoip.dat")
    engine.call(STOP)
    assert versions_when_done(engine) == {}
    engine.call(START, wanted)
    assert versions_when_done(engine) == {"geoip.dat": "1"}
