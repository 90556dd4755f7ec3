"""Registration and password reset as a user goes through them, against the development service."""

from harness.app import Window

EMAIL = "new.user@example.org"
FIRST_PASSWORD, SECOND_PASSWORD = "first-secret", "second-secret"


def enter_code(app, code, flow):
    app.type("code", code)
    app.wait_for_routes("/login", f"{flow}/email", f"{flow}/code", f"{flow}/password")


def choose_password(app, password):
    app.type("password", password)
    app.type("rePassword", password)
    app.click("submit")


def test_registers_resets_and_keeps_the_ban_over_a_restart(world, vpn, tmp_path):
    service, _ = vpn
    codes = service.accounts.codes

    with world.home, Window(tmp_path / "app", service.url) as app:
        app.click("signUp")
        app.click("CustomConfirmDialog/confirm")
        app.type("email", EMAIL)
        app.click("next")
        app.wait_for_routes("/login", "/login/register/email", "/login/register/code")
        enter_code(app, codes["regist", EMAIL], "/login/register")
        choose_password(app, FIRST_PASSWORD)
        app.wait_for_routes("/home")
        assert EMAIL in service.accounts.by_email

        app.click("menu")
        app.click("logout")
        app.click("CustomConfirmDialog/confirm")
        app.wait_for_routes("/login")
        app.click("forgetPassword")
        assert app.text("emailInput") == ""
        app.type("email", EMAIL)
        app.click("next")
        app.wait_for_routes("/login", "/login/reset/email", "/login/reset/code")
        enter_code(app, codes["changepassword", EMAIL], "/login/reset")
        choose_password(app, SECOND_PASSWORD)
        app.wait_for_routes("/home")

    with world.home, Window(tmp_path / "app", service.url) as app:
        app.wait_for_routes("/home")
        app.click("menu")
        app.click("resetPassword")
        app.click("CustomConfirmDialog/confirm")
        app.wait_for_routes("/home", "MenuScreen", "/login/reset/code")
        assert app.shows("locked")
        assert not app.shows("code")
