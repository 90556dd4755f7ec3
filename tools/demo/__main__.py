"""Starts the private internet, and then the app or the engine on the machine that is connected to it."""

import contextlib
import shutil
import sys
from pathlib import Path

from harness.namespaces import World
from harness.programs import Programs

from .internet import Internet
from .with_app import run_app
from .with_engine import run_engine

FOLDER = Path("build/demo")


def main(front):
    # The service forgets its sessions when it ends, so an earlier run's sign-in would be of no use.
    shutil.rmtree(FOLDER, ignore_errors=True)
    with contextlib.closing(World()) as world, world.home, Programs(FOLDER.resolve()) as programs:
        internet = Internet(world, programs)
        print(f"\nStarted in private network namespaces, which the host's network knows nothing of:\n\n"
              f"{internet.description()}\n\nTheir logs are in {FOLDER}.\n")
        {"app": run_app, "engine": run_engine}[front](internet, programs)


try:
    main(sys.argv[1])
except KeyboardInterrupt:
    print()
print("Everything that was started has ended.")
