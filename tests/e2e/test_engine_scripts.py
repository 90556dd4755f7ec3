"""Connection-policy scripts in real connect attempts. No node works, so the result lists all in the order tried."""

import subprocess
import time

import pytest
from harness import free_port

from tools.devservice import Reply
from tools.devservice.nodes import node

START, STOP = "proxy_connector_start", "proxy_connector_stop"

pytestmark = pytest.mark.skipif(
    b" via " not in subprocess.check_output(["ip", "-4", "route", "show", "default"]),
    reason="the engine connects only where there is a default route")


def options(service, source):
    return {"routerApiUrls": [{"url": service.url}], "routerApiTimeout": 30, "routerApiMaxRetryCount": 1,
            "routerHttpPostData": {"fetchCount": 0}, "socksPort": free_port(), "serverNodeMeasureTimeout": 30,
            "serverNodeMaxRetryCount": 3, "scriptSource": source}


def attempt(engine, service, source):
    events = engine.events()
    engine.call(START, options(service, source))
    return events.next("proxy_connector_connect_finished")


def timed(action):
    start = time.monotonic()
    return action(), time.monotonic() - start


def script(body, imports=""):
    return f"""package scripts
import ("ostrel_sdk/proxy/models"; {imports})
func GetProxyServerNodes(nodes []*models.ProxyServerNode, count int64, stop chan struct{{}}) []*models.ProxyServerNode {{
{body}
return nodes
}}"""


def test_a_script_pings_all_nodes_at_once_and_orders_them(engine, service):
    service.router.nodes = [node(name, "broken", service.probes.measure_url, f"{service.url}/{name}")
                            for name in ("dead", "stuck", "slow", "quick")]
    for name in ("dead", "stuck"):
        service.script(f"/{name}", Reply(delay=600))
    service.script("/slow", Reply(delay=2))
    result, took = timed(lambda: attempt(engine, service, script("""
        done := make(chan bool)
        for _, node := range nodes {
            go func(node *models.ProxyServerNode) {
                ctx, cancel := context.WithTimeout(context.Background(), 3*time.Second)
                defer cancel()
                start := time.Now()
                request, _ := http.NewRequestWithContext(ctx, http.MethodGet, node.PingUrl, nil)
                node.PingTimeout = 90 * time.Second
                if response, err := http.DefaultClient.Do(request); err == nil {
                    node.PingTimeout = time.Since(start)
                    response.Body.Close()
                }
                done <- true
            }(node)
        }
        for range nodes { <-done }
        sort.SliceStable(nodes, func(i, j int) bool { return nodes[i].PingTimeout < nodes[j].PingTimeout })
        """, '"context"; "net/http"; "sort"; "time"')))
    assert [one["id"] for one in result["nodes"]] == ["quick", "slow", "dead"]
    quick, slow, dead = (one["pingTimeout"] for one in result["nodes"])
    assert quick < slow and 2000 <= slow < dead == 90_000
    # The engine pauses for a second after each failed node; the rest is the script. One after another its pings
    # would take 3 + 3 + 2 seconds; at once, about as long as the slowest.
    assert took - len(result["nodes"]) < 4.5


def test_a_script_orders_by_a_json_reply_read_into_tagged_structs(engine, service):
    service.router.nodes = [node(name, "broken", service.probes.measure_url) for name in "abc"]
    service.script("/loads", Reply({"loads": [{"node_id": "a", "load": 0.9}, {"node_id": "b", "load": 0.1},
                                              {"node_id": "c", "load": 0.5, "extra": [1]}]}))
    result = attempt(engine, service, script(f"""
        var reply struct {{
            Loads []struct {{
                Node string  `json:"node_id"`
                Load float64 `json:"load,omitempty"`
            }} `json:"loads"`
        }}
        response, err := http.Get("{service.url}/loads")
        if err != nil {{ panic(err) }}
        defer response.Body.Close()
        if err := json.NewDecoder(response.Body).Decode(&reply); err != nil {{ panic(err) }}
        load := map[string]float64{{}}
        for _, l := range reply.Loads {{ load[l.Node] = l.Load }}
        sort.Slice(nodes, func(i, j int) bool {{ return load[nodes[i].Id] < load[nodes[j].Id] }})
        """, '"encoding/json"; "net/http"; "sort"'))
    assert [one["id"] for one in result["nodes"]] == ["b", "c", "a"]


def test_a_bad_script_harms_only_its_attempt(engine, service):
    service.router.nodes = [node(name, "broken", service.probes.measure_url) for name in "ab"]
    assert engine.refusal(START, options(service, script("oops()"))) == (422, "4:1: undefined: oops")
    for body, reason in (("panic(1)", "panic in line 4"), ("return nil", "no node"), ("<-stop", "deadlock"),
                         ("GetProxyServerNodes(nodes, count, stop)", "stack overflow"),
                         ("for { nodes = append(nodes, &models.ProxyServerNode{}) }", "out of memory")):
        result = attempt(engine, service, script(body))
        assert (result["success"], result["errorCode"]) == (False, "200000000000")
        assert reason in result["errorMessage"]

    engine.call(START, options(service, script('println("spinning"); for {}')))
    engine.wait_for_log("script: spinning")
    assert timed(lambda: engine.call(STOP))[1] < 1
    assert [one["id"] for one in attempt(engine, service, script("return nodes[1:]"))["nodes"]] == ["b"]


def test_a_single_node_needs_no_order(engine, service):
    service.router.nodes = [node("only", "broken", service.probes.measure_url)]
    assert [one["id"] for one in attempt(engine, service, script("panic(1)"))["nodes"]] == ["only"]
