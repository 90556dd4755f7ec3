"""Connect attempts, from the router request to traffic through the core. The adapter has tests of its own."""

import json
import re
import socket
import ssl
import subprocess
import time

import pytest
from harness import certificates, eventually, free_port, servers, socks
from harness.engine import Engine
from harness.processes import curl

from tools.devservice import DevService, Reply, failure, success
from tools.devservice.nodes import freedom_outbound, node, template, vless_outbound
from tools.devservice.probes import MEASURE
from tools.devservice.router import GET_NODES

START, STOP = "proxy_connector_start", "proxy_connector_stop"
FINISHED = "proxy_connector_connect_finished"
USER = "27848739-7e62-4138-9fd3-098a63964b6b"
PLAIN = template(freedom_outbound())

pytestmark = pytest.mark.skipif(
    b" via " not in subprocess.check_output(["ip", "-4", "route", "show", "default"]),
    reason="the engine connects only where there is a default route")


@pytest.fixture
def site():
    """Not on 127.0.0.1, which the generated rules send past the proxy."""
    with DevService("127.0.0.2") as site:
        yield site


@pytest.fixture
def options(service, tmp_path):
    return {"startId": "attempt", "routerApiUrls": [{"url": service.url}], "routerApiTimeout": 30,
            "routerHttpPostData": {"fetchCount": 0, "authorization": "t0ken"}, "routerApiMaxRetryCount": 3,
            "socksPort": free_port(), "listenAddress": "127.0.0.1", "storeFileDir": str(tmp_path),
            "serverNodeMeasureTimeout": 30, "serverNodeMaxRetryCount": 3}


def connect(engine, options):
    events = engine.events()
    engine.call(START, options)
    return events.next(FINISHED)


def codes(results):
    return [result["errorCode"] for result in results]


def fetch(options, url):
    return curl("--proxy", f"socks5h://127.0.0.1:{options['socksPort']}", url)


def test_refuses_invalid_options(engine, options):
    for change in ({"routerApiUrls": None}, {"routerHttpPostData": {}}, {"routerApiTimeout": 0},
                   {"routerApiMaxRetryCount": 0}, {"serverNodeMeasureTimeout": 0}, {"serverNodeMaxRetryCount": 0},
                   {"serverNode": {"measureUrl": "x"}, "serverNodeMeasureTimeout": 0}):
        assert engine.refusal(START, options | change) == (422, "invalid options")
    assert engine.refusal(START, options | {"scriptSource": "package"})[0] == 422
    assert not engine.call("stat")["proxyConnectorIsRunning"]


def test_router_addresses_rotate_and_the_order_is_kept(engine, service, options, tmp_path):
    a, b, c = ({"url": url} for url in (f"http://127.0.0.1:{free_port()}", service.url + "/b", service.url))
    options |= {"routerApiUrls": [a, b, c], "routerApiMaxRetryCount": 2}
    result = connect(engine, options)
    assert (result["errorCode"], result["errorMessage"]) == ("100000000000", "router error")
    assert [(one["errorCode"], one["httpStatusCode"]) for one in result["routers"]] == [("1001", 0), ("1000", 404)]
    assert json.loads((tmp_path / "ostrel_router_api_urls.dat").read_text()) == [c, a, b]

    result = connect(engine, options)
    assert [(one["url"], one["errorCode"]) for one in result["routers"]] == [(c["url"], "1002")]
    assert json.loads((tmp_path / "ostrel_router_api_urls.dat").read_text()) == [c, a, b]


def test_router_failures_have_their_codes(engine, service, options):
    for reply, code in ((failure("E42", "no"), "100200000E42"), (failure("123456789", "no"), "100200000000"),
                        (success(), "100200000000"), (Reply("<html>"), "100000000000"),
                        (Reply(b'{"success":', headers={"Content-Length": 100, "Connection": "close"}),
                         "100000000000")):
        service.script(GET_NODES, reply)
        result = connect(engine, options)
        assert (result["errorCode"], result["success"], result["nodes"]) == (code, False, [])
        assert result["routers"][0]["errorCode"] == code[:4]
    service.script(GET_NODES, Reply(delay=600))
    assert connect(engine, options | {"routerApiTimeout": 1})["errorCode"] == "100100000000"
    result = connect(engine, options | {"routerHttpPostData": {"fetchCount": "3"}})
    assert (result["errorCode"], result["errorMessage"]) == ("100000000000", "invalid type, key:fetchCount")


def test_a_router_over_https_must_prove_its_name(options, tmp_path, certificate, cleanup):
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(certificate.cert, certificate.key)

    with DevService("127.0.0.2", tls=tls) as impostor, DevService(tls=tls) as router:
        options |= {"routerApiUrls": [{"url": impostor.url}, {"url": router.url}], "storeFileDir": ""}
        with Engine(tmp_path) as engine:
            assert codes(connect(engine, options)["routers"]) == ["1001", "1001"]
        with Engine(tmp_path, env=cleanup.enter_context(certificates.trusted(certificate.authority))) as engine:
            assert codes(connect(engine, options)["routers"]) == ["1001", "1002"]
        assert impostor.requests() == []


def test_node_failures_have_their_codes_and_free_the_port(engine, service, site, options):
    def failed(config, measure_url="", **change):
        result = connect(engine, options | {"serverNode": node("n", config, measure_url)} | change)
        assert result["routers"] == [] and not engine.call("stat")["proxyServiceIsRunning"]
        return result["errorCode"][:4], result["errorMessage"]

    def detect(interval):
        return {"proxyServiceStartOptions": {"networkStatusDetect": {"interval": interval, "checkUrls": "x"}}}

    assert failed("{")[0] == "2001"
    assert failed(template({"protocol": "unknown"})) == ("2001", "config error, invalid core config")
    assert failed(PLAIN, "x", **detect(0)) == ("2001", "config error, invalid network status detect config")
    assert failed(template({"tag": "proxy2", "protocol": "freedom"}), "x", **detect(1)) == (
        "2001", "config error, not fount proxy outbound")
    assert failed(PLAIN, proxyServiceStartOptions={"logFilePath": "/no/such/file"}) == ("2000", "create log file error")
    site.script(MEASURE, Reply(status=302, headers={"Location": "/gone"}))
    assert failed(PLAIN, site.probes.measure_url) == ("2002", "measure failed, statusCode:404")
    with socket.create_server(("127.0.0.1", 0)) as taken:
        config = json.loads(PLAIN)
        config["inbounds"].append(config["inbounds"][0] | {"tag": "second", "port": taken.getsockname()[1]})
        assert failed(json.dumps(config))[0] == "2000"
    assert connect(engine, options | {"serverNode": node("n", PLAIN)})["success"]


def test_tries_the_nodes_until_one_passes(engine, service, site, options, tmp_path):
    service.router.nodes = [node(name, PLAIN, site.probes.measure_url) for name in "abc"]
    service.router.app_config["directDomains"] = ["b.test", "a.test"]
    service.script("/old" + GET_NODES, Reply(status=307, headers={"Location": GET_NODES}))
    site.script(MEASURE, Reply(status=503))
    log_file = tmp_path / "core.log"
    log_file.write_text("stale")
    result = connect(engine, options | {
        "routerApiUrls": [{"url": service.url + "/old"}], "directDomains": ["a.test"], "sendThrough": "203.0.113.9",
        "proxyServiceStartOptions": {"logFilePath": str(log_file), "logFileMaxLines": 2, "useSystemDialer": True},
        "logLevel": "debug"})

    assert (result["startId"], result["success"], result["errorCode"]) == ("attempt", True, "")
    assert codes(result["nodes"]) == ["2002", ""] and result["routers"][0]["nodeGotCount"] == 3
    assert service.requests(GET_NODES)[0].body == b'{"authorization":"t0ken","fetchCount":0}'
    config = result["nodes"][1]["config"]
    assert '"domain":["a.test","b.test","a.test"]' in config and "203.0.113.9" not in config
    assert engine.refusal(START, options) == (200, "already running")
    assert "t0ken" not in engine.log()

    before = engine.call("query_proxy_traffic_stats")
    assert fetch(options, site.probes.ping_url) == b"pong"
    after = engine.call("query_proxy_traffic_stats")
    assert after["uplink"] > before["uplink"] > 0 and after["downlink"] > before["downlink"] > 0

    engine.call(STOP)
    assert engine.call("query_proxy_traffic_stats") == {"uplink": 0, "downlink": 0}
    socket.create_server(("127.0.0.1", options["socksPort"])).close()
    eventually(lambda: log_file.read_bytes().count(b"\r\n") >= 4)
    before_first, *per_node = log_file.read_bytes().split(b"-" * 45 + b"\n{\n    ")
    assert before_first == b"" and [text.count(b"\r\n") for text in per_node] == [2, 2]


def test_tries_no_more_nodes_than_allowed(engine, service, options):
    service.router.nodes = [node(name, "broken") for name in "abc"]
    assert codes(connect(engine, options | {"serverNodeMaxRetryCount": 2})["nodes"]) == ["2001", "2001"]


@pytest.mark.parametrize("stalled", [GET_NODES, MEASURE])
def test_a_stopped_attempt_reports_nothing(engine, service, options, stalled):
    service.router.nodes = [node("n", PLAIN, service.probes.measure_url)]
    service.script(stalled, Reply(delay=600))
    events = engine.events()
    engine.call(START, options | {"routerApiTimeout": 600, "serverNodeMeasureTimeout": 600})
    service.wait_for(stalled)
    engine.call(STOP)
    assert "cancel:true" in engine.log()

    engine.call(START, options | {"startId": "next"})
    result = events.next(FINISHED)
    assert (result["startId"], result["success"]) == ("next", True)


def test_a_client_that_does_not_read_loses_events_alone(engine, options):
    stalled, reading = engine.events(), engine.events()
    for number in range(60):
        engine.call(START, options | {"startId": f"{number} " + "x" * 1_000_000})
        assert reading.next(FINISHED)["startId"].startswith(f"{number} ")
    assert [int(stalled.next(FINISHED)["startId"].split()[0]) for _ in range(21)] == list(range(21))
    engine.call(START, options | {"startId": "last 0"})
    assert stalled.next(FINISHED, lambda data: data["startId"][:3] in ("59 ", "las"))["startId"] == "last 0"


def start_node(corehost, freedom={}, **more):
    """A VLESS server node, and the outbound that reaches it."""
    port = free_port()
    server = corehost({
        "inbounds": [{"listen": "127.0.0.1", "port": port, "protocol": "vless",
                      "settings": {"clients": [{"id": USER}], "decryption": "none"}}],
        "outbounds": [freedom_outbound() | {"settings": freedom}], **more})
    return server, vless_outbound("127.0.0.1", port, USER)


def test_through_a_server_whose_end_changes_the_network_status(engine, service, site, options, corehost, tmp_path,
                                                                cleanup):
    server, outbound = start_node(corehost)
    pages = cleanup.enter_context(servers.web(host="127.0.0.2"))
    events = engine.events()
    engine.call(START, options | {
        "serverNode": node("n", template(outbound), site.probes.measure_url),
        "proxyServiceStartOptions": {"logFilePath": str(tmp_path / "core.log"),
                                     "networkStatusDetect": {"interval": 1, "checkUrls": service.probes.ping_url}}})
    result = events.next(FINISHED)
    assert result["success"] and USER in result["nodes"][0]["config"]
    assert USER not in engine.log() + (tmp_path / "core.log").read_text()
    assert fetch(options, site.probes.ping_url) == b"pong"
    # Some MiB, many buffers' worth, whole through the engine's SOCKS port and the node.
    size = 6 << 20
    assert fetch(options, f"http://127.0.0.2:{pages}/bytes/{size}") == servers.page(size)
    assert f"accepted tcp:127.0.0.2:{pages}" in server.log()

    server.stop()
    assert events.next("proxy_network_status_changed") == {"networkStatus": 1}
    assert engine.call("query_proxy_network_status") == 1


def test_a_kill_in_a_burst_of_saves_leaves_every_store_file_whole(options, tmp_path):
    """Every dead router address rewrites the stored order, a large file here; each round kills the engine at
    another moment of that. All store files are written the same way."""
    dead = f"http://127.0.0.1:{free_port()}"
    urls = [{"url": f"{dead}/{number}/" + "x" * 2000} for number in range(300)]
    for round in range(6):
        directory = tmp_path / str(round)
        directory.mkdir()
        with Engine(directory) as engine:
            engine.call(START, options | {"routerApiUrls": urls, "routerApiMaxRetryCount": len(urls),
                                          "storeFileDir": str(directory)})
            order = directory / "ostrel_router_api_urls.dat"
            eventually(order.exists)
            time.sleep(round * 0.01)
            engine.kill()
        assert {url["url"] for url in json.loads(order.read_text())} == {url["url"] for url in urls}


def test_the_data_file_rules_send_each_destination_its_own_way(engine, service, site, options, corehost, tmp_path):
    # Only the node knows the blocked name.
    server, outbound = start_node(corehost, {"domainStrategy": "UseIPv4"}, dns={"hosts": {"blocked.test": "127.0.0.2"}})
    store = tmp_path / "geo"
    assert engine.fetch_data_files(service.files.offer_lists(), store) == {"geoip.dat": "1", "geosite.dat": "1"}
    config = template(outbound, data_files=True)
    assert connect(engine, options | {"assetDir": str(store), "serverNode": node("n", config)})["success"]

    blocked = site.probes.ping_url.replace("127.0.0.2", "blocked.test")
    # A private address and a private name go direct, which the node would not: it cannot reach its clients' homes.
    direct = [site.probes.ping_url, service.probes.ping_url.replace("127.0.0.1", "localhost")]
    assert [fetch(options, url) for url in (blocked, *direct)] == [b"pong"] * 3
    assert re.findall(r"accepted tcp:(\S+) \[(\S+)\]", engine.log()) == [
        (f"blocked.test:{site.port}", "proxy"), (f"127.0.0.2:{site.port}", "direct"),
        (f"localhost:{service.port}", "direct")]
    assert re.findall(r"accepted tcp:(\S+)", server.log()) == [f"blocked.test:{site.port}"]


def test_a_balancer_over_two_nodes_moves_off_the_one_that_dies(engine, options, corehost, http_server, tcp_echo,
                                                                 tmp_path):
    nodes, outbounds = {}, []
    for tag in ("proxy", "proxy-2"):
        nodes[tag], outbound = start_node(corehost)
        outbounds.append(outbound)
    config = template(*outbounds, probe_url=f"http://127.0.0.1:{http_server}/", probe_interval="100ms")
    core = tmp_path / "core.log"
    assert connect(engine, options | {"serverNode": node("n", config), "proxyIps": ["127.0.0.1"], "logLevel": "info",
                                      "proxyServiceStartOptions": {"logFilePath": str(core)}})["success"]

    def logged(text):
        eventually(lambda: text in core.read_text())

    for tag in nodes:
        logged(f"the outbound {tag} is alive")
    dying = socks.carriers(options["socksPort"], tcp_echo, nodes)[0]
    nodes.pop(dying).kill()
    logged(f"the outbound {dying} is dead")
    for _ in range(5):
        assert socks.carriers(options["socksPort"], tcp_echo, nodes) == list(nodes)
