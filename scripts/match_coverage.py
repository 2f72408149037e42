#!/usr/bin/env python3
"""Writes the list of the game library's operations that no whole match reaches.

Arguments: source root, gcovr JSON report of the run that leaves out the tests' help (what play
reaches), gcovr JSON report of the run that counts it, reasons file, output (Markdown).

The operations are the methods of the class fragments' function lists (FN_METHOD, FN_PATCHED,
FN_REPLACED lines: a typed C++ function per operation). An operation is reached in play when its
typed function ran at least once in the whole-match tests outside a test's stated help; it is
reached only through help when it ran only inside one (the second report). The reasons file
gives, per operation not reached in play ("Class::Method") or per class ("Class::*"), why no match
reaches it; a line is "<name><TAB><reason>"; an operation's own line wins over its class's. An
operation reached only through help needs its own line, whose reason starts with
"reached only through test help: " and names the help. Exits with 1 when an operation not reached
in play has no reason. Lines that give no such operation its reason are printed as stale (they do
not fail the run).
"""

import json
import pathlib
import re
import sys

LINE = re.compile(
    r'^FN_(?:METHOD\(\s*(\w+)\s*,|PATCHED\(\s*\w+\s*,\s*(\w+)\s*,|REPLACED\(\s*\w+\s*,\s*(\w+)\s*,)'
    r'\s*"([^"]+)"',
    re.M | re.S)
MANGLED = re.compile(r'^_Z(\d+)')
HELP = "reached only through test help: "


def operations(root):
    """(class, method, typed function) of every listed operation, by fragment."""
    found = []
    lib = root / "generated" / "Assembly_CSharp_dll"
    for frag in sorted(lib.rglob("*.functions.inc")):
        text = frag.read_text()
        for m in LINE.finditer(text):
            ident = m.group(1) or m.group(2) or m.group(3)
            cls, _, method = m.group(4).rpartition("::")
            found.append((cls, method, ident))
    return found


def function_id(name):
    """The unqualified identifier of a global function, from its mangled or demangled name."""
    m = MANGLED.match(name)
    if m:
        n = int(m.group(1))
        start = m.end()
        return name[start:start + n]
    return name.split("(", 1)[0].strip()


def reached(report):
    counts = {}
    for f in report.get("files", []):
        for fn in f.get("functions", []):
            ident = function_id(fn.get("demangled_name") or fn["name"])
            counts[ident] = counts.get(ident, 0) + int(fn.get("execution_count", 0))
    return counts


def reasons(path):
    table = {}
    for raw in pathlib.Path(path).read_text().splitlines():
        if not raw.strip() or raw.startswith("#"):
            continue
        name, _, why = raw.partition("\t")
        table[name.strip()] = why.strip()
    return table


def stale(why, by_class):
    """The reason lines that give no operation its reason: a help line for an operation that is
    not reached only through help, any other line for one that play reaches."""
    unreached = {f"{cls}::{m}" for cls, ops_ in by_class.items() for m, _, r, h in ops_
                 if not r and not h}
    helped = {f"{cls}::{m}" for cls, ops_ in by_class.items() for m, _, r, h in ops_
              if not r and h}
    classes = {cls for cls, ops_ in by_class.items() if any(not r and not h for _, _, r, h in ops_)}
    out = []
    for name, reason in why.items():
        cls, _, method = name.partition("::")
        if reason.startswith(HELP):
            if name not in helped:
                out.append(name)
        elif method == "*":
            if cls not in classes:
                out.append(name)
        elif name not in unreached:
            out.append(name)
    return sorted(out)


def main():
    root = pathlib.Path(sys.argv[1])
    counts = reached(json.loads(pathlib.Path(sys.argv[2]).read_text()))
    with_help = reached(json.loads(pathlib.Path(sys.argv[3]).read_text()))
    why = reasons(sys.argv[4])
    out = pathlib.Path(sys.argv[5])
    ops = operations(root)
    # One operation may stand in two lines (a twin entry or a patched body): count it once.
    seen, unique = set(), []
    for op in ops:
        if op[2] not in seen:
            seen.add(op[2])
            unique.append(op)
    by_class = {}
    for cls, method, ident in unique:
        by_class.setdefault(cls, []).append(
            (method, ident, counts.get(ident, 0) > 0, with_help.get(ident, 0) > 0))
    total = len(unique)
    hit = sum(1 for ops_ in by_class.values() for _, _, r, _ in ops_ if r)
    helped = sum(1 for ops_ in by_class.values() for _, _, r, h in ops_ if h and not r)
    missing = []
    lines = [
        "# Operations a whole match does not reach in play",
        "",
        "Written by `scripts/coverage.sh` (do not edit by hand): the game library's operations",
        "that no whole-match test (the matches on the stand-in levels, played to their end) runs, per",
        "class, each with the reason from `scripts/match-coverage-reasons.txt`: which class and",
        "operation call it and why a match does not get there (a title, menu, results or HUD caller,",
        "a mode, event or level content the matches do not play), or that nothing calls it.",
        "\"No caller in the game\" means that no class of the game names the operation as a callee,",
        "and that the calls whose target the game leaves open (bound at run time) are bound to other",
        "operations here.",
        "The operations that run only inside a test's stated help (where a test stands in for a",
        "class that is not in play, such as the menus' set-up) are listed apart: they are not",
        "reached in play.",
        "",
        f"Reached in play: {hit} of {total} operations ({100.0 * hit / max(total, 1):.1f} %); "
        f"reached only through a test's help: {helped}; reached with the help: {hit + helped} of "
        f"{total} ({100.0 * (hit + helped) / max(total, 1):.1f} %).",
        "",
        "## Reached only through a test's help",
        "",
        "| class | operation | reason |",
        "|---|---|---|",
    ]

    def row(cls, method, helped):
        # An operation reached only through help takes its own help line; any other takes its own
        # line or its class's.
        own = why.get(f"{cls}::{method}") or ""
        if helped:
            reason = own if own.startswith(HELP) else None
        else:
            reason = own if own and not own.startswith(HELP) else why.get(f"{cls}::*")
        if not reason:
            missing.append(f"{cls}::{method}")
            reason = "NO REASON GIVEN"
        lines.append(f"| {cls} | {method} | {reason} |")

    for cls in sorted(by_class):
        for method, _, was_reached, was_helped in by_class[cls]:
            if was_helped and not was_reached:
                row(cls, method, True)
    lines += ["", "## Not reached", "", "| class | operation | reason |", "|---|---|---|"]
    for cls in sorted(by_class):
        for method, _, was_reached, was_helped in by_class[cls]:
            if not was_reached and not was_helped:
                row(cls, method, False)
    out.write_text("\n".join(lines) + "\n")
    print(f"reached in play {hit} of {total} operations, {helped} more only through a test's help; "
          f"{len(missing)} without a reason")
    for name in missing:
        print(f"  no reason: {name}")
    for name in stale(why, by_class):
        print(f"  stale reason (no operation of that name left to give it): {name}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
