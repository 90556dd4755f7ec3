"""Fails when a folder includes a header of one that it does not link, or when links run in a circle or upwards.

All headers share one include path and static libraries forgive any order, so nothing else would notice.
"""

import functools
import graphlib
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TOPS = ("duvu", "netstack", "ostrel_sdk", "client")
FOLDER = rf"(?<![\w/$])(?:{'|'.join(TOPS)})(?:/[\w-]+)*"

# From the bottom. A folder may link those of its own line and of the lines before it; the longest name counts.
LAYERS = [
    ["duvu/common", "duvu/transport", "netstack"],
    ["duvu/features", "duvu/transport/pipe"],
    ["duvu/core"],
    ["duvu/common/mux", "duvu/common/xudp", "duvu/transport/internet"],
    ["duvu/app", "duvu/proxy"],
    ["duvu/infra", "duvu/main"],
    ["ostrel_sdk"],
]


def layer(folder):
    names = [(name, rank) for rank, line in enumerate(LAYERS) for name in line if f"{folder}/".startswith(f"{name}/")]
    return max(names)[1]


def read_links():
    links = {}
    for top in TOPS:
        for path in (ROOT / top).rglob("CMakeLists.txt"):
            folder = path.parent.relative_to(ROOT).as_posix()
            links[folder] = set(re.findall(FOLDER, " ".join(re.findall(r"LINKS\s([^)]*)", path.read_text())))) - {folder}
    # Configuration records are data that any layer may name.
    return {folder: named & links.keys() for folder, named in links.items()}


def complaints(links):
    @functools.cache
    def reach(folder):
        return {folder}.union(*map(reach, links[folder]))

    for folder, linked in sorted(links.items()):
        for other in sorted(linked):
            if folder.startswith("client") != other.startswith("client"):
                yield f"{folder} links {other}, but the app and the engine share no code"
            elif not folder.startswith("client") and layer(other) > layer(folder):
                yield f"{folder} links {other}, which is in a higher layer"
        for source in sorted([*(ROOT / folder).glob("*.cpp"), *(ROOT / folder).glob("*.h")]):
            for header in re.findall(r'^#include "(.*)"', source.read_text(), re.MULTILINE):
                home = header.rpartition("/")[0]
                if home in links and home not in reach(folder) and not header.endswith(".pb.h"):
                    yield f"{source.relative_to(ROOT)} includes {header}, but its folder does not link {home}"


def main():
    links = read_links()
    try:
        graphlib.TopologicalSorter(links).prepare()
    except graphlib.CycleError as cycle:
        sys.exit("folders link in a circle: " + " <- ".join(cycle.args[1]))
    if found := list(complaints(links)):
        sys.exit("\n".join(found))


main()
