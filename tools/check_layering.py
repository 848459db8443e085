#!/usr/bin/env python3
"""Fails on an include that runs back up the layer order of layers.txt.

Reads every `#include "..."` of the project's sources and reports, with file,
line and include, each one that goes from a lower library or room to a higher
one, and the pairs that must never be: the model includes no window or painter
of the program, the platform layer nothing of the model, and nothing outside
mainwindow/app/ includes mainwindow/app/.

Usage: check_layering.py [ROOT]   (ROOT defaults to the repository)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = re.compile(r'\.(h|hpp|cpp|cc)$')


def read_order(root):
    order = {}
    with open(os.path.join(root, "layers.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, _, items = line.partition(":")
            order[name.strip()] = items.split()
    return order


def place(path, order):
    """(library, room) of a path relative to the root; room may be None."""
    parts = path.split("/")
    if parts[0] not in order["libraries"]:
        return None, None
    library = parts[0]
    rooms = order.get(library)
    room = parts[1] if rooms and len(parts) > 2 else None
    return library, room


def problems_of(root, order):
    libraries = order["libraries"]
    found = []
    folders = [os.path.join(root, lib) for lib in libraries]
    folders += [os.path.join(root, "tests", lib) for lib in libraries]
    for folder in folders:
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if not SOURCE.search(name):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                is_test = rel.startswith("tests/")
                library, room = place(rel[len("tests/"):] if is_test else rel, order)
                if library is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, text in enumerate(f, 1):
                        match = INCLUDE.match(text)
                        if not match:
                            continue
                        target = match.group(1)
                        why = judge(library, room, target, order, is_test)
                        if why:
                            found.append(f"{rel}:{number}: #include \"{target}\": {why}")
    return found


def judge(library, room, target, order, is_test):
    libraries = order["libraries"]
    their_library, their_room = place(target, order)
    if their_library is None:
        return None
    if library == "model" and their_library in ("render", "widgets", "ui", "analysis", "mainwindow", "tourdb"):
        return "the model includes no window and no painter"
    if library == "platform" and their_library != "platform":
        return "the platform layer includes nothing of the model or above"
    if libraries.index(their_library) > libraries.index(library):
        return f"{library}/ may not include {their_library}/, a library above it"
    if is_test or their_library != library:
        return None
    rooms = order.get(library)
    if not rooms:
        return None
    if their_room is None:
        return f"{target} stands outside the rooms of {library}/"
    if room is None:
        return f"a file of {library}/ stands outside its rooms"
    for known in (room, their_room):
        if known not in rooms:
            return f"room {library}/{known}/ is not declared in layers.txt"
    if library == "mainwindow" and their_room == "app" and room != "app":
        return "nothing outside mainwindow/app/ includes app/"
    if rooms.index(their_room) > rooms.index(room):
        return f"room {library}/{room}/ may not include {library}/{their_room}/, a room above it"
    return None


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    order = read_order(root)
    found = problems_of(root, order)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layer order of layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
