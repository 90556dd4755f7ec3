"""The engine as a process, and its local API as an HTTP server."""

import json
import re
import subprocess

import pytest
from harness import PATIENCE, connect, eventually
from harness.engine import Engine
from harness.processes import RUNNER, our_program

JSON = {"Content-Type": "application/json"}


def run(*arguments):
    return subprocess.run([*our_program("ostrelsdk"), *arguments], capture_output=True, timeout=PATIENCE)


@pytest.mark.parametrize("arguments, status, output, log", [
    (["--v"], 0, rb"ostrel_sdk 1\.0\.0\r\n", b""),
    ([], 0, b"", b"invalid arguments, http_addr empty"),
    (["-v=false", "--", "-http_addr", "127.0.0.1:0"], 0, b"", b"http_addr empty"),
    (["-h"], 0, rb"Usage of (ostrelsdk\S*):\n.*\n  \1 -http_addr 127.0.0.1:8600      # http listen address\n.*", b""),
    (["-V"], 2, b"Usage of .*", b"-V"),
    (["-http_addr"], 2, b"Usage of .*", b"-http_addr"),
    (["-parent_process_id=x"], 2, b"Usage of .*", b"-parent_process_id"),
    (["-http_addr=127.0.0.1:0", "-parent_process_id", "2147483647"], 0, b"", b"find parent process failed"),
    (["-http_addr", "nonsense"], 1, b"", b"http server listen failed"),
    (["-http_addr", "nonsense", "-pprof_addr", "x"], 1, b"", b"pprof_addr ignored, no profiling listener in this build:x"),
])
def test_command_line(arguments, status, output, log):
    result = run(*arguments)
    assert result.returncode == status
    assert re.fullmatch(output, result.stdout, re.DOTALL)
    assert log in result.stderr
    assert b"listen at" not in result.stderr


def test_a_taken_port_is_a_failure(engine):
    assert run("-http_addr", f"127.0.0.1:{engine.port}").returncode == 1


def test_exit_answers_and_then_ends_the_process(engine):
    assert f"HttpServer.Listen() listen at:127.0.0.1:{engine.port}" in engine.log()
    engine.events()
    engine.call("exit")
    assert engine.wait() == 0
    assert re.search(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d app exit\n\Z", engine.log(), re.MULTILINE)


def test_ends_with_its_parent(tmp_path):
    command = our_program("wine_parent") if RUNNER else ["sh", "-c", "echo $$; exec cat"]
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE) as parent:
        with Engine(tmp_path, "-parent_process_id", int(parent.stdout.readline())) as engine:
            engine.call("logger_service_start", {"machineId": "a", "apiUrls": [{"url": "http://127.0.0.1:1"}],
                                                 "storeFileDir": str(tmp_path), "maxLogSubmitInterval": 600})
            engine.call("logger_service_add_log", {"level": "info", "module": "m", "category": "c", "message": "kept"})
            parent.stdin.close()
            assert engine.wait() == 0
            assert "parent process finish" in engine.log()
    # The records in memory are saved on the way out.
    assert [item["message"] for item in json.loads((tmp_path / "ostrel_log_items.dat").read_text())] == ["kept"]


def test_an_idle_engine_answers_every_query_and_stop(engine):
    assert engine.call("stat") == {
        "wsConns": 0, "geoFileDownloaderIsRunning": False, "proxyGroupStatMonitorIsRunning": False,
        "proxyConnectorIsRunning": False, "proxyServiceIsRunning": False}
    assert engine.call("get_core_version") == {"version": "1.8.9"}
    assert engine.call("query_proxy_traffic_stats") == {"uplink": 0, "downlink": 0}
    assert engine.call("query_proxy_network_status") == 0
    assert engine.call("geo_file_downloader_info") == []
    assert len(set(engine.call("get_free_ports", {"COUNT": 3})["ports"])) == 3
    for service in ("proxy_connector", "proxy_group_stat_monitor", "geo_file_downloader", "tun2socks"):
        assert engine.post(f"{service}_stop") == (200, {"success": True})
    assert "Stop()" not in engine.log()


def test_refusals(engine):
    assert engine.request("POST", "/api/nothing") == (404, b"Cannot POST /api/nothing")
    assert engine.request("GET", "/api/stat")[0] == 405
    assert engine.request("GET", "/api/notify")[0] == 426
    assert engine.request("POST", "/api/stat", b"x" * 4194304)[0] == 200
    assert engine.request("POST", "/api/stat", b"x" * 4194305)[0] == 413
    for body in ({"count": 0}, {"count": 11}, {"count": "3"}, None):
        assert engine.refusal("get_free_ports", body) == (422, "invalid params")
    for route, status in (("proxy_group_stat_monitor_start", 422), ("geo_file_downloader_start", 422),
                          ("tun2socks_start", 500), ("logger_service_start", 500)):
        assert engine.refusal(route, {}) == (status, "invalid options")
        assert engine.refusal(route, [])[0] == 422

    def add_log(body, headers):
        status, reply = engine.request("POST", "/api/logger_service_add_log", body, headers)
        return status, json.loads(reply).get("errorMessage")

    assert add_log("{}", {"Content-Type": "Application/X+JSON; charset=utf-8"}) == (200, None)
    assert add_log("{}", {"Content-Type": "text/plain"}) == (422, "Unprocessable Entity")
    assert add_log("{", JSON)[0] == 422


def test_web_pages_are_kept_out(engine):
    for origin in ("https://example.com", "null", "http://127.0.0.1.example.com", "http://localhost@example.com", ""):
        for method, path in (("POST", "/api/exit"), ("GET", "/api/notify")):
            assert engine.request(method, path, headers={"Origin": origin})[0] == 403
    for origin in ("http://localhost:3000", "http://127.0.0.1", "http://[::1]:80"):
        assert engine.request("POST", "/api/stat", headers={"Origin": origin})[0] == 200


def test_a_stalled_request_holds_up_no_other(engine):
    with connect(engine.port) as stalled:
        stalled.sendall(b"POST /api/stat HTTP/1.1\r\nContent-Length: 9\r\n\r\nhalf")
        engine.call("stat")


def test_a_client_that_leaves_is_released(engine):
    first, _ = engine.events(), engine.events()
    first.close()
    eventually(lambda: engine.call("stat")["wsConns"] == 1)
    engine.wait_for_log("onWsConnIncoming() release")
