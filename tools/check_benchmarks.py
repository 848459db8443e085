#!/usr/bin/env python3
"""Runs every benchmark of a benchmark program once, briefly, at its
smallest size, and fails when the program fails or a benchmark reports an
error: a benchmark that measured nothing (SkipWithError) is a broken one.

Instances that differ only in an argument named as a size ("MB") run at the
smallest of them; every other instance runs. The program runs with
TRAILVEX_BENCH_BRIEF=1, by which a benchmark that counts its own iterations
or repetitions does each once and a fixture that only takes time to build
is small (bench/brief_run.h).

usage: check_benchmarks.py <benchmark program>
"""

import json
import os
import re
import subprocess
import sys
import tempfile

SIZE_ARGUMENTS = {"MB"}


def listed(program, env):
    out = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True, text=True, env=env,
                         check=True).stdout
    # What the program prints itself (a fixture's size) is no name.
    return [line.strip() for line in out.splitlines() if re.fullmatch(r"[A-Za-z_]\S*", line.strip())]


def smallest(names):
    """The instances to run: per family and arguments, the smallest size."""
    chosen = {}
    for name in names:
        parts = name.split("/")
        key = [parts[0]]
        size = None
        for part in parts[1:]:
            argument, _, value = part.partition(":")
            if argument in SIZE_ARGUMENTS and value.lstrip("-").isdigit():
                size = int(value)
                key.append(argument + ":*")
            else:
                key.append(part)
        key = "/".join(key)
        if key not in chosen or (size is not None and size < chosen[key][0]):
            chosen[key] = (size, name)
    return [name for _, name in chosen.values()]


def escaped(name):
    return "".join("\\" + c if c in ".[](){}*+?^$|\\" else c for c in name)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        # The program's settings and data folders lie in a home of the run's
        # own, never in the user's.
        home = os.path.join(folder, "home")
        env = dict(os.environ, TRAILVEX_BENCH_BRIEF="1", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        names = smallest(listed(program, env))
        report = os.path.join(folder, "report.json")
        pattern = "^(" + "|".join(escaped(name) for name in names) + ")$"
        run = subprocess.run([program, "--benchmark_filter=" + pattern, "--benchmark_min_time=0",
                              "--benchmark_out=" + report, "--benchmark_out_format=json"], env=env)
        if run.returncode != 0:
            print(f"{program} ended with {run.returncode}", file=sys.stderr)
            return 1
        with open(report, encoding="utf-8") as file:
            results = json.load(file).get("benchmarks", [])
    failed = [f"{result['name']}: {result.get('error_message', '')}" for result in results
              if result.get("error_occurred")]
    ran = {result.get("run_name", result["name"]) for result in results}
    missing = [name for name in names if name not in ran]
    for line in failed:
        print("measured nothing: " + line, file=sys.stderr)
    for name in missing:
        print("did not run: " + name, file=sys.stderr)
    return 1 if failed or missing else 0


if __name__ == "__main__":
    sys.exit(main())
