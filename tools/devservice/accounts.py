"""The account API: guests, e-mail accounts and their verification codes, which are printed instead of mailed."""

import hashlib
import secrets
from dataclasses import dataclass, field

from .messages import failure, success

API = "/api/v1.0"
DEMO_EMAIL = "demo@tarvikvpn.example"
DEMO_PASSWORD = "tarvik-demo"

UNKNOWN_ACCOUNT = "2002", "This account does not exist."
SESSION_ENDED = "41007", "Your session has ended. Please sign in again."
ALREADY_REGISTERED = "51001", "This e-mail address is already registered."
WRONG_CODE = "51003", "The verification code is incorrect."
WRONG_PASSWORD = "51005", "The password is incorrect."


def digest(password):
    """The form in which the app sends a password."""
    return hashlib.md5(password.encode()).hexdigest()


@dataclass
class Account:
    username: str
    password_digest: str = ""
    role: str = "free"
    member_level: int = 0
    id: str = field(default_factory=lambda: secrets.token_hex(4))
    token: str = field(default_factory=lambda: secrets.token_hex(16))


class Accounts:
    """Knows the accounts `by_email`, the `sessions` by their authorization, and the `codes` by type and address."""

    def __init__(self, service):
        self._offer = service.offer
        self.by_email = {DEMO_EMAIL: Account(DEMO_EMAIL, digest(DEMO_PASSWORD), member_level=3)}
        self.sessions = {}
        self.codes = {}
        for path, handler in {
            "/guestLogin": self._guest_login,
            "/login": self._login,
            "/data": self._data,
            "/status": self._status,
            "/sendVerifyCode": self._send_code,
            "/checkVerifyCode": self._check_code,
            "/regist": self._register,
            "/changepassword": self._change_password,
        }.items():
            service.route("POST", API + path, lambda request, handler=handler: handler(request.json()))

    def _guest_login(self, body):
        return self._open_session(Account("", role="guest"), body)

    def _login(self, body):
        account = self.by_email.get(body["username"])
        if account is None:
            return failure(*UNKNOWN_ACCOUNT)
        if account.password_digest != body["password"]:
            return failure(*WRONG_PASSWORD)
        return self._open_session(account, body)

    def _data(self, body):
        if body["authorization"] not in self.sessions:
            return failure(*SESSION_ENDED)
        return self._account_picture(body["authorization"], body)

    def _status(self, body):
        return success({}) if body["authorization"] in self.sessions else failure(*SESSION_ENDED)

    def _send_code(self, body):
        purpose, email = body["type"], body["target"]
        if purpose == "regist" and email in self.by_email:
            return failure(*ALREADY_REGISTERED)
        if purpose == "changepassword" and email not in self.by_email:
            return failure(*UNKNOWN_ACCOUNT)
        code = self.codes[purpose, email] = f"{secrets.randbelow(10**6):06}"
        print(f"verification code for {email}: {code}", flush=True)
        return success({})

    def _check_code(self, body):
        valid = self.codes.get((body["type"], body["target"])) == body["verifyCode"]
        return success({}) if valid else failure(*WRONG_CODE)

    def _register(self, body):
        if not self._spend_code("regist", body):
            return failure(*WRONG_CODE)
        self.by_email[body["username"]] = Account(body["username"], body["password"])
        return success({})

    def _change_password(self, body):
        if not self._spend_code("changepassword", body):
            return failure(*WRONG_CODE)
        self.by_email[body["username"]].password_digest = body["password"]
        return success({})

    def _spend_code(self, purpose, body):
        key = purpose, body["username"]
        if self.codes.get(key) != body["verifyCode"]:
            return False
        del self.codes[key]
        return True

    def _open_session(self, account, body):
        authorization = secrets.token_hex(16)
        self.sessions[authorization] = account
        return self._account_picture(authorization, body)

    def _account_picture(self, authorization, body):
        account = self.sessions[authorization]
        return success({
            "deviceId": body["deviceId"] or secrets.token_hex(8),
            "userConfig": {
                "authorization": authorization,
                "accountId": account.id,
                "memberLevel": account.member_level,
                "token": account.token,
                "accountRole": account.role,
                "username": account.username,
                "registTime": "2024-01-01 12:00:00",
                "ipCountryCode": "ZZ",
            },
            "userData": [],
            **self._offer.sections(),
        })
