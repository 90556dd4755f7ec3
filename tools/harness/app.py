"""The app as a child process that takes its commands, a line at a time, from standard input."""

import json
import os
import subprocess

from .network import PATIENCE
from .processes import our_program


def settings(folder, api_urls):
    """The environment that points the app at a service, and keeps its files in `folder`."""
    return {
        "TARVIK_API_BASE_URLS": ",".join(api_urls),
        "TARVIK_NETWORK_CHECK_URLS": api_urls[-1] + "/ping",
        "TARVIK_DATA_DIR": str(folder / "data"),
        "TARVIK_PROFILE_DIR": str(folder / "profile"),
    }


class AppProcess:
    """Runs on a profile in `folder`. Leaving `with` ends it, which must go well."""

    def __init__(self, program, folder, api_urls, env=None):
        folder.mkdir(exist_ok=True)
        self.log_path = folder / "app.log"
        environment = os.environ | settings(folder, api_urls) | {
            "QT_LOGGING_RULES": "tarvik.debug=true",
            "LC_ALL": "C.UTF-8",
        } | (env or {})
        with self.log_path.open("a") as log:
            self._process = subprocess.Popen(our_program(program), env=environment, encoding="utf-8",
                                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        last_words, _ = self._process.communicate(timeout=PATIENCE)
        print(self.log_path.read_text(), last_words)
        assert self._process.returncode == 0


class Window(AppProcess):
    """The whole app, used by mouse and keyboard. Any warning of Qt or QML fails the test.

    `window.click(item)`, and likewise `type`, `text`, `shows`, `wait_for_text` and `wait_for_routes`, do what
    tests/client/tarvikvpn/ui/driver.h says.
    """

    def __init__(self, folder, *api_urls, env=None):
        super().__init__("driven_app", folder, api_urls, env)

    def __getattr__(self, operation):
        return lambda *arguments: self._ask([operation, *arguments])

    def _ask(self, command):
        print(json.dumps(command), file=self._process.stdin, flush=True)
        for line in self._process.stdout:
            if line.startswith("=> "):
                answer = json.loads(line[3:])
                assert "error" not in answer, f"{command}: {answer['error']}"
                return answer["value"]
            print(line, end="")
        raise AssertionError(f"the app ended during {command}")
