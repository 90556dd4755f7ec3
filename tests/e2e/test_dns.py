"""kdig asks a core's DNS outbound, whose DNS client asks real servers: dnsmasq over UDP and TCP, unbound over
HTTPS. A server that answers falsely or brokenly is not believed."""

import contextlib
import functools
import http.server
import re
import socket
import ssl
import struct
import subprocess
import threading

import pytest
from harness import HOST, free_port, namespaces, processes
from harness.configs import DIRECT, core, inbound
from harness.processes import curl

NAMES = {"a.test": "10.0.0.1", "b.test": "10.0.0.2", "c.test": "10.0.0.3", "site.test": "127.0.0.1"}


def kdig(port, name, kind="A", *options, ttls=False):
    """The answer's status and its records' data, or their TTLs."""
    command = ["kdig", f"@{HOST}", "-p", str(port), name, kind, "+time=6", "+retry=0", "+noall", "+header", "+answer"]
    output = subprocess.run(command + list(options), capture_output=True, text=True, timeout=20).stdout
    status = re.search(r"status: (\w+)", output)
    records = [line.split()[1 if ttls else -1] for line in output.splitlines() if line and not line.startswith(";")]
    return status[1] if status else output, records


def dns_core(corehost, servers, target_port, env=None, inbounds=(), direct=DIRECT, non_ip="skip", rules=(), **dns):
    """A core whose DNS outbound answers what comes to `port`; other queries go to `target_port`."""
    port = free_port()
    forward = inbound("dokodemo-door", port, {"address": HOST, "port": target_port, "network": "tcp,udp"}, tag="in")
    config = core(
        forward,
        direct,
        {"protocol": "dns", "tag": "dns-out", "settings": {"nonIPQuery": non_ip}},
        dns={"servers": servers, **dns},
        routing={"rules": [{"type": "field", "inboundTag": ["in"], "outboundTag": "dns-out"}, *rules]},
    )
    config["inbounds"] += inbounds
    return port, corehost(config, env)


def dnsmasq_command(port, *records):
    """dnsmasq on loopback at `port`, for which only the names of the records exist under test."""
    return ["dnsmasq", "-d", "-k", "-C", "/dev/null", "--no-resolv", "--no-hosts", "-u", "root", "--pid-file=",
            f"--listen-address={HOST}", "--bind-interfaces", "-p", str(port), "--log-queries", "--local=/test/",
            *records]


@pytest.fixture
def dnsmasq(peer):
    port = free_port()
    records = [f"--host-record={name},{ip}" for name, ip in NAMES.items()]
    peer(dnsmasq_command(port, "--txt-record=t.test,hello", *records), port=port)
    return port


@pytest.fixture
def unbound(peer, tmp_path, certificate):
    """Answers with addresses of its own, 10.0.1.x for 10.0.0.x."""
    port = free_port()
    data = "".join(f'  local-data: "{name}. 60 IN A {ip.replace(".0.0.", ".0.1.")}"\n' for name, ip in NAMES.items())
    (tmp_path / "unbound.conf").write_text(
        "server:\n"
        f"  interface: {HOST}@{port}\n  https-port: {port}\n  http-endpoint: /dns-query\n"
        f"  tls-service-key: {certificate.key}\n  tls-service-pem: {certificate.cert}\n"
        f"  do-daemonize: no\n  use-syslog: no\n  logfile: \"\"\n  username: \"\"\n  chroot: \"\"\n"
        f"  directory: {tmp_path}\n  pidfile: \"\"\n  access-control: 127.0.0.0/8 allow\n"
        "  module-config: iterator\n  local-zone: test. static\n" + data
    )
    peer(["unbound", "-d", "-c", str(tmp_path / "unbound.conf")], port=port)
    return port


@pytest.mark.parametrize("scheme", ["", "tcp://", "tcp+local://"])
@pytest.mark.parametrize("over", ["+notcp", "+tcp"])
def test_kdig_gets_answers_from_dnsmasq(corehost, dnsmasq, scheme, over):
    server = {"address": f"{scheme}{HOST}:{dnsmasq}" if scheme else HOST, "port": dnsmasq}
    port, _ = dns_core(corehost, [server], dnsmasq)
    assert kdig(port, "a.test", "A", over) == ("NOERROR", ["10.0.0.1"])
    # No address of the family, a name that does not exist, and a question that is not for an address.
    assert kdig(port, "a.test", "AAAA", over) == ("NOERROR", [])
    assert kdig(port, "nothing.test", "A", over)[0] == "NXDOMAIN"
    assert kdig(port, "t.test", "TXT", over) == ("NOERROR", ['"hello"'])


@pytest.fixture
def system_resolver(peer, corehost, tmp_path, cleanup):
    """A network of its own whose system resolver asks a dnsmasq that knows v4.test by its IPv4 address alone
    and bare.test by a text record alone. Gives the network, and `corehost` for cores that see that resolver."""
    if processes.RUNNER or not namespaces.available():
        pytest.skip("needs a native build and the right to make namespaces")
    network = cleanup.enter_context(contextlib.closing(namespaces.Namespace()))
    files = {"resolv.conf": "nameserver 127.0.0.1\noptions attempts:1 timeout:2\n",
             "hosts": "127.0.0.1 localhost\n", "nsswitch.conf": "hosts: files dns\n"}
    for name, text in files.items():
        (tmp_path / name).write_text(text)
    # The files replace the system's in the core's own mount namespace only.
    mounts = " && ".join(f"mount --bind {tmp_path / name} /etc/{name}" for name in files)
    with network:
        peer(dnsmasq_command(53, "--host-record=v4.test,10.0.0.1", "--txt-record=bare.test,here"), port=53)
    wrap = ["unshare", "--mount", "sh", "-c", f'{mounts} && exec "$@"', "sh"]
    return network, functools.partial(corehost, wrap=wrap)


def test_the_local_server_tells_a_name_without_an_address_from_one_that_does_not_exist(peer, system_resolver):
    network, corehost = system_resolver
    other = free_port()
    with network:
        records = [f"--host-record={name}" for name in ("v4.test,fd00::4", "bare.test,10.0.0.9", "gone.test,10.0.0.8")]
        fallback = peer(dnsmasq_command(other, *records), port=other)
        port, core = dns_core(corehost, ["localhost", {"address": HOST, "port": other}], other)
        assert kdig(port, "v4.test") == ("NOERROR", ["10.0.0.1"])
        # The system's resolver says "no data": the name is there without an address of the family, or
        # without any, so the next server is asked.
        assert kdig(port, "v4.test", "AAAA") == ("NOERROR", ["fd00::4"])
        assert kdig(port, "bare.test") == ("NOERROR", ["10.0.0.9"])
        # It says "no such name", and that is final.
        assert kdig(port, "gone.test", "A", "+time=1") == ("", [])
    core.wait_for_log("failed to lookup ip for domain gone.test at server localhost")
    assert "gone.test" not in fallback.log()


def query(name, kind, query_id):
    labels = b"".join(bytes([len(label)]) + label.encode() for label in name.split("."))
    return struct.pack("!HHHHHH", query_id, 0x0100, 1, 0, 0, 0) + labels + b"\0" + struct.pack("!HH", kind, 1)


def test_the_clients_own_queries_pass_the_outbound_unchanged(corehost, dnsmasq):
    own = {"type": "field", "inboundTag": ["dns-internal"], "outboundTag": "dns-out"}
    port, host = dns_core(corehost, [{"address": HOST, "port": dnsmasq}], dnsmasq, rules=[own], tag="dns-internal")
    assert kdig(port, "a.test") == ("NOERROR", ["10.0.0.1"])
    assert f"DNS accepted udp:{HOST}:{dnsmasq} [dns-out]" in host.log()


def test_queries_in_one_segment_are_each_answered_and_others_dropped(corehost, dnsmasq):
    port, _ = dns_core(corehost, [{"address": HOST, "port": dnsmasq}], dnsmasq, non_ip="drop")
    with socket.create_connection((HOST, port), timeout=10) as stream:
        messages = [query("a.test", 1, 1), query("b.test", 1, 2)]
        stream.sendall(b"".join(struct.pack("!H", len(message)) + message for message in messages))
        answers = {}
        for _ in messages:
            length = struct.unpack("!H", stream.recv(2, socket.MSG_WAITALL))[0]
            answer = stream.recv(length, socket.MSG_WAITALL)
            answers[struct.unpack("!H", answer[:2])[0]] = socket.inet_ntoa(answer[-4:])
        assert answers == {1: "10.0.0.1", 2: "10.0.0.2"}
    # With "drop", nothing answers a question that is not for an address, nor one of type HTTPS ever.
    for kind in ("TXT", "TYPE65"):
        assert kdig(port, "t.test", kind, "+time=1") == ("", [])


@pytest.mark.parametrize("scheme", ["https", "https+local"])
def test_kdig_gets_answers_from_unbound_over_https(corehost, unbound, trusting, dnsmasq, scheme):
    env = trusting
    port, _ = dns_core(corehost, [f"{scheme}://localhost:{unbound}/dns-query"], dnsmasq, env)
    assert kdig(port, "b.test") == ("NOERROR", ["10.0.1.2"])
    assert kdig(port, "b.test", "A", "+tcp") == ("NOERROR", ["10.0.1.2"])


def reply(query, last_byte=None, flags=b"\x81\x80"):
    """The reply to the one question of `query`: the address 10.0.0.`last_byte`, or no answer."""
    question = query[12 : query.index(0, 12) + 5]
    if last_byte is None:
        return query[:2] + flags + b"\x00\x01\x00\x00\x00\x00\x00\x00" + question
    answer = b"\xc0\x0c\x00\x01\x00\x01\x00\x00\x00\x3c\x00\x04\x0a\x00\x00" + bytes([last_byte])
    return query[:2] + flags + b"\x00\x01\x00\x01\x00\x00\x00\x00" + question + answer


class DoHOverHTTP1(http.server.BaseHTTPRequestHandler):
    """Answers every A question with 10.0.0.8, and speaks no HTTP/2. It notes the connections it was asked on."""

    protocol_version = "HTTP/1.1"
    connections = set()

    def do_POST(self):
        self.connections.add(self.client_address)
        query = self.rfile.read(int(self.headers["Content-Length"]))
        body = reply(query, 8)
        assert self.headers["Content-Type"] == "application/dns-message"
        self.send_response(200)
        self.send_header("Content-Type", "application/dns-message")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


def test_a_server_without_http2_is_asked_over_http1_on_kept_connections(corehost, certificate, trusting, dnsmasq, cleanup):
    server = http.server.ThreadingHTTPServer((HOST, 0), DoHOverHTTP1)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate.cert, certificate.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    cleanup.callback(server.shutdown)
    env = trusting
    port, _ = dns_core(corehost, [f"https+local://localhost:{server.server_port}/dns-query"], dnsmasq, env)
    assert kdig(port, "a.test") == ("NOERROR", ["10.0.0.8"])
    first = set(DoHOverHTTP1.connections)
    assert kdig(port, "b.test") == ("NOERROR", ["10.0.0.8"])
    assert DoHOverHTTP1.connections == first, "the next query takes a connection that is kept"


def test_rules_expected_addresses_and_hosts_choose_the_answer(corehost, unbound, trusting, dnsmasq):
    servers = [
        {"address": HOST, "port": dnsmasq, "domains": ["full:a.test"]},
        {"address": f"https+local://localhost:{unbound}/dns-query", "domains": ["domain:test"], "skipFallback": True},
        # Asked first for c.test, which none of its addresses may be.
        {"address": HOST, "port": dnsmasq, "domains": ["full:c.test"], "expectIps": ["10.9.0.0/16"]},
    ]
    hosts = {"h.test": "10.7.7.7", "alias.test": "a.test"}
    env = trusting
    port, host = dns_core(corehost, servers, dnsmasq, env, hosts=hosts)
    # The exact rule before the suffix; the suffix alone; then the hosts.
    assert kdig(port, "a.test") == ("NOERROR", ["10.0.0.1"])
    assert kdig(port, "b.test") == ("NOERROR", ["10.0.1.2"])
    assert kdig(port, "h.test") == ("NOERROR", ["10.7.7.7"])
    assert kdig(port, "alias.test") == ("NOERROR", ["10.0.0.1"])
    # Refused for its addresses, and answered by the server whose rule matches next.
    assert kdig(port, "c.test") == ("NOERROR", ["10.0.1.3"])
    assert "expectIPs not match" in host.log()


class LyingServer:
    """Answers each A query with a forgery, a cut message or a looping name first, and then truly."""

    def __init__(self, falsehood):
        self.socket = socket.socket(type=socket.SOCK_DGRAM)
        self.socket.bind((HOST, 0))
        self.impostor = socket.socket(type=socket.SOCK_DGRAM)
        self.impostor.bind((HOST, 0))
        self.port = self.socket.getsockname()[1]
        self.falsehood = falsehood
        self.asked = 0
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            query, peer = self.socket.recvfrom(512)
            self.asked += 1
            question = query[12:]
            kind = struct.unpack("!H", question[question.index(0) + 1 :][:2])[0]
            header = query[:2] + b"\x81\x80\x00\x01" + (b"\x00\x01" if kind == 1 else b"\x00\x00") + b"\x00\x00\x00\x00"
            truth = header + question + (b"\xc0\x0c\x00\x01\x00\x01\x00\x00\x00\x3c\x00\x04\x0a\x00\x00\x09" if kind == 1 else b"")
            if kind == 1:
                lie = {
                    "forged": truth[:-1] + b"\x66",
                    "sender": truth[:-1] + b"\x66",
                    "cut": truth[:-2],
                    "looping": truth[: len(header + question)] + b"\xc0" + bytes([len(header + question)]) + truth[-14:],
                }[self.falsehood]
                if self.falsehood == "forged":
                    # Another question, under the right id.
                    lie = header + question.replace(b"\x01a", b"\x01z") + truth[len(header + question) :]
                (self.impostor if self.falsehood == "sender" else self.socket).sendto(lie, peer)
            self.socket.sendto(truth, peer)


class TruncatingServer:
    """Answers each A query over UDP with the truncation flag and no answer, and over TCP, on the same port, with
    10.0.0.7."""

    def __init__(self):
        self.stream = socket.create_server((HOST, 0))
        self.port = self.stream.getsockname()[1]
        self.datagrams = socket.socket(type=socket.SOCK_DGRAM)
        self.datagrams.bind((HOST, self.port))
        self.asked_over_tcp = 0
        threading.Thread(target=self._serve_udp, daemon=True).start()
        threading.Thread(target=self._serve_tcp, daemon=True).start()

    def _serve_udp(self):
        while True:
            query, peer = self.datagrams.recvfrom(512)
            # The flags say that the answer was cut short.
            self.datagrams.sendto(reply(query, flags=b"\x83\x80"), peer)

    def _serve_tcp(self):
        while True:
            conn, _ = self.stream.accept()
            with conn:
                length = struct.unpack("!H", conn.recv(2, socket.MSG_WAITALL))[0]
                query = conn.recv(length, socket.MSG_WAITALL)
                self.asked_over_tcp += 1
                answer = reply(query, 7)
                conn.sendall(struct.pack("!H", len(answer)) + answer)


def test_a_truncated_answer_is_asked_for_again_over_tcp(corehost, dnsmasq):
    server = TruncatingServer()
    port, _ = dns_core(corehost, [{"address": HOST, "port": server.port}], dnsmasq)
    assert kdig(port, "a.test") == ("NOERROR", ["10.0.0.7"])
    assert server.asked_over_tcp == 1


@pytest.mark.parametrize(
    "falsehood, complaint",
    [("forged", "fail to parse responded DNS udp"), ("cut", "fail to parse responded DNS udp"),
     ("looping", "fail to parse responded DNS udp"), ("sender", "dropped an answer from udp:127.0.0.1:")],
)
def test_a_false_answer_is_dropped_and_the_true_one_taken(corehost, dnsmasq, falsehood, complaint):
    liar = LyingServer(falsehood)
    port, host = dns_core(corehost, [{"address": HOST, "port": liar.port}], dnsmasq)
    assert kdig(port, "a.test") == ("NOERROR", ["10.0.0.9"])
    # From the cache, which the false answer never reached.
    assert kdig(port, "a.test") == ("NOERROR", ["10.0.0.9"])
    assert liar.asked == 1
    assert complaint in host.log()


def test_a_fake_address_leads_to_its_name(corehost, dnsmasq, http_server):
    socks_port = free_port()
    sniffing = {"enabled": True, "destOverride": ["fakedns"]}
    socks_in = inbound("socks", socks_port, {"udp": True}, sniffing=sniffing)
    # The direct outbound has its names resolved by the core's DNS client.
    direct = DIRECT | {"settings": {"domainStrategy": "UseIPv4"}}
    servers = ["fakedns", {"address": HOST, "port": dnsmasq}]
    port, _ = dns_core(corehost, servers, dnsmasq, inbounds=[socks_in], direct=direct)
    status, (fake,) = kdig(port, "site.test")
    assert status == "NOERROR" and fake.startswith("198.1")
    assert kdig(port, "site.test") == ("NOERROR", [fake])
    assert kdig(port, "site.test", ttls=True)[1] == ["1"]
    # The name behind the address is resolved for real, past fake DNS.
    assert curl("--socks5", f"{HOST}:{socks_port}", f"http://{fake}:{http_server}/") == b"hello"


@pytest.mark.parametrize(
    "first, second, switches, expected",
    [
        # A server that never serves as a fallback is skipped, unless no other is left.
        ({"skipFallback": True}, {}, {}, {"a.test": "10.0.1.1"}),
        ({"skipFallback": True}, {"skipFallback": True}, {}, {"a.test": "10.0.0.1"}),
        # Without fallbacks only the matching servers are asked, and the first when none matches.
        ({}, {"domains": ["full:b.test"]}, {"disableFallback": True}, {"a.test": "10.0.0.1", "b.test": "10.0.1.2"}),
        # A match whose answer is refused for its addresses ends the look-up, or goes on to the fallbacks; a
        # name that matches no rule always has them.
        ({"domains": ["full:a.test"], "expectIps": ["10.9.0.0/16"]}, {}, {"disableFallbackIfMatch": True},
         {"a.test": None, "b.test": "10.0.1.2"}),
        ({"domains": ["full:a.test"], "expectIps": ["10.9.0.0/16"]}, {}, {}, {"a.test": "10.0.1.1"}),
    ],
)
def test_the_fallback_switches_choose_the_servers(corehost, dnsmasq, unbound, trusting, first, second, switches,
                                                   expected):
    servers = [{"address": HOST, "port": dnsmasq, **first},
               {"address": f"https+local://localhost:{unbound}/dns-query", **second}]
    env = trusting
    port, _ = dns_core(corehost, servers, dnsmasq, env, **switches)
    for name, address in expected.items():
        assert kdig(port, name, "A", "+time=2") == (("NOERROR", [address]) if address else ("", []))
