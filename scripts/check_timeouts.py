#!/usr/bin/env python3
"""Fails when a test of a build has no time limit of its own, or when a
test program gets too little time to list its cases.

CTest lets a test without TIMEOUT run for ever, so one that hangs holds up
the whole run. This asks CTest for the tests of the build as it would run
them (GoogleTest cases discovered) and lists each one without a TIMEOUT.

GoogleTest cases are listed when CTest first runs their program; a listing
that outlasts its time limit stops the whole run before any test ran. The
module's default limit (5 s) is too short for a Qt program on a loaded
machine, so every program's listing must have at least MIN_DISCOVERY_SECONDS.

    check_timeouts.py <ctest> <build folder>
"""
import json
import pathlib
import re
import subprocess
import sys

MIN_DISCOVERY_SECONDS = 60
DISCOVERY_TIMEOUT = re.compile(r"TEST_DISCOVERY_TIMEOUT\s*\[=*\[([^\]]*)\]")


def tests_without_timeout(listing):
    """Names of the tests in CTest's JSON listing that have no TIMEOUT."""
    missing = []
    for test in listing.get("tests", []):
        names = {p.get("name") for p in test.get("properties", [])}
        if "TIMEOUT" not in names:
            missing.append(test.get("name", "?"))
    return missing


def discovery_limits(build):
    """(file, seconds text) of each test program's listing step."""
    limits = []
    for include in sorted(pathlib.Path(build).rglob("*_include.cmake")):
        for found in DISCOVERY_TIMEOUT.findall(include.read_text(errors="replace")):
            limits.append((include.name, found))
    return limits


def too_short(seconds):
    try:
        return float(seconds) < MIN_DISCOVERY_SECONDS
    except ValueError:
        return True


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    ctest, build = argv[1], argv[2]
    shown = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                           capture_output=True, text=True, check=False)
    if shown.returncode != 0:
        print(shown.stderr, file=sys.stderr)
        return 1
    listing = json.loads(shown.stdout)
    count = len(listing.get("tests", []))
    if count == 0:
        print("no tests listed", file=sys.stderr)
        return 1
    missing = tests_without_timeout(listing)
    for name in missing:
        print(f"no TIMEOUT: {name}")
    print(f"{count - len(missing)} of {count} tests have a time limit")
    limits = discovery_limits(build)
    if not limits:
        print("no test program's listing step found", file=sys.stderr)
        return 1
    short = [(name, seconds) for name, seconds in limits if too_short(seconds)]
    for name, seconds in short:
        print(f"listing limited to {seconds} s (at least {MIN_DISCOVERY_SECONDS}): {name}")
    print(f"{len(limits) - len(short)} of {len(limits)} test programs have room to list their tests")
    return 1 if missing or short else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
