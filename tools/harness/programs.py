"""A set of running programs that end together."""

import contextlib
import itertools
import json

from .processes import Process, our_program


class Programs(contextlib.ExitStack):
    """Keeps their configurations and logs in `folder`. Leaving `with` stops them, the newest first."""

    def __init__(self, folder, print_logs=False):
        super().__init__()
        folder.mkdir(parents=True, exist_ok=True)
        self.folder = folder
        self._print_logs = print_logs
        self._cores, self._peers = itertools.count(1), itertools.count(1)

    def keep(self, process):
        process.__enter__()
        self.callback(process.__exit__ if self._print_logs else process.stop)
        return process

    def corehost(self, config, env=None, ready=True):
        """Runs a core from a dict, and returns its Process once every inbound listens.

        With `ready=False` it returns at once, for a core that is expected to fail.
        """
        path = self.folder / f"core{next(self._cores)}.json"
        path.write_text(json.dumps({"log": {"loglevel": "info"}, **config}))
        core = self.keep(Process(our_program("corehost") + [path.name], path.with_suffix(".log"), env=env))
        if ready:
            core.wait_for_log("corehost: ready")
        return core

    def peer(self, command, port=None, env=None):
        """Runs another party's program, and returns its Process once the TCP port listens."""
        process = self.keep(Process(command, self.folder / f"peer{next(self._peers)}.log", env=env, ours=False))
        if port:
            process.wait_for_port(port)
        return process
