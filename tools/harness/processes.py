"""Child processes whose output is kept, and whose bad end fails the test."""

import contextlib
import os
import re
import shlex
import signal
import subprocess
from pathlib import Path

from .network import PATIENCE, connect, eventually

# A command that our programs are run through, such as "wine".
RUNNER = shlex.split(os.environ.get("TARVIK_RUNNER", ""))
SANITIZER_REPORT = re.compile(r"(ERROR|SUMMARY): \w+Sanitizer|: runtime error: ")


def our_program(name):
    """The start of the command that runs one of the programs in TARVIK_BIN."""
    path = Path(os.environ["TARVIK_BIN"]).resolve() / name
    for_windows = path.with_suffix(".exe")
    return [*RUNNER, str(for_windows if for_windows.exists() else path)]


class Process:
    """Runs in the folder of its log. Leaving `with` stops it; one of ours must then exit with 0."""

    def __init__(self, command, log_path, env=None, ours=True):
        self._log_path = Path(log_path)
        self._must_succeed = ours
        with self._log_path.open("wb") as log:
            self._child = subprocess.Popen(
                [str(word) for word in command],
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=log,
                cwd=self._log_path.parent,
                env={**os.environ, **(env or {})},
                start_new_session=True,
            )
        self.pid = self._child.pid

    def __enter__(self):
        return self

    def __exit__(self, *_):
        try:
            self.stop()
        finally:
            print(f"--- {self._log_path.name}\n{self.log()[-20000:]}")

    def running(self):
        return self._child.poll() is None

    def log(self):
        return self._log_path.read_text(errors="replace")

    def wait_for_log(self, text):
        self._wait_until(lambda: text in self.log())

    def wait_for_port(self, port):
        def listens():
            with contextlib.suppress(OSError), connect(port):
                return True

        self._wait_until(listens)

    def wait(self):
        """The exit code of a process that ends by itself, which is then the test's to judge."""
        self._must_succeed = False
        return self._child.wait(PATIENCE)

    def kill(self):
        """Ends it as a crash would."""
        self._signal(signal.SIGKILL)
        self.wait()

    def stop(self):
        running = self.running()
        if running:
            self._signal(signal.SIGTERM)
        try:
            code = self._child.wait(PATIENCE)
        finally:
            self._signal(signal.SIGKILL)
        assert not SANITIZER_REPORT.search(self.log()), self.log()
        # A runner does not pass the signal on as such, so the code says nothing about the program.
        if running and RUNNER:
            self._must_succeed = False
        assert code == 0 or not self._must_succeed, f"exit code {code}\n{self.log()}"

    def _wait_until(self, condition):
        eventually(lambda: condition() or not self.running())
        assert condition(), f"it ended with code {self._child.returncode}\n{self.log()}"

    def _signal(self, number):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.pid, number)


def curl(*arguments):
    """What curl fetches. A failure fails the test."""
    command = ["curl", "--silent", "--show-error", "--fail", "--max-time", PATIENCE, "--noproxy", "", *arguments]
    environment = {name: value for name, value in os.environ.items() if not name.lower().endswith("_proxy")}
    done = subprocess.run([str(word) for word in command], capture_output=True, env=environment)
    assert done.returncode == 0, done.stderr.decode()
    return done.stdout
