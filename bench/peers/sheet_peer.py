#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The peer of the recalculation benchmark: a sheet of "NAME = EXPRESSION"
lines computed by Python itself. Each expression is compiled once and the
code objects are evaluated top to bottom with one dict of names; results
are rounded to 7 decimals and printed as numora-calc prints tsv.

SUM(0,FROM) adds the results of the lines above from position FROM on,
as the sheet's Sum does with no pattern.

usage: sheet_peer.py FILE            print the computed sheet as tsv
       sheet_peer.py --bench N FILE  recalculate N times after the first
                                     pass and print the first and the
                                     median milliseconds
"""
import re
import sys
import time

SUM_CALL = re.compile(r"SUM\(0,\s*(\d+)\)")


def read(path):
    names, texts, codes = [], [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, _, expression = line.rstrip("\n").partition("=")
            name, expression = name.strip(), expression.strip()
            python = SUM_CALL.sub(r"_sum(\1)", expression)
            names.append(name)
            texts.append(expression)
            codes.append(compile(python, name, "eval"))
    return names, texts, codes


def recalculate(names, codes):
    results = [0.0] * len(codes)
    here = [0]

    def _sum(first):
        return sum(results[max(first, 1) - 1:here[0]])

    scope = {"_sum": _sum, "__builtins__": {}}
    for i, code in enumerate(codes):
        here[0] = i
        r = round(eval(code, scope), 7)
        results[i] = r
        scope[names[i]] = r
    return results


def main(argv):
    if len(argv) == 4 and argv[1] == "--bench":
        runs, path = int(argv[2]), argv[3]
        names, _, codes = read(path)
        t0 = time.perf_counter()
        recalculate(names, codes)
        first = (time.perf_counter() - t0) * 1000
        times = []
        for _ in range(runs):
            t0 = time.perf_counter()
            recalculate(names, codes)
            times.append((time.perf_counter() - t0) * 1000)
        times.sort()
        n = len(times)
        median = times[n // 2] if n % 2 else (times[n // 2 - 1] + times[n // 2]) / 2
        print(f"first {first:.3f} ms  median {median:.3f} ms")
        return 0
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    names, texts, codes = read(argv[1])
    results = recalculate(names, codes)
    zeros = "\t0.0000000" * 5
    out = [f"{i + 1}\t{names[i]}\t{texts[i]}\t{r:.7f}\t{zeros}\t0\t0\n"
           for i, r in enumerate(results)]
    sys.stdout.write("".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
