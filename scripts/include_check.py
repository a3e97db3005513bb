#!/usr/bin/env python3
"""The include graph of src/: arrows only point down, and nothing goes round.

    scripts/include_check.py [SRC_DIR]

Floors, top to bottom (a folder includes from its own folder and from the
floors below it, never from its own floor's other folders or from above):

    shell
    scene3d
    raster
    sound, fx, assets

Circles are looked for between modules: a header x.h together with x.cpp and
every x_*.cpp that has no header of its own (mixer.h with mixer_control.cpp
and mixer_render.cpp, say), each other file a module by itself. A platform's
file (x_sdl.cpp, x_web.cpp) is a module by itself too: it defines the seam's
functions that x.h declares on top of the shared code below it. Two modules
that include each other, directly or round several others, are one circle.
Includes of headers outside src/ (the generated embedded_assets.h) are not
followed. Prints every fault found and exits with 1 when there is one.
"""
import os
import re
import sys

FLOORS = {"shell": 3, "scene3d": 2, "raster": 1, "sound": 0, "fx": 0, "assets": 0}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def source_files(src):
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        for root, _, names in os.walk(path):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")


def module_of(path, headers):
    stem, _ = os.path.splitext(path)
    if path.endswith(".h") or stem + ".h" in headers:
        return stem
    folder, name = os.path.split(stem)
    # A platform's file (x_sdl.cpp, x_web.cpp) stands on the shared code it
    # builds on, above the header whose functions it defines: a module of its own.
    if name.endswith(("_sdl", "_web")):
        return stem
    # A source without a header of its own implements the header its name
    # starts with: the longest x of x_... that names one.
    parts = name.split("_")
    for n in range(len(parts) - 1, 0, -1):
        prefix = folder + "/" + "_".join(parts[:n])
        if prefix + ".h" in headers:
            return prefix
    return stem


def circles(graph):
    """Strongly connected components of more than one module (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    files = list(source_files(src))
    headers = {f for f in files if f.endswith(".h")}
    faults = []
    graph = {}
    for path in files:
        folder = path.split("/")[0]
        if folder not in FLOORS:
            faults.append(f"{path}: folder {folder} has no floor in scripts/include_check.py")
            continue
        module = module_of(path, headers)
        graph.setdefault(module, set())
        with open(os.path.join(src, path), encoding="utf-8") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            if included not in files:
                continue  # generated, or not in src/
            target = included.split("/")[0]
            if target != folder and FLOORS.get(target, 99) >= FLOORS[folder]:
                faults.append(f"{path} includes {included}: {target} is not below {folder}")
            other = module_of(included, headers)
            if other != module:
                graph[module].add(other)
    for component in circles(graph):
        # Name the includes that close the circle, so it can be followed.
        members = set(component)
        edges = [f"{a} -> {b}" for a in component for b in sorted(graph[a]) if b in members]
        faults.append("circle: " + ", ".join(edges))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(files)} files, {len(graph)} modules: every include points down, no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
