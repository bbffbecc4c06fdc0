#!/usr/bin/env python3
"""The windows stand on the client core alone: no header ui/ includes reaches net/ (followed through
world/, scene/ and common/), ui/ names none of the session's own parts and converts no wire text."""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def reached(start):
    """Every project header start includes, directly or not, with the chain that leads there."""
    seen, todo = {}, [(start, [start])]
    while todo:
        file, chain = todo.pop()
        path = root / file
        if not path.is_file():
            continue
        for name in include.findall(path.read_text(encoding="utf-8", errors="replace")):
            if name not in seen and (root / name).is_file():
                seen[name] = chain + [name]
                todo.append((name, seen[name]))
    return seen


faults = []
for source in sorted((root / "ui").glob("*.[hc]*")):
    relative = source.relative_to(root).as_posix()
    for header, chain in reached(relative).items():
        if header.startswith("net/"):
            faults.append("reaches the wire: " + " -> ".join(chain))
    text = source.read_text(encoding="utf-8", errors="replace")
    for word in ("UserSettings", "IniFile", "WorldDirectory", "ReconnectPolicy", "toWire", "fromWire"):
        if re.search(r"\b%s\b" % word, text):
            faults.append(f"{relative} names {word}")

for fault in faults:
    print(fault)
print("ui/: %s" % ("%d fault(s)" % len(faults) if faults else "stands on the core alone"))
sys.exit(1 if faults else 0)
