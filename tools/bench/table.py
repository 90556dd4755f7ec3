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
    # Processor seconds per gigabyte carried, of the programs on each side, where both were measured.
    ours_processor: str = "-"
    peer_processor: str = "-"
    processor_ratio: str = "-"


HEADER = Row("what", "ours", "peer", "ratio", "target", "result", "ours s/GB", "peer s/GB", "ratio")


def bits(per_second):
    return f"{per_second / 1e9:.2f} Gbit/s"


def at_least(what, ours, peer, target, unit=bits):
    """A row for two Outcomes where more is better: ours against the peer's, with the ratio that ours must reach,
    and the processor time of both sides beside them."""
    ratio = ours.rate / peer.rate
    row = Row(what, unit(ours.rate), unit(peer.rate), f"{ratio:.2f}", f">= {target}", verdict(ratio >= target))
    return with_processor(row, ours, peer)


def with_processor(row, ours, peer):
    if ours.processor_per_gb is not None and peer.processor_per_gb is not None:
        row.ours_processor, row.peer_processor = f"{ours.processor_per_gb:.2f}", f"{peer.processor_per_gb:.2f}"
        if peer.processor_per_gb > 0:
            row.processor_ratio = f"{ours.processor_per_gb / peer.processor_per_gb:.2f}"
    return row


def at_most(what, ours, limit, unit):
    """A row for a figure of ours that must not exceed a limit, in the same unit."""
    return Row(what, unit(ours), target=f"<= {unit(limit)}", result=verdict(ours <= limit))


def verdict(passed):
    return "pass" if passed else "FAIL"


def show(rows):
    lines = [[getattr(row, field) for field in Row.__dataclass_fields__] for row in [HEADER, *rows]]
    widths = [max(map(len, column)) for column in zip(*lines)]
    for line in lines:
        print("  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip())
