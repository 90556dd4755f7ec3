"""How soon the engine answers its local API after it is started, and how much memory it holds while idle."""

import statistics
import time

from harness.engine import Engine

from .proxies import resident_kib
from .table import at_most

STARTS = 5
IDLE_SECONDS = 2


def answers(engine):
    try:
        return engine.post("stat")[0] == 200
    except OSError:
        return False


def start_and_idle(programs):
    delays, engines = [], []
    for number in range(STARTS):
        folder = programs.folder / f"engine{number}"
        folder.mkdir()
        start = time.monotonic()
        engine = programs.keep(Engine(folder))
        while not answers(engine):
            assert engine.running(), engine.log()
            time.sleep(0.001)
        delays.append(time.monotonic() - start)
        engines.append(engine)
    time.sleep(IDLE_SECONDS)
    idle = statistics.median(resident_kib(engine.pid) for engine in engines)
    first_answer = statistics.median(delays) * 1000
    return [
        at_most(f"engine: first answer of its local API, median of {STARTS} starts", first_answer, 50,
                lambda ms: f"{ms:.0f} ms"),
        at_most(f"engine: resident memory when idle, median of {STARTS}", idle / 1024, 25,
                lambda mib: f"{mib:.1f} MiB"),
    ]
