"""Processor time as the kernel counts it: what the programs of one side of a comparison spend, and a load of our
own that keeps every processor busy."""

import contextlib
import os
import subprocess
import sys

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def _times_by_session():
    """Seconds of user and system time of every process, summed by the session that it belongs to.

    A process's own times count all its threads, those that ended too; the times of its children that it has
    waited for count as well, so that a helper that ends during a transfer is not lost.
    """
    seconds = {}
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            with open(f"/proc/{entry.name}/stat") as stat:
                text = stat.read()
        except OSError:
            continue
        # The name in parentheses may hold spaces and parentheses of its own.
        fields = text[text.rindex(")") + 2:].split()
        session = int(fields[3])
        utime, stime, cutime, cstime = map(int, fields[11:15])
        seconds[session] = seconds.get(session, 0) + (utime + stime + cutime + cstime) / TICKS_PER_SECOND
    return seconds


def processor_seconds(side):
    """What the processes of a side have spent so far. Each program of ours and of the peers runs in a session
    of its own, so a session holds the program and every process that it starts."""
    by_session = _times_by_session()
    return sum(by_session.get(process.pid, 0.0) for process in side)


@contextlib.contextmanager
def busy_load():
    """One process per processor that loops without end at the normal priority, for as long as `with` lasts."""
    count = len(os.sched_getaffinity(0))
    loops = []
    try:
        for _ in range(count):
            loops.append(subprocess.Popen([sys.executable, "-c", "while True: pass"], stdin=subprocess.DEVNULL))
        yield count
    finally:
        for loop in loops:
            loop.kill()
        for loop in loops:
            loop.wait()
