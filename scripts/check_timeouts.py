#!/usr/bin/env python3
"""Fails when a test of a build has no time limit of its own.

CTest lets a test without TIMEOUT run for ever, so one that hangs holds up
the whole run. This asks CTest for the tests of the build as it would run
them (GoogleTest cases discovered) and lists each one without a TIMEOUT.

    check_timeouts.py <ctest> <build folder>
"""
import json
import subprocess
import sys


def tests_without_timeout(listing):
    """Names of the tests in CTest's JSON listing that have no TIMEOUT."""
    missing = []
    for test in listing.get("tests", []):
        names = {p.get("name") for p in test.get("properties", [])}
        if "TIMEOUT" not in names:
            missing.append(test.get("name", "?"))
    return missing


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
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
