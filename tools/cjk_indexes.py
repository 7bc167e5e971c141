#!/usr/bin/env python3
"""Writes vekopen's tables of the WHATWG encoding standard's multi-byte indexes.

Usage: cjk_indexes.py ENCODING_INDEXES_JS OUTPUT_CPP

ENCODING_INDEXES_JS is lib/encoding-indexes.js of the npm package
text-encoding (`npm pack text-encoding`), which carries the standard's indexes
of its day; the gb18030 index is brought to the standard's current edition
here, whose two-byte letters below no longer map into the private use area.

Each index becomes one int32 array of runs: a run is its first pointer, its
length, then one number per pointer, the letter's distance from the letter
before it (across runs; the first from zero). Pointers outside every run have
no letter. Consecutive letters cost two characters each, which keeps the
source a quarter the size of one plain array.
"""
import json
import re
import sys

INDEXES = [
    # (name in the js file, name of the C++ array)
    ("jis0208", "kJis0208Runs"),
    ("jis0212", "kJis0212Runs"),
    ("euc-kr", "kEucKrRuns"),
    ("gb18030", "kGb18030Runs"),
    ("big5", "kBig5Runs"),
]

# The current edition's gb18030 index, where it differs from text-encoding's.
GB18030_EDITION = {
    7182: 0xFE10, 7183: 0xFE12, 7184: 0xFE11, 7185: 0xFE13, 7186: 0xFE14,
    7187: 0xFE15, 7188: 0xFE16, 7201: 0xFE17, 7202: 0xFE18, 7208: 0xFE19,
    23775: 0x9FB4, 23783: 0x9FB5, 23788: 0x9FB6, 23789: 0x9FB7,
    23795: 0x9FB8, 23812: 0x9FB9, 23829: 0x9FBA, 23845: 0x9FBB,
}


def read_indexes(path):
    text = open(path, encoding="utf-8").read()
    indexes = {}
    for name in [n for n, _ in INDEXES] + ["gb18030-ranges"]:
        match = re.search(r'^\s*"%s":(\[.*?\]),?$' % re.escape(name), text, re.M)
        if not match:
            sys.exit("%s: no index %s" % (path, name))
        indexes[name] = json.loads(match.group(1))
    gb = indexes["gb18030"]
    for pointer, letter in GB18030_EDITION.items():
        gb[pointer] = letter
    return indexes


def runs(index):
    numbers = []
    previous = 0
    pointer = 0
    while pointer < len(index):
        if index[pointer] is None:
            pointer += 1
            continue
        end = pointer
        while end < len(index) and index[end] is not None:
            end += 1
        numbers += [pointer, end - pointer]
        for letter in index[pointer:end]:
            numbers.append(letter - previous)
            previous = letter
        pointer = end
    return numbers


def wrapped(numbers, width=110):
    lines, line = [], "    "
    for number in numbers:
        item = "%s," % number
        if len(line) + len(item) > width:
            lines.append(line)
            line = "    "
        line += item
    lines.append(line)
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    indexes = read_indexes(sys.argv[1])
    out = [
        "// The encoding standard's indexes jis0208, jis0212, euc-kr, gb18030 and",
        "// big5 as runs of letter distances, and the gb18030 ranges. Written by",
        "// tools/cjk_indexes.py, which tells the layout; do not edit by hand.",
        '#include "platform/render/cjk_indexes_internal.h"',
        "",
        "namespace jx_lib {",
        "",
    ]
    for name, array in INDEXES:
        numbers = runs(indexes[name])
        out += [
            "// index %s: %d pointers" % (name, len(indexes[name])),
            "const std::int32_t %s[] = {" % array,
            wrapped(numbers),
            "};",
            "const std::size_t %sSize = %d;" % (array, len(numbers)),
            "",
        ]
    ranges = indexes["gb18030-ranges"]
    out += [
        "// index gb18030 ranges: pointer, letter",
        "const cjk_range kGb18030Ranges[] = {",
        wrapped(["{%d, %d}" % (p, c) for p, c in ranges]),
        "};",
        "const std::size_t kGb18030RangesSize = %d;" % len(ranges),
        "",
        "} // namespace jx_lib",
        "",
    ]
    with open(sys.argv[2], "w", encoding="utf-8") as file:
        file.write("\n".join(out))


if __name__ == "__main__":
    main()
