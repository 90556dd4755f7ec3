"""The main road as a user goes it: the app's window, the real engine, and a tunnel to a censored site."""

import pytest
from harness import eventually, servers
from harness.app import Window
from harness.processes import curl

from tools.devservice.accounts import DEMO_EMAIL, DEMO_PASSWORD
from tools.devservice.router import GET_NODES


def test_signs_in_connects_sees_rates_disconnects_and_signs_out_in_persian(world, vpn, tmp_path):
    service, site = vpn
    untouched = world.home.routing()

    with world.home, Window(tmp_path / "app", service.url) as app:
        app.type("email", DEMO_EMAIL)
        app.type("password", DEMO_PASSWORD)
        app.click("signIn")
        app.click("CustomConfirmDialog/confirm")
        app.wait_for_routes("/home")
        with pytest.raises(AssertionError):
            curl("--max-time", 2, site)

        app.click("locationCard")
        app.click("country_Japan")
        eventually(lambda: app.text("group_tokyo/latency").endswith("ms"))
        app.click("group_tokyo")
        app.wait_for_text("status", "Connected")
        assert app.text("locationCard/name") == "Tokyo"
        assert service.requests(GET_NODES)[-1].json()["groupParam"] == "tokyo"

        def download_shows_a_rate():
            assert curl(f"{site}/bytes/300000") == servers.page(300000)
            return app.text("downloadNumber") not in ("", "0")

        eventually(download_shows_a_rate)

        app.click("switch")
        app.wait_for_text("status", "Not Connected")
        assert not app.shows("rates")
        eventually(lambda: world.home.routing() == untouched)

        app.click("menu")
        app.click("language")
        app.click("language_fa")
        app.click("done")
        app.wait_for_text("logout", "خروج")
        app.click("logout")
        app.click("CustomConfirmDialog/confirm")
        app.wait_for_routes("/login")
        assert app.text("signIn") == "وارد شدن"
