"""The duvu tool program: its keys against OpenSSL and wg, its certificates, its calls to a running core, and
the status of its failures."""

import base64
import json
import os
import socket
import subprocess

import pytest
from harness import assert_echoes, eventually, free_port, socks
from harness.configs import BLOCK, DIRECT, core, forwarding_inbound, socks_inbound
from harness.processes import our_program


def duvu(*arguments, cwd=None, umask=-1):
    command = our_program("duvu") + list(arguments)
    return subprocess.run(command, capture_output=True, text=True, cwd=cwd, timeout=30, umask=umask)


def key_pair(output):
    lines = dict(line.split(": ", 1) for line in output.strip().splitlines())
    return lines["Private key"], lines["Public key"]


def openssl_public(private_key, tmp_path):
    # PKCS#8 of an X25519 key is a fixed prefix and the 32 bytes.
    der = bytes.fromhex("302e020100300506032b656e04220420") + private_key
    (tmp_path / "key.der").write_bytes(der)
    out = subprocess.run(
        ["openssl", "pkey", "-inform", "DER", "-in", tmp_path / "key.der", "-pubout", "-outform", "DER"],
        capture_output=True,
        check=True,
    ).stdout
    return out[-32:]


@pytest.mark.parametrize("encoding", ["raw-url", "standard"])
def test_x25519_agrees_with_openssl(tmp_path, encoding):
    arguments, decode = ["x25519"], lambda text: base64.urlsafe_b64decode(text + "=")
    if encoding == "standard":
        arguments, decode = ["x25519", "--std-encoding"], base64.b64decode
    for _ in range(3):
        result = duvu(*arguments)
        assert result.returncode == 0, result.stderr
        private_text, public_text = key_pair(result.stdout)
        assert len(private_text) == (43 if encoding == "raw-url" else 44)
        private_key = decode(private_text)
        assert decode(public_text) == openssl_public(private_key, tmp_path)
        # Given back, the same key gives the same pair.
        assert key_pair(duvu(*arguments, "-i", private_text).stdout) == (private_text, public_text)


def test_wg_agrees_with_wg_pubkey():
    private_text, public_text = key_pair(duvu("wg").stdout)
    assert len(private_text) == 44 and private_text.endswith("=")
    wg = subprocess.run(["wg", "pubkey"], input=private_text + "\n", capture_output=True, text=True, check=True)
    assert wg.stdout.strip() == public_text
    # A key from wg itself, unclamped as it is made, gives wg's public key.
    theirs = subprocess.run(["wg", "genkey"], capture_output=True, text=True, check=True).stdout.strip()
    expected = subprocess.run(["wg", "pubkey"], input=theirs + "\n", capture_output=True, text=True).stdout.strip()
    assert key_pair(duvu("wg", "-i", theirs).stdout)[1] == expected


@pytest.mark.parametrize(
    "arguments, text",
    [
        (["x25519", "-i", base64.urlsafe_b64encode(bytes(31)).decode().rstrip("=")], "Invalid length of private key."),
        (["x25519", "-i", "not*base64"], None),
        (["wg", "-i", "AAAA"], "Invalid length of private key."),
        (["uuid", "-i", "x" * 31], "Input must be within 30 bytes."),
        (["tls", "certChainHash", "-cert", "missing.pem"], None),
        (["tls", "certChainHash", "--", "-stray"], "main/commands: flag provided but not defined: -stray"),
    ],
)
def test_failures_print_on_standard_output_and_exit_1(tmp_path, arguments, text):
    result = duvu(*arguments, cwd=tmp_path)
    assert result.returncode == 1
    assert result.stdout.strip()
    if text:
        assert result.stdout.strip() == text


def test_uuid():
    assert duvu("uuid", "-i", "x" * 30).returncode == 0
    # Name-based UUIDs are fixed by their name.
    assert duvu("uuid", "-i", "example").stdout == duvu("uuid", "-i", "example").stdout
    random_one = duvu("uuid").stdout.strip()
    assert len(random_one) == 36 and random_one[14] == "4"


def test_tls_cert_files(tmp_path):
    (tmp_path / "out_key.pem").write_text("old")
    os.chmod(tmp_path / "out_key.pem", 0o644)
    arguments = ["tls", "cert", "-domain=a.example", "--domain", "b.example", "-json=false", "-file=out"]
    result = duvu(*arguments, cwd=tmp_path, umask=0o002)
    assert result.returncode == 0 and result.stdout == ""
    # The mask alone limits the certificate; the key stays the owner's.
    assert os.stat(tmp_path / "out_cert.pem").st_mode & 0o777 == 0o664
    assert os.stat(tmp_path / "out_key.pem").st_mode & 0o777 == 0o600
    text = subprocess.run(
        ["openssl", "x509", "-noout", "-text", "-in", tmp_path / "out_cert.pem"], capture_output=True, text=True
    ).stdout
    assert "DNS:a.example, DNS:b.example" in text and "O = Duvu" in text
    # The key in the file is the certificate's.
    key_public = subprocess.run(["openssl", "pkey", "-in", tmp_path / "out_key.pem", "-pubout"], capture_output=True)
    cert_public = subprocess.run(["openssl", "x509", "-in", tmp_path / "out_cert.pem", "-noout", "-pubkey"], capture_output=True)
    assert key_public.stdout and key_public.stdout == cert_public.stdout

    hashed = duvu("tls", "certChainHash", "-cert", "out_cert.pem", cwd=tmp_path)
    assert hashed.returncode == 0 and len(base64.b64decode(hashed.stdout.strip())) == 32


def test_tls_cert_prints_json_and_nothing_else():
    printed = json.loads(duvu("tls", "cert", "-ca", "-expire=240h").stdout)
    assert printed["certificate"][0] == "-----BEGIN CERTIFICATE-----" and printed["key"][-1].startswith("-----END")
    quiet = duvu("tls", "cert", "-json=false")
    assert quiet.returncode == 0 and quiet.stdout == ""
    assert duvu("tls", "cert", "-domain=").returncode == 1


def test_dispatcher():
    assert "Generate key pair for wireguard key exchange" in duvu("help").stdout
    assert "duvu tls cert" in duvu("help", "tls", "cert").stdout
    assert "\n  -domain\n    \tDomain name for the certificate\n" in duvu("help", "tls", "cert").stdout
    assert "\n  -cert\n    \tThe file path of the certificates chain\n" in duvu("tls", "certChainHash", "-h").stdout
    assert "provides tools for TLS" in duvu("tls", "-h").stdout
    # Every command, whether it parses its flags itself or not, shows its own help.
    for path in ["api", "api stats", "api bo", "api adi", "tls ping", "uuid", "wg"]:
        for asking in ["-h", "-help", "--help"]:
            shown = duvu(*path.split(), asking)
            assert shown.returncode == 0 and shown.stderr == "", (path, asking, shown.stderr)
            assert shown.stdout.startswith(f"usage: duvu {path}"), (path, asking)
    assert duvu("nosuch").returncode == 2
    assert "flag provided but not defined" in duvu("x25519", "-nosuch").stderr


@pytest.fixture
def managed(corehost):
    """A core with its management server behind the inbound tagged api, and a SOCKS inbound for traffic."""
    api_port, entry = free_port(), free_port()
    config = core(
        forwarding_inbound(api_port, 1, tag="api"),
        DIRECT,
        BLOCK,
        api={"tag": "api", "services": ["StatsService", "LoggerService", "RoutingService", "HandlerService"]},
        stats={},
        policy={"system": {"statsOutboundUplink": True, "statsOutboundDownlink": True}},
        routing={
            "rules": [{"inboundTag": ["api"], "outboundTag": "api"}],
            "balancers": [{"tag": "pool", "selector": ["direct", "block"]}],
        },
    )
    config["inbounds"].append(socks_inbound(entry, tag="socks"))
    host = corehost(config)
    host.server, host.entry = f"127.0.0.1:{api_port}", entry
    return host


def test_api_reads_and_resets_counters(managed, tcp_echo):
    with socks.connect(managed.entry, tcp_echo) as stream:
        assert_echoes(stream, 1000)
    name = "outbound>>>direct>>>traffic>>>uplink"

    def read(*flags):
        result = duvu("api", "stats", "-s", managed.server, "-name", name, *flags)
        assert result.returncode == 0, result.stderr
        # Four spaces a level.
        assert '\n    "stat": {\n        "name"' in result.stdout
        return int(json.loads(result.stdout)["stat"].get("value", 0))

    assert eventually(lambda: read() >= 1000)
    assert read("-reset") >= 1000
    assert read() == 0
    queried = json.loads(duvu("api", "statsquery", "--server=" + managed.server, "-pattern", "direct").stdout)
    assert {stat["name"] for stat in queried["stat"]} >= {name}
    system = duvu("api", "statssys", "-server", managed.server)
    # Every figure may be 0, as the heap's are under the sanitizers, and zero fields are left out.
    assert system.returncode == 0 and isinstance(json.loads(system.stdout), dict)
    assert duvu("api", "restartlogger", "-s", managed.server).returncode == 0
    # A host name is resolved, as an address is parsed.
    by_name = "localhost:" + managed.server.rsplit(":", 1)[1]
    assert duvu("api", "restartlogger", "-s", by_name).returncode == 0

    missing = duvu("api", "stats", "-s", managed.server, "-name", "no>>>such")
    assert missing.returncode == 1 and missing.stderr.startswith("failed to get stats: ")


def test_api_without_a_server():
    server = f"127.0.0.1:{free_port()}"
    result = duvu("api", "statssys", "-s", server, "-t", "1")
    assert result.returncode == 1 and result.stderr.strip() == f"failed to dial {server}"


def test_api_shows_and_overrides_a_balancer(managed):
    def info(*flags):
        result = duvu("api", "bi", *flags)
        assert result.returncode == 0, result.stderr
        return result.stdout

    # The tag is the first argument after the flags.
    table = info("-s", managed.server, "pool")
    # With no override set, its row is empty.
    assert table.startswith("  - Selecting Override:\n    1                 \n  - Selects:\n")
    rows = table.split("Selects:\n")[1].splitlines()
    assert sorted(row[8:].rstrip() for row in rows) == ["block", "direct"] and rows[0].startswith("    1   ")
    assert all(len(row) == 22 for row in rows)
    assert duvu("api", "bo", "-s", managed.server, "-b", "pool", "block").returncode == 0
    assert "  - Selecting Override:\n    1   block         \n" in info("-s", managed.server, "pool")
    shown = json.loads(info("-s", managed.server, "-json", "pool"))
    assert shown["balancer"]["override"]["target"] == "block"
    assert duvu("api", "bo", "-s", managed.server, "-b", "pool", "-r").returncode == 0
    assert info("-s", managed.server, "pool").startswith("  - Selecting Override:\n    1                 \n")

    for arguments, reason in [
        (["bo", "-s", managed.server, "block"], "balancer tag not specified"),
        (["bo", "-s", managed.server, "-b", "pool"], "target not specified"),
        (["bi", "-s", managed.server, "nosuch"], "failed to get health information: "),
        # Without an argument the tag asked for is the empty one, which no balancer has.
        (["bi", "-s", managed.server], "failed to get health information: "),
    ]:
        result = duvu("api", *arguments)
        assert result.returncode == 1 and result.stderr.startswith(reason), result.stderr


def test_api_adds_and_removes_handlers(managed, tcp_echo, tmp_path):
    port = free_port()
    (tmp_path / "in.json").write_text(json.dumps({"inbounds": [socks_inbound(port, tag="added")]}))
    (tmp_path / "out.json").write_text(json.dumps({"outbounds": [{"tag": "extra", "protocol": "freedom"}]}))
    added = duvu("api", "adi", "-s", managed.server, "in.json", cwd=tmp_path)
    assert added.returncode == 0 and added.stdout.startswith("adding: added\n"), added.stderr
    with socks.connect(port, tcp_echo) as stream:
        assert_echoes(stream, 100)
    assert duvu("api", "ado", "-s", managed.server, "out.json", cwd=tmp_path).returncode == 0

    # A source that does not load is a tag.
    removed = duvu("api", "rmi", "-s", managed.server, "in.json", "socks", cwd=tmp_path)
    assert removed.returncode == 0, removed.stderr
    assert removed.stdout.startswith("removing inbounds: [added socks]\nremoving: added\n")
    assert eventually(lambda: is_closed(port))
    assert duvu("api", "rmo", "-s", managed.server, "extra").returncode == 0
    again = duvu("api", "rmo", "-s", managed.server, "extra")
    assert again.returncode == 1 and again.stderr.startswith("failed to remove outbound: ")

    (tmp_path / "empty.json").write_text("{}")
    for arguments, reason in [
        (["adi", "-s", managed.server, "empty.json"], "no valid inbound found"),
        (["ado", "-s", managed.server, "missing.json"], "failed to load missing.json: "),
        (["adi", "-s", managed.server, "-nosuch"], "flag provided but not defined"),
    ]:
        result = duvu("api", *arguments, cwd=tmp_path)
        assert result.returncode == 1 and reason in result.stderr, result.stderr


def is_closed(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return False
    except OSError:
        return True


def test_tls_ping(programs, tmp_path):
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", 443))
        except OSError:
            pytest.skip("port 443 of loopback is taken")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "2",
         "-keyout", tmp_path / "k.pem", "-out", tmp_path / "c.pem", "-subj", "/CN=ping.test",
         "-addext", "subjectAltName=DNS:ping.test,DNS:www.ping.test"],
        capture_output=True, check=True,
    )
    programs.peer(
        ["openssl", "s_server", "-accept", "127.0.0.1:443", "-cert", tmp_path / "c.pem", "-key", tmp_path / "k.pem",
         "-quiet", "-alpn", "http/1.1"],
        port=443,
    )
    result = duvu("tls", "ping", "-ip", "127.0.0.1", "ping.test")
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[:6] == [
        "Tls ping:  ping.test", "Using IP:  127.0.0.1", "-------------------", "Pinging without SNI",
        "Handshake succeeded", "Allowed domains:  [ping.test www.ping.test]",
    ]
    # Its own certificate is trusted by nobody.
    assert lines[6:8] == ["-------------------", "Pinging with SNI"] and lines[8].startswith("handshake failure: ")
    assert lines[-1] == "Tls ping finished"

    for arguments, reason in [([], "domain not specified"), (["-ip", "a.b", "x"], "invalid IP: a.b")]:
        failed = duvu("tls", "ping", *arguments)
        assert failed.returncode == 1 and failed.stderr.strip() == reason
