"""A stock gRPC client manages a running core through its management server.

The messages come from the project's own .proto files, compiled when the tests start.
"""

import importlib
import json
import subprocess
import sys
import time
import urllib.error
import urllib.request
from pathlib import Path

import grpc
from google.protobuf import descriptor_pool, symbol_database
import pytest
from harness import assert_echoes, eventually, free_port, socks
from harness.configs import DIRECT, BLOCK, core, forwarding_inbound, socks_inbound
from harness.network import HOST
from harness.protocols import TROJAN

ROOT = Path(__file__).resolve().parents[2]


@pytest.fixture(scope="module")
def pb(tmp_path_factory):
    """Loads a generated module by its .proto path below the checkout: pb("duvu/app/stats/command/command")."""
    out = tmp_path_factory.mktemp("pb")
    protos = [str(path.relative_to(ROOT)) for path in (ROOT / "duvu").rglob("*.proto")]
    subprocess.run(["protoc", "-I", ROOT, f"--python_out={out}", *protos], cwd=ROOT, check=True)
    sys.path.insert(0, str(out))
    yield lambda path: importlib.import_module(path.replace("/", ".") + "_pb2")
    sys.path.remove(str(out))


def typed(message):
    from duvu.common.serial import typed_message_pb2

    return typed_message_pb2.TypedMessage(type=message.DESCRIPTOR.full_name, value=message.SerializeToString())


class Api:
    """Calls by method path, "/package.Service/Method", with the reply type that the service defines."""

    def __init__(self, port):
        self.channel = grpc.insecure_channel(f"{HOST}:{port}")

    def __call__(self, path, request):
        service, method = path.strip("/").split("/")
        output = descriptor_pool.Default().FindServiceByName(service).FindMethodByName(method).output_type
        reply = symbol_database.Default().GetSymbol(output.full_name)
        return self.channel.unary_unary(path, request.SerializeToString, reply.FromString)(request, timeout=10)


@pytest.fixture
def managed(corehost, tcp_echo):
    """A core with the management server behind the inbound tagged api, and a SOCKS inbound for traffic."""
    api_port, entry = free_port(), free_port()
    config = core(
        forwarding_inbound(api_port, 1, tag="api"),
        DIRECT,
        BLOCK,
        api={"tag": "api", "services": [
            "HandlerService", "StatsService", "RoutingService", "LoggerService", "ReflectionService"
        ]},
        stats={},
        policy={"system": {"statsOutboundUplink": True, "statsOutboundDownlink": True}},
        routing={
            "rules": [
                {"inboundTag": ["api"], "outboundTag": "api"},
                {"domain": ["full:blocked.test"], "outboundTag": "block"},
                {"inboundTag": ["socks"], "balancerTag": "pool"},
            ],
            "balancers": [
                {"tag": "pool", "selector": ["direct", "block"]},
                {"tag": "turns", "selector": ["direct", "block"], "strategy": {"type": "roundRobin"}},
            ],
        },
    )
    metrics_port = free_port()
    config["metrics"] = {"tag": "metrics"}
    config["routing"]["rules"].insert(0, {"inboundTag": ["metrics"], "outboundTag": "metrics"})
    config["inbounds"] += [socks_inbound(entry, tag="socks"), forwarding_inbound(metrics_port, 1, tag="metrics")]
    host = corehost(config)
    host.entry = entry
    host.metrics = metrics_port
    host.api = Api(api_port)
    return host


STATS = "/duvu.app.stats.command.StatsService/"
HANDLER = "/duvu.app.proxyman.command.HandlerService/"
ROUTING = "/duvu.app.router.command.RoutingService/"


def pin(managed, pb, target):
    """Overrides the balancer, so that the traffic of the SOCKS inbound has somewhere to go."""
    routing = pb("duvu/app/router/command/command")
    request = routing.OverrideBalancerTargetRequest(balancerTag="pool", target=target)
    managed.api(ROUTING + "OverrideBalancerTarget", request)


def test_counters_are_read_and_reset(managed, pb, tcp_echo):
    stats = pb("duvu/app/stats/command/command")
    pin(managed, pb, "direct")
    with socks.connect(managed.entry, tcp_echo) as stream:
        assert_echoes(stream, 1000)
    name = "outbound>>>direct>>>traffic>>>uplink"
    read = lambda reset=False: managed.api(STATS + "GetStats", stats.GetStatsRequest(name=name, reset=reset))
    assert eventually(lambda: read().stat.value >= 1000)
    assert read(reset=True).stat.value >= 1000
    assert read().stat.value == 0

    found = managed.api(STATS + "QueryStats", stats.QueryStatsRequest(pattern="direct>>>traffic"))
    assert sorted(s.name for s in found.stat) == [
        "outbound>>>direct>>>traffic>>>downlink",
        "outbound>>>direct>>>traffic>>>uplink",
    ]
    assert managed.api(STATS + "QueryStats", stats.QueryStatsRequest(pattern="direct", reset=True))
    after = managed.api(STATS + "QueryStats", stats.QueryStatsRequest(pattern="direct"))
    assert [s.value for s in after.stat] == [0, 0]

    system = managed.api(STATS + "GetSysStats", stats.SysStatsRequest())
    assert 0 <= system.Uptime < 300
    assert system.Alloc <= system.Sys  # both 0 where the allocator tells nothing, as under the sanitizers

    with pytest.raises(grpc.RpcError) as failed:
        managed.api(STATS + "GetStats", stats.GetStatsRequest(name="no such counter"))
    assert failed.value.code() == grpc.StatusCode.NOT_FOUND


def test_routes_are_tested_and_balancers_overridden(managed, pb):
    routing = pb("duvu/app/router/command/command")
    network = pb("duvu/common/net/network")
    call = lambda method, request: managed.api(ROUTING + method, request)

    request = routing.TestRouteRequest(
        RoutingContext=routing.RoutingContext(TargetDomain="blocked.test", Network=network.TCP, TargetPort=80),
        FieldSelectors=["outbound"],
    )
    route = call("TestRoute", request)
    assert route == routing.RoutingContext(OutboundTag="block")
    # A selector takes every field that it begins.
    ips = {"SourceIPs": [bytes([10, 0, 0, 1])], "TargetIPs": [bytes(15) + b"\x01"]}
    request.RoutingContext.MergeFrom(routing.RoutingContext(**ips))
    request.FieldSelectors[:] = ["ip"]
    assert call("TestRoute", request) == routing.RoutingContext(**ips)

    whole = routing.TestRouteRequest(
        RoutingContext=routing.RoutingContext(InboundTag="socks", SourceIPs=[bytes([127, 0, 0, 1])], TargetPort=443)
    )
    info = lambda: call("GetBalancerInfo", routing.GetBalancerInfoRequest(tag="pool"))
    for target in ("block", "direct"):
        call("OverrideBalancerTarget", routing.OverrideBalancerTargetRequest(balancerTag="pool", target=target))
        assert info().balancer.override.target == target
        assert list(info().balancer.principle_target.tag) == ["block", "direct"]
        route = call("TestRoute", whole)
        seen = (route.OutboundTag, route.InboundTag, route.SourceIPs, route.TargetPort)
        assert seen == (target, "socks", [bytes([127, 0, 0, 1])], 443)

    # With no selector, the reply has every field of the route: the request's, and where it goes.
    given = routing.RoutingContext(
        InboundTag="socks", Network=network.UDP, SourceIPs=[bytes([127, 0, 0, 1])], TargetIPs=[bytes(16)],
        SourcePort=5353, TargetPort=53, TargetDomain="x.test", Protocol="dns", User="u@test",
        Attributes={":method": "GET"},
    )
    answer = call("TestRoute", routing.TestRouteRequest(RoutingContext=given))
    expected = routing.RoutingContext()
    expected.CopyFrom(given)
    expected.OutboundTag = "direct"
    assert answer == expected

    # A round-robin balancer has no principle targets to tell, but may be overridden.
    turns = lambda: call("GetBalancerInfo", routing.GetBalancerInfoRequest(tag="turns")).balancer
    assert turns().HasField("override") and not turns().HasField("principle_target")
    managed.wait_for_log("unable to obtain principle target")
    call("OverrideBalancerTarget", routing.OverrideBalancerTargetRequest(balancerTag="turns", target="block"))
    assert turns().override.target == "block" and not turns().HasField("principle_target")

    bad = [
        ("TestRoute", routing.TestRouteRequest(), "Invalid routing request."),
        ("TestRoute", routing.TestRouteRequest(RoutingContext=routing.RoutingContext(InboundTag="none")), "not enough information"),
        ("GetBalancerInfo", routing.GetBalancerInfoRequest(tag="nope"), "cannot find tag"),
        ("OverrideBalancerTarget", routing.OverrideBalancerTargetRequest(balancerTag="nope", target="direct"), "cannot find tag"),
    ]
    for method, request, text in bad:
        with pytest.raises(grpc.RpcError) as failed:
            call(method, request)
        assert text in failed.value.details(), method
    assert info().balancer.override.target == "direct"
    # An address of neither 4 nor 16 bytes is the caller's mistake, not something to route without.
    for field in ("SourceIPs", "TargetIPs"):
        malformed = routing.RoutingContext(InboundTag="socks", **{field: [bytes(4), bytes(5)]})
        with pytest.raises(grpc.RpcError) as failed:
            call("TestRoute", routing.TestRouteRequest(RoutingContext=malformed))
        assert failed.value.code() == grpc.StatusCode.INVALID_ARGUMENT
        assert failed.value.details() == f"invalid IP address of 5 bytes in {field}"

    with pytest.raises(grpc.RpcError) as failed:
        subscribe = managed.api.channel.unary_stream(
            ROUTING + "SubscribeRoutingStats",
            routing.SubscribeRoutingStatsRequest.SerializeToString,
            routing.RoutingContext.FromString,
        )
        next(iter(subscribe(routing.SubscribeRoutingStatsRequest(), timeout=10)))
    assert "Routing statistics not enabled." in failed.value.details()


def trojan_inbound(pb, tag, port, email, password):
    core_pb = pb("duvu/core/config")
    proxyman = pb("duvu/app/proxyman/config")
    net_port = pb("duvu/common/net/port")
    address = pb("duvu/common/net/address")
    trojan = pb("duvu/proxy/trojan/config")
    receiver = proxyman.ReceiverConfig(
        port_list=net_port.PortList(range=[net_port.PortRange(From=port, To=port)]),
        listen=address.IPOrDomain(ip=bytes([127, 0, 0, 1])),
    )
    server = trojan.ServerConfig(users=[trojan_user(pb, email, password)])
    return core_pb.InboundHandlerConfig(tag=tag, receiver_settings=typed(receiver), proxy_settings=typed(server))


def trojan_user(pb, email, password):
    user = pb("duvu/common/protocol/user")
    trojan = pb("duvu/proxy/trojan/config")
    return user.User(email=email, account=typed(trojan.Account(password=password)))


def test_handlers_and_users_are_added_and_removed(managed, corehost, pb, tcp_echo):
    handler = pb("duvu/app/proxyman/command/command")
    core_pb = pb("duvu/core/config")
    freedom = pb("duvu/proxy/freedom/config")
    call = lambda method, request: managed.api(HANDLER + method, request)

    def refused(method, request, text):
        with pytest.raises(grpc.RpcError) as failed:
            call(method, request)
        assert text in failed.value.details(), method

    port = free_port()
    added = trojan_inbound(pb, "added", port, "first@test", "first-password")
    call("AddInbound", handler.AddInboundRequest(inbound=added))
    managed.wait_for_port(port)
    refused("AddInbound", handler.AddInboundRequest(inbound=added), "existing tag found: added")

    # A client of the added inbound gets through with a user added later, and not once that user is gone.
    entry = free_port()
    corehost(core(socks_inbound(entry), TROJAN.outbound(port, credential="second-password")))

    def reaches():
        try:
            with socks.connect(entry, tcp_echo) as stream:
                assert_echoes(stream, 100)
            return True
        except (OSError, AssertionError):
            return False

    assert not reaches()
    alter = lambda operation: call("AlterInbound", handler.AlterInboundRequest(tag="added", operation=typed(operation)))
    alter(handler.AddUserOperation(user=trojan_user(pb, "second@test", "second-password")))
    assert reaches()
    alter(handler.RemoveUserOperation(email="second@test"))
    assert not reaches()
    for tag, operation, text in [
        ("added", handler.RemoveUserOperation(email="nobody@test"), "nobody@test"),
        ("missing", handler.RemoveUserOperation(email="first@test"), "handler not found: missing"),
        ("added", handler.AddInboundRequest(), "unknown operation"),
    ]:
        refused("AlterInbound", handler.AlterInboundRequest(tag=tag, operation=typed(operation)), text)

    call("RemoveInbound", handler.RemoveInboundRequest(tag="added"))
    refused("RemoveInbound", handler.RemoveInboundRequest(tag="added"), "handler not found: added")
    eventually(lambda: not reaches())

    outbound = core_pb.OutboundHandlerConfig(tag="extra", proxy_settings=typed(freedom.Config()))
    call("AddOutbound", handler.AddOutboundRequest(outbound=outbound))
    refused("AddOutbound", handler.AddOutboundRequest(outbound=outbound), "existing tag found: extra")
    broken = core_pb.OutboundHandlerConfig(tag="broken", proxy_settings=typed(core_pb.Config()))
    refused("AddOutbound", handler.AddOutboundRequest(outbound=broken), "")
    call("RemoveOutbound", handler.RemoveOutboundRequest(tag="extra"))
    refused("RemoveOutbound", handler.RemoveOutboundRequest(tag="extra"), "handler not found: extra")
    refused("RemoveOutbound", handler.RemoveOutboundRequest(tag="broken"), "handler not found: broken")


def test_reflection_describes_every_service_that_it_lists(managed, pb):
    from google.protobuf import descriptor_pb2, descriptor_database

    reflection = pb("duvu/app/commander/reflection")
    for version in ("v1alpha", "v1"):
        stream = managed.api.channel.stream_stream(
            f"/grpc.reflection.{version}.ServerReflection/ServerReflectionInfo",
            reflection.ServerReflectionRequest.SerializeToString,
            reflection.ServerReflectionResponse.FromString,
        )
        listed = next(iter(stream(iter([reflection.ServerReflectionRequest(list_services="")]), timeout=10)))
        names = sorted(service.name for service in listed.list_services_response.service)
        assert {
            "duvu.app.proxyman.command.HandlerService",
            "duvu.app.stats.command.StatsService",
            "duvu.app.router.command.RoutingService",
            "z2avo.core.app.router.command.RoutingService",
            "grpc.reflection.v1alpha.ServerReflection",
            "grpc.reflection.v1.ServerReflection",
        } <= set(names)
        requests = [reflection.ServerReflectionRequest(file_containing_symbol=name) for name in names]
        requests.append(reflection.ServerReflectionRequest(file_containing_symbol="no.such.Symbol"))
        *answers, missing = list(stream(iter(requests), timeout=10))
        # As a reflecting client does: the files sent make a pool in which the service is found whole.
        for name, answer in zip(names, answers):
            database = descriptor_database.DescriptorDatabase()
            for data in answer.file_descriptor_response.file_descriptor_proto:
                database.Add(descriptor_pb2.FileDescriptorProto.FromString(data))
            service = descriptor_pool.DescriptorPool(database).FindServiceByName(name)
            assert service.methods and all(m.input_type.fields is not None for m in service.methods), name
        assert missing.error_response.error_code == grpc.StatusCode.NOT_FOUND.value[0]

    # A method of the older name is served and described as the same call.
    routing = pb("duvu/app/router/command/command")
    old = "/z2avo.core.app.router.command.RoutingService/GetBalancerInfo"
    call = managed.api.channel.unary_unary(
        old, routing.GetBalancerInfoRequest.SerializeToString, routing.GetBalancerInfoResponse.FromString
    )
    assert list(call(routing.GetBalancerInfoRequest(tag="pool"), timeout=10).balancer.principle_target.tag) == [
        "block", "direct"
    ]


def test_the_logger_restarts_on_a_new_file(corehost, pb, tcp_echo, tmp_path):
    logger = pb("duvu/app/log/command/command")
    restart = lambda: Api(port)("/duvu.app.log.command.LoggerService/RestartLogger", logger.RestartLoggerRequest())
    port, entry, log = free_port(), free_port(), tmp_path / "access.log"
    config = core(socks_inbound(entry), api={"listen": f"{HOST}:{port}", "services": ["LoggerService"]})
    corehost({**config, "log": {"loglevel": "info", "access": str(log)}}).wait_for_port(port)

    def connection_logged(path):
        with socks.connect(entry, tcp_echo) as stream:
            assert_echoes(stream, 100)
        return eventually(lambda: path.exists() and "accepted" in path.read_text())

    # As after a rotation: the old file is moved away, and the next one is there before anything is written.
    assert connection_logged(log)
    log.rename(tmp_path / "access.log.1")
    assert restart() == logger.RestartLoggerResponse()
    assert log.exists() and log.read_text() == ""
    assert connection_logged(log)

    # A log that cannot be opened fails the call.
    log.rename(tmp_path / "access.log.2")
    log.mkdir()
    with pytest.raises(grpc.RpcError) as failed:
        restart()
    assert "failed to restart log service" in failed.value.details()


def test_metrics_answer_with_the_counters(managed, pb, tcp_echo):
    pin(managed, pb, "direct")
    with socks.connect(managed.entry, tcp_echo) as stream:
        assert_echoes(stream, 1000)

    def counters():
        with urllib.request.urlopen(f"http://{HOST}:{managed.metrics}/", timeout=10) as reply:
            assert reply.headers["Content-Type"] == "application/json"
            return json.load(reply)["counters"]

    assert eventually(lambda: counters().get("outbound>>>direct>>>traffic>>>uplink", 0) >= 1000)
    refused = urllib.request.Request(f"http://{HOST}:{managed.metrics}/", data=b"x", method="POST")
    with pytest.raises(urllib.error.HTTPError) as failed:
        urllib.request.urlopen(refused, timeout=10)
    assert failed.value.code == 405


def test_the_server_listens_by_itself(corehost, pb):
    stats = pb("duvu/app/stats/command/command")
    port = free_port()
    launched = time.monotonic()
    host = corehost(core(socks_inbound(free_port()), api={"listen": f"{HOST}:{port}", "services": ["StatsService"]}))
    host.wait_for_log(f"management server listening on tcp:{HOST}:{port}")
    api = Api(port)
    uptime = lambda: api(STATS + "GetSysStats", stats.SysStatsRequest()).Uptime
    # Whole seconds since the core started: no more than since it was launched, and growing.
    first = uptime()
    assert first <= time.monotonic() - launched
    assert eventually(lambda: uptime() >= first + 1)
    assert uptime() <= time.monotonic() - launched
    with pytest.raises(grpc.RpcError) as failed:
        api(STATS + "QueryStats", stats.QueryStatsRequest())
    assert "the traffic counters are switched off" in failed.value.details()


def test_the_observatory_tells_what_it_found(corehost, pb, http_server):
    observatory = pb("duvu/app/observatory/command/command")
    port = free_port()
    metrics_port = free_port()
    config = core(
        socks_inbound(free_port()),
        DIRECT,
        api={"listen": f"{HOST}:{port}", "services": ["ObservatoryService"]},
        observatory={
            "subjectSelector": ["direct"],
            "probeURL": f"http://{HOST}:{http_server}/",
            "probeInterval": "100ms",
        },
        metrics={"tag": "metrics"},
        routing={"rules": [{"inboundTag": ["metrics"], "outboundTag": "metrics"}]},
    )
    config["inbounds"].append(forwarding_inbound(metrics_port, 1, tag="metrics"))
    host = corehost(config)
    host.wait_for_log("the outbound direct is alive")
    path = "/duvu.core.app.observatory.command.ObservatoryService/GetOutboundStatus"
    reply = Api(port)(path, observatory.GetOutboundStatusRequest())
    assert [(s.outbound_tag, s.alive) for s in reply.status.status] == [("direct", True)]

    # The metrics tell the same, in the JSON form of the observatory's record.
    with urllib.request.urlopen(f"http://{HOST}:{metrics_port}/", timeout=10) as answer:
        found = json.load(answer)["observatory"]
    assert [(s["outboundTag"], s["alive"]) for s in found["status"]] == [("direct", True)]
