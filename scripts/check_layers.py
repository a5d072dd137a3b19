#!/usr/bin/env python3
"""Checks the include graph of the tree: no include against the layer order,
no circle between file pairs.

    check_layers.py ROOT       check the tree at ROOT; exit 1 on any finding
    check_layers.py --self-test

Every `#include "..."` of a .h or .cpp file (build*/ folders skipped) is
read. A file belongs to the layer of the longest folder of LAYERS that holds
it; a quillon/<x> or client/<x> folder without an entry is a subsystem.
The trading client's folders are layers of their own, in the order of
CLIENT. A file may include its own layer and what its layer's row allows. testing/
serves only tests, peers, benchmarks and fuzz targets. For circles, X.h and
X.cpp are one node; an include from either to another pair is an edge.
Tests (*_test.cpp) are not nodes.
"""

import os
import re
import sys
import tempfile

# The main stack, lowest first: a layer may include the layers listed
# before it.
STACK = [
    "platform",
    "common",
    "quillon/market/records",
    "quillon/market/model",
    "quillon/market/link",
    "quillon/market/store",
    "quillon/market/settings",
    "quillon/uikit",
    "quillon/market/settings/ui",
    "quillon/objects",
    "quillon/formula",
    "quillon subsystems",
    "client subsystems",
    "programs",
]

# The trading client's folders, lowest first: each may include platform,
# common and the client folders before it, never one after it (the frame
# is on top). A client folder without an entry here is a subsystem that
# may include all of them.
CLIENT = ["session", "shell", "login", "quotesite", "widgets", "orders", "queries", "services", "funds", "bridge", "frame"]

ANYTHING = "*"

# Folder -> (layer, what it may include besides its own layer). None: the
# layers below it in STACK.
LAYERS = {
    "platform":                   ("platform", None),
    "platform/qt":                ("platform", None),
    "common":                     ("common", None),
    "quillon/market/records":     ("quillon/market/records", None),
    "quillon/market/model":       ("quillon/market/model", None),
    "quillon/market/link":        ("quillon/market/link", None),
    "quillon/market/store":       ("quillon/market/store", None),
    "quillon/market/settings":    ("quillon/market/settings", None),
    "quillon/uikit":              ("quillon/uikit", None),
    "quillon/market/settings/ui": ("quillon/market/settings/ui", None),
    "quillon/objects":            ("quillon/objects", None),
    "quillon/formula":            ("quillon/formula", ["platform", "quillon/market/records"]),
    "quillon":                    ("programs", None),  # files of quillon/ itself
    "client":                     ("programs", None),  # files of client/ itself
    "tokenlib/commands":          ("tokenlib/commands", ["platform", "common"]),
    "tokenlib/soft":              ("tokenlib/soft", ["platform", "common", "tokenlib/commands"]),
    "tokenlib":                   ("tokenlib", ["platform", "common", "tokenlib/commands", "tokenlib/soft"]),
    "tools/tessmar":              ("tools/tessmar", ["platform", "tools/brevane"]),
    "tools/load":                 ("tools/load", ["platform", "tools/brevane"]),
    "testing":                    ("testing", [ANYTHING]),
    "sim":                        ("sim", [ANYTHING]),
    "bench":                      ("bench", [ANYTHING]),
    "fuzz":                       ("fuzz", [ANYTHING]),
}
for _index, _name in enumerate(CLIENT):
    LAYERS["client/" + _name] = ("client/" + _name, ["platform", "common"] + ["client/" + n for n in CLIENT[:_index]])
# The query, service and fund pages reach the login's results, the
# confirmations and the shared widgets through client/shell and
# client/widgets, never the login dialogs or the order forms.
for _name in ["queries", "services", "funds"]:
    _layer, _allowed = LAYERS["client/" + _name]
    LAYERS["client/" + _name] = (_layer, [a for a in _allowed if a not in ("client/login", "client/orders")])
CLIENT_LAYERS = ["client/" + name for name in CLIENT]
# Folders without an entry: quillon/<x> and client/<x> are subsystems of
# their program (the trading client is built from client/, common/ and
# platform/ alone); tools/<x> may include platform.
FAMILIES = {
    "quillon": ("quillon subsystems", None),
    "client":  ("client subsystems", ["platform", "common", "client subsystems"] + CLIENT_LAYERS),
    "tools":   (None, ["platform"]),  # each tool is a layer of its own
}

# testing/ may be included by tests and by the layers that may include
# anything.
TESTING = "testing"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer of a file and the layers it may include (a set; '*' for all)."""
    folder = os.path.dirname(path)
    while folder:
        if folder in LAYERS:
            layer, allowed = LAYERS[folder]
            break
        head, _, rest = folder.partition("/")
        if head in FAMILIES and rest and "/" not in rest:
            layer, allowed = FAMILIES[head]
            layer = layer or folder
            break
        folder = os.path.dirname(folder)
    else:
        return None, set()
    if allowed is None:
        allowed = STACK[:STACK.index(layer)]
        if layer == "programs":
            allowed += CLIENT_LAYERS
    return layer, set(allowed) | {layer}


def is_test(path):
    return path.endswith("_test.cpp")


def node_of(path):
    return os.path.splitext(path)[0]


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), root)


def read_includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, os.path.normpath(match.group(1))


def layer_findings(path, number, header):
    layer, allowed = layer_of(path)
    target, _ = layer_of(header)
    if layer is None or target is None:
        return []
    if target == TESTING:
        if is_test(path) or ANYTHING in allowed:
            return []
        return [f"{path}:{number}: includes {header}: production code never includes testing/"]
    if ANYTHING in allowed or target in allowed:
        return []
    return [f"{path}:{number}: includes {header}: {layer} may not include {target}"]


def cycles(edges):
    """Every elementary cycle of the graph, each once, starting at its
    smallest node."""
    found = []
    for start in sorted(edges):
        path = [start]
        on_path = {start}
        stack = [iter(sorted(edges.get(start, ())))]
        while stack:
            step = next(stack[-1], None)
            if step is None:
                stack.pop()
                on_path.discard(path.pop())
                continue
            if step == start:
                found.append(path + [start])
            elif step > start and step not in on_path:
                path.append(step)
                on_path.add(step)
                stack.append(iter(sorted(edges.get(step, ()))))
    return found


def check(root):
    files = set(source_files(root))
    findings = []
    edges = {}
    for path in sorted(files):
        for number, header in read_includes(root, path):
            findings += layer_findings(path, number, header)
            if is_test(path) or header not in files:
                continue
            source, target = node_of(path), node_of(header)
            if source != target:
                edges.setdefault(source, set()).add(target)
    findings += ["cycle: " + " -> ".join(cycle) for cycle in cycles(edges)]
    return findings


def self_test():
    """A tiny tree with upward includes (one of them from a client folder
    into the frame, one from a fund page into the order pages), one include
    of testing/ and circles must give exactly those findings; the same tree
    without them none."""
    files = {
        "platform/Bytes.h": "",
        "common/Socket.h": '#include "platform/Bytes.h"\n',
        "quillon/market/records/Record.h": '#include "quillon/market/model/Table.h"\n',
        "quillon/market/model/Table.h": '#include "quillon/market/records/Record.h"\n',
        "quillon/market/model/Table.cpp": '#include "quillon/market/model/List.h"\n',
        "quillon/market/model/List.h": '#include "quillon/market/model/Table.h"\n',
        "quillon/market/model/List_test.cpp": '#include "testing/Fixture.h"\n#include "quillon/market/model/List.h"\n',
        "quillon/formula/Engine.cpp": '#include "common/Socket.h"\n',
        "quillon/quotes/Page.cpp": '#include "quillon/objects/View.h"\n#include "testing/Fixture.h"\n',
        "quillon/objects/View.h": "",
        "tools/tessmar/Dlg.cpp": '#include "tools/brevane/Reg.h"\n#include "tools/load/Loader.h"\n',
        "tools/brevane/Reg.h": "",
        "tools/load/Loader.h": "",
        "testing/Fixture.h": '#include "quillon/objects/View.h"\n',
        "sim/Peer.cpp": '#include "testing/Fixture.h"\n',
        "build/Generated.h": '#include "quillon/objects/View.h"\n',
        "client/shell/Doc.h": '#include "common/Socket.h"\n',
        "client/queries/Page.cpp": '#include "client/shell/Doc.h"\n#include "client/frame/Frame.h"\n',
        "client/frame/Frame.h": '#include "client/queries/Page.h"\n#include "client/bridge/Bridge.h"\n',
        "client/queries/Page.h": "",
        "client/funds/Fund.cpp": '#include "client/queries/Page.h"\n#include "client/orders/Form.h"\n',
        "client/orders/Form.h": '#include "client/login/Login.h"\n',
        "client/login/Login.h": "",
        "client/bridge/Bridge.h": "",
        "client/Main.cpp": '#include "client/frame/Frame.h"\n',
    }
    expected = [
        "client/funds/Fund.cpp:2: includes client/orders/Form.h: client/funds may not include client/orders",
        "client/queries/Page.cpp:2: includes client/frame/Frame.h: client/queries may not include client/frame",
        "quillon/formula/Engine.cpp:1: includes common/Socket.h: quillon/formula may not include common",
        "quillon/market/records/Record.h:1: includes quillon/market/model/Table.h: "
        "quillon/market/records may not include quillon/market/model",
        "quillon/quotes/Page.cpp:2: includes testing/Fixture.h: production code never includes testing/",
        "tools/tessmar/Dlg.cpp:2: includes tools/load/Loader.h: tools/tessmar may not include tools/load",
        "cycle: client/frame/Frame -> client/queries/Page -> client/frame/Frame",
        "cycle: quillon/market/model/List -> quillon/market/model/Table -> quillon/market/model/List",
        "cycle: quillon/market/model/Table -> quillon/market/records/Record -> quillon/market/model/Table",
    ]
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        got = check(root)
        if got != expected:
            print("self-test: expected\n  " + "\n  ".join(expected) + "\ngot\n  " + "\n  ".join(got))
            return 1
        for path in ["client/funds/Fund.cpp", "client/queries/Page.cpp", "quillon/market/records/Record.h", "quillon/market/model/Table.cpp",
                     "quillon/formula/Engine.cpp", "quillon/quotes/Page.cpp", "tools/tessmar/Dlg.cpp"]:
            os.remove(os.path.join(root, path))
        got = check(root)
        if got:
            print("self-test: a clean tree gave\n  " + "\n  ".join(got))
            return 1
    print("self-test passed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__, file=sys.stderr)
        return 2
    findings = check(argv[1])
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
