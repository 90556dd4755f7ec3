"""kdig asks a core's DNS outbound, whose DNS client asks a DNS-over-QUIC server written for the tests."""

import shutil
from pathlib import Path

import pytest
from harness import HOST, free_port
from test_dns import dns_core, dnsmasq, kdig  # noqa: F401 (a fixture)

PEER = Path.home() / ".cache/tarvikvpn/quic-peer"
ADDRESS = "10.0.5.5"


@pytest.fixture
def doq_server(peer, tmp_path, certificate):
    """Starts a server in a mode and gives its port."""
    if not (PEER / "node_modules").is_dir():
        pytest.fail("the QUIC test peer is missing: run scripts/setup")
    # The script finds its library beside it.
    shutil.copy(Path(__file__).with_name("doq_server.mjs"), tmp_path)
    (tmp_path / "node_modules").symlink_to(PEER / "node_modules")

    def start(*mode):
        port = free_port()
        server = peer(["node", str(tmp_path / "doq_server.mjs"), HOST, str(port), str(certificate.cert),
                       str(certificate.key), ADDRESS, *mode])
        server.wait_for_log("listening")
        return port

    return start


def test_kdig_gets_answers_over_quic(corehost, certificate, dnsmasq, doq_server):
    env = {"SSL_CERT_FILE": str(certificate.authority)}
    port, _ = dns_core(corehost, [f"quic+local://{HOST}:{doq_server()}"], dnsmasq, env)
    # The second name goes over the connection that the first one opened.
    for name in ("a.test", "b.test"):
        assert kdig(port, name) == ("NOERROR", [ADDRESS])


def test_a_reply_cut_short_is_no_answer(corehost, certificate, dnsmasq, doq_server):
    env = {"SSL_CERT_FILE": str(certificate.authority)}
    port, core = dns_core(corehost, [f"quic+local://{HOST}:{doq_server('short')}"], dnsmasq, env)
    assert kdig(port, "a.test")[1] == []
    core.wait_for_log("failed to handle response")


def test_a_server_whose_certificate_is_not_trusted_is_not_asked(corehost, dnsmasq, doq_server):
    port, core = dns_core(corehost, [f"quic+local://{HOST}:{doq_server()}"], dnsmasq)
    assert kdig(port, "a.test")[1] == []
    core.wait_for_log("failed to open quic connection")
