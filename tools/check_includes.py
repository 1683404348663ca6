#!/usr/bin/env python3
"""Checks the #include lines of the source tree against the order of the layers.

Layers, lowest first: core, engine/api, engine, vocabulary, infrastructure, domain, application,
presentation. A file may include headers of its own layer and of the layers below it, never of a layer
above. Above the engine the program sees only its interface (engine/api); the model layer's engine
factory (.cpp files of infrastructure/rastr) is the one place that reaches the engine itself, and tests
may. Sibling folders must not include each other in a cycle.

Usage: check_includes.py [ROOT]   (ROOT holds src/, engine/ and tests/; default: this checkout)
Prints every fault as "path:line: ..." and exits with 1 when there is any.
"""

import os
import re
import sys
from collections import defaultdict

LAYERS = ["core", "engine/api", "engine", "vocabulary", "infrastructure", "domain", "application", "presentation"]
RANK = {layer: rank for rank, layer in enumerate(LAYERS)}

# Folders (relative to ROOT) whose files belong to the layer their include spelling names.
SOURCE_ROOTS = {"src": "", "engine": "engine/"}
# Test folders mirror the layers; tests/support and the fuzz bodies serve several layers and are left out.
TEST_FOLDERS = {"core": "core", "engine": "engine", "vocabulary": "vocabulary", "infrastructure": "infrastructure",
                "domain": "domain", "application": "application", "presentation": "presentation"}

# The only place above the engine that may use the engine itself rather than its interface.
ENGINE_FACTORY_FOLDER = "infrastructure/rastr/"

# Sibling-folder cycles still to be taken apart; a new cycle, or one that grows beyond these, fails.
KNOWN_CYCLES = [
    {"infrastructure/config", "infrastructure/rastr"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
EXTENSIONS = (".h", ".hpp", ".cpp")


def layer_of(spelling):
    """The layer of a path in include spelling ("core/text/x.h"), or None for other includes."""
    if spelling.startswith("engine/api/"):
        return "engine/api"
    first = spelling.split("/", 1)[0]
    return first if first in RANK and "/" in spelling else None


def source_files(root):
    """(path relative to ROOT, path in include spelling, the layer the file belongs to)."""
    for folder, prefix in SOURCE_ROOTS.items():
        base = os.path.join(root, folder)
        for directory, folders, names in os.walk(base):
            folders.sort()
            for name in sorted(names):
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.join(directory, name)
                spelling = prefix + os.path.relpath(path, base).replace(os.sep, "/")
                layer = layer_of(spelling)
                if layer:
                    yield os.path.relpath(path, root), spelling, layer
    for folder, layer in TEST_FOLDERS.items():
        base = os.path.join(root, "tests", folder)
        for directory, folders, names in os.walk(base):
            folders.sort()
            for name in sorted(names):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(directory, name), root), None, layer


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def sibling_folders(a, b):
    """The two sibling folders under the deepest common folder of two files, or None when one of the
    files sits in that common folder itself."""
    pa, pb = a.split("/")[:-1], b.split("/")[:-1]
    common = 0
    while common < min(len(pa), len(pb)) and pa[common] == pb[common]:
        common += 1
    if common == 0 or common >= len(pa) or common >= len(pb):
        return None
    return "/".join(pa[: common + 1]), "/".join(pb[: common + 1])


def strongly_connected(graph):
    """The components of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.add(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(component)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check(root):
    faults = []
    edges = defaultdict(set)
    witnesses = defaultdict(list)
    for path, spelling, layer in source_files(root):
        for number, target in includes(os.path.join(root, path)):
            target_layer = layer_of(target)
            if target_layer is None:
                continue
            where = f"{path}:{number}"
            if RANK[target_layer] > RANK[layer]:
                faults.append(f"{where}: {layer} includes {target} of the higher layer {target_layer}")
            elif (target_layer == "engine" and RANK[layer] > RANK["engine"] and spelling
                  and not (spelling.startswith(ENGINE_FACTORY_FOLDER) and spelling.endswith(".cpp"))):
                faults.append(f"{where}: {layer} includes {target} of the engine itself, not of engine/api")
            if spelling:
                pair = sibling_folders(spelling, target)
                if pair:
                    edges[pair[0]].add(pair[1])
                    witnesses[pair].append(f"{where} includes {target}")
    for component in strongly_connected(edges):
        if any(component <= known for known in KNOWN_CYCLES):
            continue
        lines = [f"folders include each other in a cycle: {', '.join(sorted(component))}"]
        for (a, b), seen in sorted(witnesses.items()):
            if a in component and b in component:
                lines.append(f"  {seen[0]}")
        faults.append("\n".join(lines))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include fault(s); layers, lowest first: {' -> '.join(LAYERS)}")
        return 1
    print("includes follow the layers: " + " -> ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
