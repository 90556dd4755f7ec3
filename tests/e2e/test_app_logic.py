"""The app's logic without a window, between the development service and the real engine."""

import base64
import json
import os
import signal
from pathlib import Path

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from harness import eventually, free_port, protocols, servers
from harness.app import AppProcess
from harness.processes import curl

from tools.devservice.accounts import API, DEMO_EMAIL, DEMO_PASSWORD, digest
from tools.devservice.router import GET_NODES


class App(AppProcess):
    def __init__(self, folder, *api_urls, env=None):
        super().__init__("headless_app", folder, api_urls, env)

    def tell(self, command="state"):
        """The app's state right after the command."""
        print(command, file=self._process.stdin, flush=True)
        return json.loads(self._process.stdout.readline())

    def wait_until(self, condition):
        return eventually(lambda: condition(state := self.tell()) and state)

    def sign_in(self):
        self.tell(f"login {DEMO_EMAIL} {DEMO_PASSWORD}")
        return self.wait_until(lambda state: state["latencies"] and all(state["latencies"].values()))

    def connect(self, group):
        self.tell(f"connect {group}")
        state = self.wait_until(lambda state: state["status"] in ("connected", "configError"))
        assert state["status"] == "connected", state

    def outcome(self, command):
        """What a command that runs in the background ended with."""
        return self.wait_until(lambda state: command in state["outcomes"])["outcomes"][command]

    def engine_pid(self):
        return int(Path(f"/proc/{self._process.pid}/task/{self._process.pid}/children").read_text())


def assert_nothing_leaks(service, folder, *more_secrets):
    told = json.dumps(service.logs.items)
    told += "".join(path.read_text(errors="replace") for path in folder.rglob("*") if path.is_file())
    for secret in (DEMO_PASSWORD, digest(DEMO_PASSWORD), *service.accounts.sessions, *more_secrets):
        assert secret not in told


def test_signs_in_past_a_dead_server_and_restarts_from_its_cache(service, tmp_path):
    dead = f"http://127.0.0.1:{free_port()}"
    with App(tmp_path, dead, service.url) as app:
        assert app.tell()["route"] == "/login"
        latencies = app.sign_in()["latencies"]
        assert latencies["tokyo"] >= 342
        engine = Path(f"/proc/{app.engine_pid()}")
    assert not engine.exists()

    with App(tmp_path, dead, service.url) as app:
        state = app.wait_until(lambda state: state["latencies"])
        assert (state["route"], state["username"]) == ("/adSplash", DEMO_EMAIL)
        assert state["latencies"].keys() == latencies.keys()
    assert len(service.requests(API + "/login")) == 1
    assert_nothing_leaks(service, tmp_path)


def test_connects_changes_location_disconnects_and_notices_the_engines_end(world, vpn, tmp_path):
    service, site = vpn
    untouched = world.home.routing()

    with world.home, App(tmp_path / "app", service.url) as app:
        app.sign_in()
        # The node's rules name the data files, which the app has the engine fetch once it is signed in.
        files = tmp_path / "app/data/geo_files"
        eventually(lambda: all((files / name).exists() for name in ("geoip.dat", "geosite.dat")))
        for group in ("frankfurt", "tokyo"):
            app.connect(group)
            assert service.requests(GET_NODES)[-1].json()["groupParam"] == group
            assert curl(f"{site}/bytes/1000000") == servers.page(1000000)
            app.wait_until(lambda state: state["downlinkTotal"] > 1000000 and state["downlinkRate"] > 0)

        app.tell("disconnect")
        app.wait_until(lambda state: state["status"] == "disconnected")
        assert world.home.routing() == untouched

        app.connect("berlin")
        eventually(lambda: any(record["message"] == "connect success" for record in service.logs.items))
        os.kill(app.engine_pid(), signal.SIGKILL)
        app.wait_until(lambda state: state["status"] == "disconnected")
    assert_nothing_leaks(service, tmp_path / "app", protocols.CREDENTIAL)


def test_every_account_and_statistics_endpoint_through_the_apps_client(service, tmp_path):
    key, iv = os.urandom(32), os.urandom(16)
    with App(tmp_path, service.url, env={"TARVIK_STAT_KEY": key.hex(), "TARVIK_STAT_IV": iv.hex()}) as app:
        app.tell("guest")
        app.wait_until(lambda state: state["role"] == "guest")
        app.tell("status")
        assert app.outcome("status")
        app.tell("upload_connect_result")
        app.tell("ad_event card-1")

        email, password = "new@tarvikvpn.example", "first-pass"
        app.tell(f"register_send {email}")
        assert app.outcome("register_send")
        codes = [service.accounts.codes["regist", email]]
        app.tell(f"register {codes[0]} {password}")
        assert app.outcome("register")
        assert app.wait_until(lambda state: state["username"] == email)["role"] == "free"

        app.tell(f"reset_send {email}")
        assert app.outcome("reset_send")
        codes.append(service.accounts.codes["changepassword", email])
        app.tell(f"reset {codes[1]} second-pass")
        assert app.outcome("reset")
        assert service.accounts.by_email[email].password_digest == digest("second-pass")

        eventually(lambda: service.stats.ad_events)
        decryptor = Cipher(algorithms.AES(key), modes.CTR(iv)).decryptor()
        event = json.loads(decryptor.update(base64.b64decode(service.stats.ad_events[0])))
        assert (event["event"], event["ad_placement_code"]) == ("ad_click", "card-1")
        # The upload runs every 30 s.
        eventually(lambda: service.stats.connects)
        assert service.stats.connects[0]["startId"] == "headless#@#1"

    seen = [request.path.removeprefix(API) for request in service.requests()]
    for path in ("/guestLogin", "/status", "/sendVerifyCode", "/checkVerifyCode", "/regist", "/login",
                 "/changepassword", "/stat/connect", "/stat/ad"):
        assert path in seen
    assert_nothing_leaks(service, tmp_path, password, "second-pass", *codes)
