"""Fixtures for tests of real programs. What they start is stopped, and judged, when the test ends.

The plain helpers are in tools/harness: free ports, waiting, a SOCKS client, pieces of configurations.
"""

import contextlib
import types

import pytest

pytest.register_assert_rewrite("harness")

from harness import certificates, configs, free_port, namespaces, processes, protocols, servers
from harness.engine import Engine
from harness.programs import Programs
from tools.devservice import DevService, nodes


@pytest.fixture
def cleanup():
    with contextlib.ExitStack() as stack:
        yield stack


@pytest.fixture
def programs(tmp_path, cleanup):
    return cleanup.enter_context(Programs(tmp_path, print_logs=True))


@pytest.fixture
def corehost(programs):
    return programs.corehost


@pytest.fixture
def tunnel(corehost, certificate, tcp_server):
    """`tunnel(protocol)` runs a server core and a client core, and returns them with the client's SOCKS port.

    `tls` holds further TLS settings of both, or is None for plain TCP. A `tap` is put between the two
    cores. Other keywords go to `Protocol.outbound`.
    """

    def start(protocol, tls={}, tap=None, env=None, **outbound):
        entry, node = free_port(), free_port()
        serving = dialling = None
        if tls is not None:
            serving = protocols.tls(certificate.server_settings(**tls))
            dialling = protocols.tls(certificate.client_settings(**tls))
        server = corehost(configs.core(protocol.inbound(node, serving)), env)
        if tap:
            tap.port, node = node, tcp_server(tap)
        outbound = protocol.outbound(node, dialling, **outbound)
        client = corehost(configs.core(configs.socks_inbound(entry), outbound), env)
        return types.SimpleNamespace(port=entry, client=client, server=server)

    return start


@pytest.fixture
def engine(tmp_path, cleanup):
    return cleanup.enter_context(Engine(tmp_path))


@pytest.fixture
def service(cleanup):
    """The VPN service, as the development service plays it."""
    return cleanup.enter_context(DevService())


@pytest.fixture
def world(cleanup):
    """A machine and an internet in network namespaces: `with world.home:` starts things on the former."""
    if processes.RUNNER or not namespaces.available():
        pytest.skip("needs a native build, and the right to make network namespaces and adapters")
    return cleanup.enter_context(contextlib.closing(namespaces.World()))


@pytest.fixture
def peer(programs):
    return programs.peer


@pytest.fixture
def nginx(programs):
    """`nginx(servers, port=...)` runs it with that text inside its "http" block."""
    return programs.nginx


@pytest.fixture
def tcp_server(cleanup):
    """`tcp_server(serve)` calls `serve(socket)` for each connection, on a thread, and returns the port."""
    return lambda serve: cleanup.enter_context(servers.tcp(serve))


@pytest.fixture
def udp_server(cleanup):
    """`udp_server(answer)` replies to each datagram with `answer(datagram)`, and returns the port."""
    return lambda answer: cleanup.enter_context(servers.udp(answer))


@pytest.fixture
def tcp_echo(tcp_server):
    return tcp_server(servers.echo)


@pytest.fixture
def udp_echo(udp_server):
    return udp_server(lambda datagram: datagram)


@pytest.fixture
def http_server(cleanup):
    """The port of a web server; `servers.Pages` says what it answers."""
    return cleanup.enter_context(servers.web())


@pytest.fixture
def https_server(cleanup, certificate):
    return cleanup.enter_context(servers.web(certificate))


@pytest.fixture(scope="session")
def certificate(tmp_path_factory):
    """For localhost, 127.0.0.1, example.com and its subdomains, signed by an authority of its own."""
    names = ["localhost", "127.0.0.1", "example.com", "*.example.com"]
    return certificates.issue(tmp_path_factory.mktemp("certificate"), names)


@pytest.fixture
def trusting(cleanup, certificate):
    """The environment in which our programs trust the certificate's authority, to the end of the test."""
    return cleanup.enter_context(certificates.trusted(certificate.authority))


@pytest.fixture
def vpn(world, corehost, cleanup):
    """A service on the world's internet that offers one VLESS node, with its data files and the rules that name
    them, and the address of the censored site."""
    with world.internet:
        service = cleanup.enter_context(DevService(world.SERVICE))
        service.offer.app_config["geoFiles"] = service.files.offer_lists()
        site = f"http://{world.SITE}:{cleanup.enter_context(servers.web(host=world.SITE))}"
        clients = {"clients": [{"id": protocols.CREDENTIAL}], "decryption": "none"}
        corehost(configs.core(configs.inbound("vless", 443, clients, listen=world.NODE)))
    config = nodes.template(nodes.vless_outbound(world.NODE, 443, protocols.CREDENTIAL), data_files=True)
    service.router.nodes = [nodes.node("only", config, site, server_address=world.NODE)]
    return service, site
