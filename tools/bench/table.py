"""The rows of the benchmark's report, and how they are judged."""

from dataclasses import dataclass


@dataclass
class Row:
    what: str
    ours: str
    peer: str = "-"
    ratio: str = "-"
    target: str = "-"
    result: str = "-"


def bits(per_second):
    return f"{per_second / 1e9:.2f} Gbit/s"


def at_least(what, ours, peer, target, unit=bits):
    """A row for figures where more is better: ours against the peer's, with the ratio that ours must reach."""
    ratio = ours / peer
    return Row(what, unit(ours), unit(peer), f"{ratio:.2f}", f">= {target}", verdict(ratio >= target))


def at_most(what, ours, limit, unit):
    """A row for a figure of ours that must not exceed a limit, in the same unit."""
    return Row(what, unit(ours), target=f"<= {unit(limit)}", result=verdict(ours <= limit))


def verdict(passed):
    return "pass" if passed else "FAIL"


def show(rows):
    header = Row("what", "ours", "peer", "ratio", "target", "result")
    lines = [[getattr(row, field) for field in Row.__dataclass_fields__] for row in [header, *rows]]
    widths = [max(map(len, column)) for column in zip(*lines)]
    for line in lines:
        print("  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip())
