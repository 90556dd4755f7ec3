"""Registration and password reset as a user goes through them, against the development service."""

import time

from harness.app import Window

EMAIL = "new.user@example.org"
FIRST_PASSWORD, SECOND_PASSWORD = "first-secret", "second-secret"


WRONG_CODE = "The verification code is incorrect."
RESEND_SECONDS = 121


def wrong_code(code):
    return "".join(str((int(digit) + 1) % 10) for digit in code)


def wait_until_resendable(app):
    """The link reads "Resend " both before the count-down's first tick and after its last."""
    deadline = time.monotonic() + RESEND_SECONDS + 10
    app.wait_for_text("resend", f"Resend ({RESEND_SECONDS - 1})")
    while app.text("resend") != "Resend ":
        assert time.monotonic() < deadline, app.text("resend")
        time.sleep(1)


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
        # A wrong code, mended at once: what is typed while its toast shows must not be lost.
        app.type("code", wrong_code(codes["regist", EMAIL]))
        app.wait_for_text("codeHeaderErrorText", WRONG_CODE)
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
        # Once the count-down has run out, a resend replaces the code, and only the new one counts.
        first = codes["changepassword", EMAIL]
        wait_until_resendable(app)
        app.click("resend")
        app.wait_for_text("resend", "Resend (120)")
        assert codes["changepassword", EMAIL] != first
        app.type("code", first)
        app.wait_for_text("codeError", WRONG_CODE)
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
