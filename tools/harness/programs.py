"""A set of running programs that end together."""

import contextlib
import itertools
import json

from .network import HOST
from .processes import Process, our_program
from .protocols import CREDENTIAL


class Programs(contextlib.ExitStack):
    """Keeps their configurations and logs in `folder`. Leaving `with` stops them, the newest first."""

    def __init__(self, folder, print_logs=False):
        super().__init__()
        folder.mkdir(parents=True, exist_ok=True)
        self.folder = folder
        self._print_logs = print_logs
        self._cores, self._peers, self._configs = itertools.count(1), itertools.count(1), itertools.count(1)

    def keep(self, process):
        process.__enter__()
        self.callback(process.__exit__ if self._print_logs else process.stop)
        return process

    def corehost(self, config, env=None, ready=True, wrap=()):
        """Runs a core from a dict, and returns its Process once every inbound listens.

        With `ready=False` it returns at once, for a core that is expected to fail. `wrap` is a command that
        runs the rest of its line, as `unshare` does.
        """
        path = self.folder / f"core{next(self._cores)}.json"
        path.write_text(json.dumps({"log": {"loglevel": "info"}, **config}))
        command = [*wrap, *our_program("corehost"), path.name]
        core = self.keep(Process(command, path.with_suffix(".log"), env=env))
        if ready:
            core.wait_for_log("corehost: ready")
        return core

    def peer(self, command, port=None, env=None):
        """Runs another party's program, and returns its Process once the TCP port listens."""
        process = self.keep(Process(command, self.folder / f"peer{next(self._peers)}.log", env=env, ours=False))
        if port:
            process.wait_for_port(port)
        return process

    def nginx(self, servers, port):
        """Runs nginx with that text inside its "http" block, once the TCP port listens."""
        # As root it would hand its folders to "nobody", who does not exist in a namespace that maps root alone.
        (self.folder / "nginx.conf").write_text(
            "daemon off; master_process off; user root; pid nginx.pid; error_log stderr; events {}\n"
            "http { access_log off; client_body_temp_path .; proxy_temp_path .; fastcgi_temp_path .;\n"
            f"uwsgi_temp_path .; scgi_temp_path .;\n{servers}}}\n"
        )
        return self.peer(["/usr/sbin/nginx", "-p", self.folder, "-c", "nginx.conf", "-e", "stderr"], port=port)

    def dante(self, port):
        """Runs Dante's SOCKS server on loopback at `port`, open to loopback, without a login."""
        (self.folder / "dante.conf").write_text(
            f"logoutput: stderr\ninternal: {HOST} port = {port}\nexternal: {HOST}\nsocksmethod: none\n"
            "client pass { from: 127.0.0.0/8 to: 0/0 }\nsocks pass { from: 0/0 to: 0/0 }\n"
        )
        return self.peer(["/usr/sbin/danted", "-f", "dante.conf", "-p", "dante.pid"], port=port)

    def trojan(self, role, port, remote_port, ssl):
        """Runs Debian's trojan as "client" or "server", listening on loopback at `port`, with one password."""
        addresses = {"local_addr": HOST, "local_port": port, "remote_addr": HOST, "remote_port": remote_port}
        path = self.folder / f"trojan{next(self._configs)}.json"
        path.write_text(json.dumps({"run_type": role, **addresses, "password": [CREDENTIAL], "ssl": ssl}))
        return self.peer(["trojan", "-c", path], port=port)
