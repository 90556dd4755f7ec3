"""The Windows package under Wine, unpacked into a folder whose name is not ASCII and has spaces, as a user's may be.

The app draws with Qt's software renderer: Wine cannot compile Qt's Direct3D shaders. The road is walked twice: by
the driven app, the app's own code with a hand that reads commands from standard input, which is put into the
unpacked folder so that it loads the package's libraries, plugins, QML modules, settings and engine; and by the
packaged tarvikvpn.exe itself, started as a user starts it and used with the mouse and the keyboard. A picture of each
step goes to TARVIK_SHOTS, if it is set.
"""

import json
import os
import shutil
import signal
import subprocess
import zipfile
from pathlib import Path

import pytest
from harness import PATIENCE, eventually
from harness.app import Window
from harness.processes import RUNNER
from harness.screen import Screen

from tools.devservice import DevService
from tools.devservice.accounts import API, DEMO_EMAIL, DEMO_PASSWORD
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
    for driven in Path(os.environ["TARVIK_DRIVEN_APP"]).iterdir():
        shutil.copy(driven, folder)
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

        # The engine's data files, its store of the measured groups, and the core's log.
        assert any((folder / "bin/geo_files").iterdir())
        assert (folder / "bin/ostrel_group_stats.dat").exists()
        assert (folder / "bin/ost_core_log").exists()
        assert running(folder)
    eventually(lambda: not running(folder))


# Where the test clicks and looks in the app's window, which Wine opens at 400 by 760 points, as the pictures of its
# screens show them: a point, and for a look the colour that a point shows in that state, off any text or tick.
# Persian lays the screens out from the right: the x of the places marked so is then measured from the right edge.
MIRRORED = {"flag", "listFlag", "close", "settings", "languagesSheet", "persianChosen", "done"}
PLACES = {
    "email": (200, 497), "password": (200, 568), "signIn": (200, 678), "signInEnabled": ((60, 678), "blue"),
    "agree": (274, 499), "agreeShown": ((230, 499), "blue"),
    "switch": (200, 429), "switchOn": ((130, 429), "blue"), "switchOff": ((130, 429), "white"),
    # The location card of the home screen, and the first row of the list of locations: Germany's flag.
    "locationCard": (200, 725), "flag": ((39, 725), "red"), "listFlag": ((58, 133), "red"), "close": (370, 29),
    # The settings, with the switch that keeps the location on, and the sheet of languages with English ticked.
    "menu": (30, 30), "settings": ((338, 242), "blue"), "languages": (200, 194),
    "languagesSheet": ((342, 629), "blue"), "persian": (200, 689), "persianChosen": ((355, 683), "blue"),
    "done": (357, 565),
}
COLOURS = {
    "red": lambda r, g, b: r > 180 and g < 80 and b < 80,
    "blue": lambda r, g, b: b > 200 and r < 110,
    "white": lambda r, g, b: min(r, g, b) > 235,
}


class Desktop:
    """The app's windows on the screen, and a mouse and keyboard for them."""

    def __init__(self, screen):
        self.screen, self.language = screen, "en"
        self.window = eventually(lambda: next((w for w in self.windows("TarvikVPN") if w["WIDTH"] >= 300), None))

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *map(str, arguments)], check=True, capture_output=True, text=True,
                              timeout=PATIENCE).stdout

    def windows(self, name):
        """The geometry of each window on the screen that is named `name` and shows."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], capture_output=True,
                               text=True, timeout=PATIENCE).stdout.split()
        shown = []
        for window in found:
            geometry = self.xdotool("getwindowgeometry", "--shell", window)
            shown.append({key: int(value) for key, value in (line.split("=") for line in geometry.split())})
        return shown

    def point(self, place):
        x, y = PLACES[place][0] if isinstance(PLACES[place][0], tuple) else PLACES[place]
        if self.language == "fa" and place in MIRRORED:
            x = self.window["WIDTH"] - x
        return self.window["X"] + x, self.window["Y"] + y

    def click(self, place):
        # The app takes no input while it moves from one screen to the next.
        self.screen.still()
        self.xdotool("mousemove", *self.point(place), "click", 1)

    def type(self, place, text):
        """Types into the field at `place`, in place of what it held."""
        self.click(place)
        self.xdotool("key", "ctrl+a", "type", "--delay", 20, text)

    def shows(self, look):
        """Waits until the point of `look` shows its colour."""
        _, colour = PLACES[look]
        eventually(lambda: COLOURS[colour](*self.screen.pixel(*self.point(look))))


def test_the_packaged_app_signs_in_connects_and_disconnects_in_english_and_persian_by_mouse_and_keyboard(
        installed, service, screen):
    folder, network = installed
    # Wine hands no QT_ variable to a Windows program, so it is set inside.
    process = subprocess.Popen([*RUNNER, "cmd", "/c", "set QT_QUICK_BACKEND=software&& tarvikvpn.exe"], cwd=folder)
    try:
        eventually(lambda: running(folder))
        # Its sign-in screen, with pictures and gradients: a window that Qt Quick cannot draw stays white.
        eventually(lambda: screen.colours() > 200)
        desktop = Desktop(screen)
        desktop.type("email", DEMO_EMAIL)
        desktop.type("password", DEMO_PASSWORD)
        desktop.shows("signInEnabled")
        screen.shoot("real-en-1-sign-in")
        desktop.click("signIn")
        desktop.shows("agreeShown")
        desktop.click("agree")
        service.wait_for(API + "/login")

        for language in ("en", "fa"):
            desktop.shows("flag")
            desktop.shows("switchOff")
            screen.shoot(f"real-{language}-2-home")
            desktop.click("locationCard")
            desktop.shows("listFlag")
            screen.shoot(f"real-{language}-3-locations")
            desktop.click("close")
            desktop.shows("flag")
            requested = len(service.requests(GET_NODES))
            desktop.click("switch")
            desktop.shows("switchOn")
            eventually(lambda: (network / "adapter").exists())
            assert len(service.requests(GET_NODES)) > requested
            screen.shoot(f"real-{language}-4-connected")
            desktop.click("switch")
            desktop.shows("switchOff")
            eventually(lambda: not (network / "adapter").exists())
            screen.shoot(f"real-{language}-5-disconnected")
            if language == "en":
                desktop.click("menu")
                desktop.shows("settings")
                desktop.click("languages")
                desktop.shows("languagesSheet")
                desktop.click("persian")
                desktop.language = "fa"
                desktop.shows("persianChosen")
                screen.shoot("real-fa-languages")
                desktop.click("done")
                desktop.shows("settings")
                desktop.click("close")

        # The tray's menu, which Wine shows in a window of its own beside its tray's, ends the app and its engine.
        (tray,) = eventually(lambda: desktop.windows("Wine System Tray"))
        desktop.xdotool("mousemove", tray["X"] + 10, tray["Y"] + 10)
        # The button is held a moment, as a hand holds it: an instant click on the tray was seen to open no menu.
        desktop.xdotool("mousedown", 3, "sleep", 0.2, "mouseup", 3)
        menu = eventually(lambda: next((w for w in desktop.windows("TarvikVPN") if w["WIDTH"] < 300), None))
        screen.shoot("real-fa-6-tray")
        desktop.xdotool("mousemove", menu["X"] + menu["WIDTH"] // 2, menu["Y"] + menu["HEIGHT"] // 2, "click", 1)
        eventually(lambda: not running(folder))
        assert process.wait(PATIENCE) == 0
    except BaseException:
        screen.shoot("real-failed")
        raise
    finally:
        process.kill()
        process.wait()
        # Killed, the app leaves its engine behind, as it would on Windows.
        for left in running(folder, "tarvikvpn.exe") + running(folder):
            os.kill(left, signal.SIGKILL)
