"""Fails unless the library's folders form layers: a source includes only headers of its own
folder or of a folder below it, and no two files of the library include each other's module
(a module is a header with its source) round a circle.

Usage: check_layers.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

# Lowest first. A folder may include its own headers and those of any folder with a lower rank.
RANKS = {
    "core": 0,
    "tags": 1,
    "mpe": 2,
    "factory": 3,
    "check": 3,
    "transform": 4,
    "api": 5,
    "summary": 5,
    "display": 6,
}
# The public header is the only thing the tool and the callers' side see of the library.
PUBLIC = "tonix.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(root: Path) -> int:
    faults = []
    edges = {}
    for folder, rank in RANKS.items():
        for path in sorted((root / folder).glob("*.[hc]*")):
            module = f"{folder}/{path.stem}"
            for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if name == PUBLIC or name.startswith("core/version"):
                    if folder in ("core", "tags", "mpe", "factory", "check", "transform") and name == PUBLIC:
                        faults.append(f"{path.relative_to(root)} includes the public header")
                    continue
                other = name.split("/")[0]
                if other not in RANKS:
                    faults.append(f"{path.relative_to(root)} includes {name}, outside the library's folders")
                    continue
                if RANKS[other] > rank or (RANKS[other] == rank and other != folder):
                    faults.append(f"{path.relative_to(root)} ({folder}) includes {name} ({other}): it points up")
                target = name.rsplit(".", 1)[0]
                if target != module:
                    edges.setdefault(module, set()).add(target)
    for path in sorted((root / "tools").glob("*.[hc]*")):
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if "/" in name and not name.startswith("tools/"):
                faults.append(f"{path.relative_to(root)} includes {name}: the tool sees only {PUBLIC}")

    # Circles between modules, found by a depth-first walk.
    state = {}
    stack = []

    def walk(module):
        state[module] = 1
        stack.append(module)
        for target in sorted(edges.get(module, ())):
            if state.get(target) == 1:
                faults.append("circle: " + " -> ".join(stack[stack.index(target):] + [target]))
            elif target not in state:
                walk(target)
        stack.pop()
        state[module] = 2

    for module in sorted(edges):
        if module not in state:
            walk(module)

    for fault in faults:
        print(fault)
    print(f"{len(faults)} layering faults in {len(edges)} modules")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
