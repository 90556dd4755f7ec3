"""The engine's Windows adapter under Wine, which has no adapter driver: without wintun.dll the engine refuses the
adapter and serves on, and with the stand-in driver and netsh of tests/support/wine it brings the adapter up and
takes it down, IPv6 routes included. The engine runs from a folder whose name is not ASCII, as a user's may be."""

import os
import shutil
from pathlib import Path

import pytest
from harness import free_port
from harness.engine import ADAPTER, Engine
from harness.processes import RUNNER

pytestmark = pytest.mark.skipif(not RUNNER, reason="the Windows engine under Wine only")


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


@pytest.fixture
def folder(tmp_path, monkeypatch):
    """A folder with a copy of the engine, which finds a driver only beside itself."""
    built = Path(os.environ["TARVIK_BIN"])
    folder = tmp_path / "برنامه ü"
    folder.mkdir()
    shutil.copy(built / "ostrelsdk.exe", folder)
    monkeypatch.setenv("TARVIK_BIN", str(folder))
    return folder, built


@pytest.mark.usefixtures("folder")
def test_without_the_driver_the_adapter_is_refused_and_the_engine_serves_on(tmp_path):
    with Engine(tmp_path) as engine:
        for _ in range(2):
            status, message = engine.refusal("tun2socks_start", ADAPTER | {"socksPort": free_port()})
            assert status == 500
            assert "wintun.dll is missing" in message
        assert engine.call("stat")["proxyServiceIsRunning"] is False


def test_with_the_stand_in_driver_the_adapter_comes_up_and_goes(folder, tmp_path):
    program, built = folder
    shutil.copy(built / "tests/wintun.dll", program)
    state = tmp_path / "network"
    state.mkdir()
    with Engine(tmp_path, env={"TARVIK_STANDIN_NETWORK": windows_path(state)}) as engine:
        engine.call("tun2socks_start", ADAPTER | {"socksPort": free_port()})
        assert (state / "adapter").read_text() == ADAPTER["tunName"]
        assert (state / "address").read_text() == ADAPTER["tunIp"]
        assert (state / "dns").read_text() == ADAPTER["tunDns"]
        status, message = engine.refusal("tun2socks_start", ADAPTER | {"socksPort": free_port()})
        assert message == "proxy service is running"
        running = (state / "netsh.log").read_text().splitlines()
        engine.call("tun2socks_stop")
        assert not (state / "adapter").exists()
        stopped = (state / "netsh.log").read_text().splitlines()
        engine.call("tun2socks_start", ADAPTER | {"socksPort": free_port()})
    commands = (state / "netsh.log").read_text().splitlines()
    name = ADAPTER["tunName"]
    assert commands[0] == "interface|show|interface"
    assert f"interface|ipv4|add|dns|{name}|{ADAPTER['tunDns']}" in commands
    halves = ("::/1", "8000::/1")
    # Before the adapter counts as configured, and so before the probes of its IPv4 settings.
    assert running[running.index(f"interface|ipv4|set|subinterface|{name}|mtu=9000|store=active") + 1:][:3] == [
        f"interface|ipv6|add|address|{name}|fd4c:9e1f:7b62::10/64|store=active",
        *(f"interface|ipv6|add|route|{half}|{name}|store=active" for half in halves)]
    # At the stop, and at the engine's end.
    removal = [*(f"interface|ipv6|delete|route|{half}|{name}" for half in halves),
               f"interface|ipv6|delete|address|{name}|fd4c:9e1f:7b62::10"]
    assert stopped[len(running):] == removal
    assert commands[-len(removal):] == removal
