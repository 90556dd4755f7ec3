"""The server-group monitor, through the local API."""

import json
from datetime import datetime, timedelta, timezone

import pytest

from tools.devservice import Reply, failure
from tools.devservice.load import LOAD_PATH
from tools.devservice.probes import PING

START, STOP = "proxy_group_stat_monitor_start", "proxy_group_stat_monitor_stop"
CHANGED = "proxy_group_stat_changed"


@pytest.fixture
def options(service, tmp_path):
    return {"apiUrls": [{"url": service.url}], "serverGroups": [], "pingRoutines": 4, "pingRefreshInterval": 600,
            "pingValuesMaxLength": 5, "loadRefreshInterval": 600, "loadApiPath": LOAD_PATH,
            "storeFileDir": str(tmp_path)}


def group(group_id, *nodes):
    return {"id": group_id, "name": group_id.upper(), "nodes": list(nodes)}


def stored_stat(group_id, hours_ago, values):
    time = datetime.now(timezone.utc) - timedelta(hours=hours_ago)
    return {"id": group_id, "name": "stored", "lastPingUpdateTime": time.isoformat(), "pingValues": values,
            "loadValue": 9, "congestion": "old"}


def test_validates_and_restarts_only_for_other_options(engine, options):
    engine.call(START, options)
    for change in ({"apiUrls": []}, {"pingRoutines": 0}, {"pingRoutines": 21}, {"pingRefreshInterval": 0},
                   {"pingValuesMaxLength": 0}, {"pingValuesMaxLength": 21}, {"loadRefreshInterval": 0},
                   {"loadApiPath": ""}):
        assert engine.refusal(START, options | change) == (422, "invalid options")
    engine.call(START, options)
    assert "Start() cancel, options not changed" in engine.log() and "Stop()" not in engine.log()
    engine.call(START, options | {"pingValuesMaxLength": -1})
    assert "Stop() end" in engine.log()
    assert engine.call("stat")["proxyGroupStatMonitorIsRunning"]


def test_samples_the_nodes_of_each_group(engine, service, options, tmp_path):
    service.route("GET", "/moved", lambda _: Reply(status=301, headers={"Location": PING}))
    offsets = (90_000, 50_000, 70_000, 80_000, 0)
    nodes = [{"pingUrl": service.probes.ping_url, "pingOffset": ms, "config": '{"id":"s3cret"}'} for ms in offsets]
    options["serverGroups"] = [group("full", *nodes), group("moved", {"pingUrl": service.url + "/moved"}),
                               group("empty")]
    (tmp_path / "ostrel_group_stats.dat").write_text(json.dumps({"full": stored_stat("full", 1, list(range(20)))}))
    events = engine.events()
    engine.call(START, options)

    stats = events.next(CHANGED, lambda stats: stats["full"]["pingValues"][0] == 1)
    *older, newest = stats["full"]["pingValues"]
    assert older == list(range(1, 20)) and 50_000 <= newest < 60_000
    for failed in ("moved", "empty"):
        assert stats[failed]["pingValues"] == [] and not stats[failed]["lastPingUpdateTime"].startswith("0001")
    pings = service.requests(PING)
    assert (len(pings), len({ping.client for ping in pings})) == (8, 4)
    assert json.loads((tmp_path / "ostrel_group_stats.dat").read_text()) == stats
    assert "s3cret" not in engine.log()


def test_restores_recent_history_and_refreshes_the_load(engine, service, options, tmp_path):
    stored = {name: stored_stat(name, age, [7]) for name, age in (("recent", 47), ("old", 49), ("unwatched", 1))}
    (tmp_path / "ostrel_group_stats.dat").write_text(json.dumps(stored))
    service.script("/first" + LOAD_PATH, failure("1", "busy"))
    service.load.groups = [{"id": "old", "loadValue": 80, "congestion": "high"}, {"id": "unknown", "loadValue": 1}]
    urls = [{"url": service.url + "/first"}, {"url": service.url}]
    events = engine.events()
    engine.call(START, options | {"apiUrls": urls, "serverGroups": [group("recent"), group("old")]})

    text = events.next_text()
    assert text.startswith('{"data":{"old":{"id":"old","name":"OLD","lastPingUpdateTime":"0001-01-01T00:00:00Z",'
                           '"pingValues":[],"loadValue":0,"congestion":""},"recent":')
    assert text.endswith(f'","type":"{CHANGED}"}}\n')
    stats = events.next(CHANGED, lambda stats: stats["old"]["loadValue"] == 80)
    assert {name: (stat["pingValues"], stat["congestion"]) for name, stat in stats.items()} == {
        "old": ([], "high"), "recent": ([7], ""), "unwatched": ([7], "old")}
    assert json.loads((tmp_path / "ostrel_api_urls.dat").read_text()) == urls[::-1]


def test_stop_cuts_requests_short_and_changes_nothing(engine, service, options, tmp_path):
    service.script(LOAD_PATH, Reply(delay=600))
    engine.call(START, options)
    service.wait_for(LOAD_PATH)
    engine.call(STOP)
    assert "context canceled" in engine.log()
    assert not (tmp_path / "ostrel_api_urls.dat").exists()
    engine.call(START, options)
    service.wait_for(LOAD_PATH, count=2)
