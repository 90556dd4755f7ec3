"""The cost of a domain look-up as the routing's list of full and subdomain patterns grows."""

import os
import subprocess
from pathlib import Path

from .table import Row, verdict

SMALL, LARGE = 1000, 500_000
# How much dearer a look-up among the large list may be: a constant-time look-up still meets more cache misses.
GROWTH = 2.0


def domain_matching(programs):
    program = Path(os.environ["TARVIK_BIN"]) / "bench_domain_matcher"
    output = subprocess.run([program, *map(str, (SMALL, 10_000, 100_000, LARGE))], capture_output=True, text=True,
                            check=True).stdout
    lines = map(str.split, output.splitlines())
    costs = {int(count): (float(recurring), float(new)) for count, recurring, new in lines}
    (programs.folder / "domain_matcher.txt").write_text(output)
    rows = []
    for index, names in enumerate(("recurring names", "every name new")):
        small, large = costs[SMALL][index], costs[LARGE][index]
        growth = large / small
        rows.append(Row(f"domain match, {LARGE:,} against {SMALL:,} patterns, {names}", f"{large:.0f} ns",
                        f"{small:.0f} ns", f"{growth:.2f}", f"<= {GROWTH}", verdict(growth <= GROWTH)))
    return rows
