"""The Windows package under Wine, unpacked into a folder whose name is not ASCII and has spaces, as a user's may be.

The app draws with Qt's software renderer: Wine cannot compile Qt's Direct3D shaders. The road is walked by the
driven app, the app's own code with a hand that reads commands from standard input, which is put into the unpacked
folder so that it loads the package's libraries, plugins, QML modules, settings and engine; the packaged
tarvikvpn.exe itself is started as a user starts it. A picture of each step goes to TARVIK_SHOTS, if it is set.
"""

import json
import os
import shutil
import signal
import subprocess
import zipfile
from pathlib import Path

import pytest
from harness import eventually
from harness.app import Window
from harness.processes import RUNNER
from harness.screen import Screen

from tools.devservice import DevService
from tools.devservice.accounts import DEMO_EMAIL, DEMO_PASSWORD
from tools.devservice.nodes import freedom_outbound, node, template
from tools.devservice.router import GET_NODES

PACKAGE = os.environ.get("TARVIK_PACKAGE")
pytestmark = pytest.mark.skipif(not RUNNER or not PACKAGE, reason="the Windows package under Wine only")

STATUS = {"en": ("Connected", "Not Connected"), "fa": ("متصل شد", "متصل نشد")}


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def running(folder, name="ostrelsdk.exe"):
    """The process ids of the program `name` in `folder`, whose command Wine starts with its path on either side."""
    program = (str(folder / name).lower(), windows_path(folder / name).lower())
    found = []
    for process in Path("/proc").iterdir():
        try:
            command = (process / "cmdline").read_bytes().decode(errors="replace").lower()
        except OSError:
            continue
        if process.name.isdigit() and command.startswith(program):
            found.append(int(process.name))
    return found


@pytest.fixture
def service():
    """One location, whose one node lets the traffic out from this machine, and the service's data files."""
    with DevService() as service:
        service.offer.app_config["geoFiles"] = service.files.offer_lists()
        config = template(freedom_outbound(), data_files=True)
        service.router.nodes = [node("only", config, service.probes.measure_url)]
        yield service


@pytest.fixture
def installed(tmp_path, service, monkeypatch):
    """The unpacked package, with the stand-in adapter driver beside the engine, pointed at the service."""
    built = Path(os.environ["TARVIK_BIN"])
    with zipfile.ZipFile(PACKAGE) as package:
        package.extractall(tmp_path / "Programme Tarvik ü برنامه")
    (folder,) = (tmp_path / "Programme Tarvik ü برنامه").iterdir()
    shutil.copy(built / "tests/wintun.dll", folder)
    for driven in Path(os.environ["TARVIK_DRIVEN_APP"]).iterdir():
        shutil.copy(driven, folder)
    settings = json.loads((folder / "tarvikvpn.json").read_text())
    settings |= {"apiBaseUrls": [service.url], "networkCheckUrls": [service.url + "/ping"], "profileDir": "profile"}
    (folder / "tarvikvpn.json").write_text(json.dumps(settings))
    monkeypatch.setenv("TARVIK_BIN", str(folder))
    network = tmp_path / "network"
    network.mkdir()
    monkeypatch.setenv("TARVIK_STANDIN_NETWORK", windows_path(network))
    return folder, network


@pytest.fixture
def screen(monkeypatch):
    with Screen() as screen:
        monkeypatch.setenv("DISPLAY", screen.DISPLAY)
        shots = os.environ.get("TARVIK_SHOTS")
        if shots:
            Path(shots).mkdir(parents=True, exist_ok=True)
        screen.shoot = lambda name: shots and screen.save(Path(shots) / f"{name}.png")
        yield screen


def test_signs_in_shows_the_locations_connects_and_disconnects_in_english_and_persian(installed, service, screen,
                                                                                      tmp_path):
    folder, network = installed
    # The settings file alone places the app's folders: none of the harness's own.
    with Window(tmp_path / "app", service.url, env={"TARVIK_DATA_DIR": "", "TARVIK_PROFILE_DIR": ""}) as app:
        eventually(lambda: running(folder))
        app.type("email", DEMO_EMAIL)
        app.type("password", DEMO_PASSWORD)
        screen.shoot("en-1-sign-in")
        app.click("signIn")
        app.click("CustomConfirmDialog/confirm")
        app.wait_for_routes("/home")
        assert any((folder / "profile").iterdir())

        for language in ("en", "fa"):
            connected, not_connected = STATUS[language]
            app.wait_for_text("status", not_connected)
            screen.shoot(f"{language}-2-home")
            app.click("locationCard")
            app.click("country_Japan")
            eventually(lambda: app.text("group_tokyo/latency").endswith("ms"))
            screen.shoot(f"{language}-3-locations")
            app.click("group_tokyo")
            app.wait_for_text("status", connected)
            assert service.requests(GET_NODES)[-1].json()["groupParam"] == "tokyo"
            assert (network / "adapter").exists()
            screen.shoot(f"{language}-4-connected")
            app.click("switch")
            app.wait_for_text("status", not_connected)
            eventually(lambda: not (network / "adapter").exists())
            screen.shoot(f"{language}-5-disconnected")
            if language == "en":
                app.click("menu")
                app.click("language")
                app.click("language_fa")
                app.click("done")
                app.click("close")
                app.wait_for_routes("/home")

        assert any((folder / "bin/geo_files").iterdir())
        assert (folder / "bin/ost_core_log").exists()
        assert running(folder)
    eventually(lambda: not running(folder))


def test_the_packaged_app_starts_its_engine_and_shows_the_sign_in(installed, screen):
    folder, _ = installed
    # Wine hands no QT_ variable to a Windows program, so it is set inside.
    process = subprocess.Popen([*RUNNER, "cmd", "/c", "set QT_QUICK_BACKEND=software&& tarvikvpn.exe"], cwd=folder)
    try:
        eventually(lambda: running(folder))
        # Its sign-in screen, with pictures and gradients: a window that Qt Quick cannot draw stays white.
        eventually(lambda: screen.colours() > 200)
        screen.shoot("app-sign-in")
        assert process.poll() is None
    finally:
        process.kill()
        process.wait()
        # Killed, the app leaves its engine behind, as it would on Windows.
        for left in running(folder, "tarvikvpn.exe") + running(folder):
            os.kill(left, signal.SIGKILL)
