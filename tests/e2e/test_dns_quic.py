"""kdig asks a core's DNS outbound, whose DNS client asks a DNS-over-QUIC server written for the tests."""

import shutil
import socket
import struct
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import pytest
from harness import HOST, certificates, free_port
from harness.processes import RUNNER
from test_dns import dns_core, dnsmasq, kdig, query  # noqa: F401 (a fixture)

PEER = Path.home() / ".cache/tarvikvpn/quic-peer"
ADDRESS = "10.0.5.5"


@pytest.fixture
def doq_server(peer, tmp_path, certificate):
    """Starts a server in a mode and gives it with its port."""
    if not (PEER / "node_modules").is_dir():
        pytest.fail("the QUIC test peer is missing: run scripts/setup")
    # The script finds its library beside it.
    shutil.copy(Path(__file__).with_name("doq_server.mjs"), tmp_path)
    (tmp_path / "node_modules").symlink_to(PEER / "node_modules")

    def start(*mode, host=HOST, cert=certificate):
        port = free_port()
        server = peer(["node", str(tmp_path / "doq_server.mjs"), host, str(port), str(cert.cert), str(cert.key),
                       ADDRESS, *mode])
        server.wait_for_log("listening")
        return server, port

    return start


def test_kdig_gets_answers_over_quic(corehost, trusting, dnsmasq, doq_server):
    server, server_port = doq_server()
    port, core = dns_core(corehost, [f"quic+local://{HOST}:{server_port}"], dnsmasq, trusting)
    # Queries that find no connection share one dial; the later ones go over the same connection.
    with ThreadPoolExecutor() as pool:
        assert list(pool.map(lambda name: kdig(port, name), ("a.test", "b.test"))) == [("NOERROR", [ADDRESS])] * 2
    assert kdig(port, "c.test") == ("NOERROR", [ADDRESS])
    assert server.log().count("connection") == 1
    # The name server ends with its core, and tells the server so. Under Wine a core is ended, never stopped.
    if not RUNNER:
        core.stop()
        server.wait_for_log("Peer closed with application code 0")


def test_queries_that_find_no_connection_share_one_dial(corehost, trusting, dnsmasq, doq_server):
    server, server_port = doq_server()
    port, _ = dns_core(corehost, [f"quic+local://{HOST}:{server_port}"], dnsmasq, trusting)
    # From a socket each, so that the core takes them up side by side; all are sent well within a handshake.
    clients = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(8)]
    for number, client in enumerate(clients):
        client.settimeout(10)
        client.sendto(query(f"n{number}.test", 1, number), (HOST, port))
    answers = {}
    for client in clients:
        with client:
            answer = client.recv(512)
        answers[struct.unpack("!H", answer[:2])[0]] = socket.inet_ntoa(answer[-4:])
    assert answers == {number: ADDRESS for number in range(len(clients))}
    assert server.log().count("connection") == 1


def test_a_connection_that_the_server_closed_is_opened_again(corehost, trusting, dnsmasq, doq_server):
    server, server_port = doq_server("close")
    port, _ = dns_core(corehost, [f"quic+local://{HOST}:{server_port}"], dnsmasq, trusting)
    assert kdig(port, "a.test") == ("NOERROR", [ADDRESS])
    time.sleep(1)
    assert kdig(port, "b.test") == ("NOERROR", [ADDRESS])
    assert server.log().count("connection") == 2


def test_a_dial_to_a_server_that_is_gone_holds_up_no_cached_answer(corehost, trusting, dnsmasq, doq_server):
    server, server_port = doq_server("close")
    port, _ = dns_core(corehost, [f"quic+local://{HOST}:{server_port}"], dnsmasq, trusting)
    assert kdig(port, "a.test") == ("NOERROR", [ADDRESS])
    server.stop()
    time.sleep(1)
    with ThreadPoolExecutor() as pool:
        # This one finds the connection closed and dials a server that no longer answers.
        dialling = pool.submit(kdig, port, "b.test")
        time.sleep(0.5)
        started = time.monotonic()
        assert kdig(port, "a.test") == ("NOERROR", [ADDRESS])
        assert time.monotonic() - started < 1
        assert dialling.result()[1] == []


def test_a_server_given_by_ipv6_address_is_checked_against_it(corehost, tmp_path, dnsmasq, doq_server, cleanup):
    own = certificates.issue(tmp_path, ["::1"])
    _, server_port = doq_server(host="::1", cert=own)
    port, _ = dns_core(corehost, [f"quic+local://[::1]:{server_port}"], dnsmasq, cleanup.enter_context(certificates.trusted(own.authority)))
    assert kdig(port, "a.test") == ("NOERROR", [ADDRESS])


@pytest.mark.parametrize(
    "mode, failure",
    [
        ("short", "failed to handle response > unexpected EOF"),
        ("zero", "failed to handle response"),
        ("huge", "failed to read response length > app/dns: out of bound: 9000"),
        ("one", "failed to parse response length"),
    ],
)
def test_a_broken_frame_is_no_answer_and_is_not_stored(corehost, trusting, dnsmasq, doq_server, mode, failure):
    _, server_port = doq_server(mode)
    port, core = dns_core(corehost, [f"quic+local://{HOST}:{server_port}"], dnsmasq, trusting)
    assert kdig(port, "a.test")[1] == []
    core.wait_for_log(failure)
    # Asked again, the server is asked again: nothing was stored.
    assert kdig(port, "a.test")[1] == []
    assert core.log().count(" querying: a.test.") == 2


def test_a_server_whose_certificate_is_not_trusted_is_not_asked(corehost, dnsmasq, doq_server):
    _, server_port = doq_server()
    port, core = dns_core(corehost, [f"quic+local://{HOST}:{server_port}"], dnsmasq)
    assert kdig(port, "a.test")[1] == []
    core.wait_for_log("failed to open quic connection")
