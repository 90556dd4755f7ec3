"""Certificates made by the openssl program."""

import contextlib
import ipaddress
import subprocess
from dataclasses import dataclass
from pathlib import Path

from .processes import RUNNER, our_program


@dataclass
class Certificate:
    """The PEM files of a server's certificate, of its key, and of the authority that signed it."""

    cert: Path
    key: Path
    authority: Path

    def server_settings(self, **more):
        """The "tlsSettings" of an inbound that presents it."""
        return {"certificates": [{"certificate": _lines(self.cert), "key": _lines(self.key)}], **more}

    def client_settings(self, **more):
        """The "tlsSettings" of an outbound that trusts its authority."""
        return {"certificates": [{"usage": "verify", "certificate": _lines(self.authority)}], **more}


def issue(folder, names):
    def make(stem, *options):
        command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2".split()
        files = ["-subj", f"/CN={stem}", "-keyout", f"{stem}.key", "-out", f"{stem}.pem"]
        subprocess.run([*command, *files, *options], cwd=folder, check=True, capture_output=True)

    make("authority")
    make(
        "server",
        *("-CA", "authority.pem", "-CAkey", "authority.key"),
        *("-addext", "basicConstraints=CA:FALSE"),
        *("-addext", "subjectAltName=" + ",".join(map(_alternative_name, names))),
    )
    return Certificate(folder / "server.pem", folder / "server.key", folder / "authority.pem")


@contextlib.contextmanager
def trusted(authority):
    """Makes our programs trust an authority while it lasts, and gives what their environment needs for it. A
    Windows program reads no SSL_CERT_FILE: under Wine the authority goes into the ROOT store, as a user's would."""
    if not RUNNER:
        yield {"SSL_CERT_FILE": str(authority)}
        return
    subprocess.run([*our_program("wine_roots"), "add", authority], check=True, capture_output=True)
    try:
        yield {}
    finally:
        subprocess.run([*our_program("wine_roots"), "remove", authority], check=True, capture_output=True)


def _alternative_name(name):
    try:
        return f"IP:{ipaddress.ip_address(name)}"
    except ValueError:
        return f"DNS:{name}"


def _lines(path):
    return path.read_text().splitlines()
