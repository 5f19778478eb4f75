#!/usr/bin/python3
"""Makes the all-pinned variant of a generated session: every tab of every
open window pinned, so that a clean keeps nearly the whole document and
costs what building and writing its tree costs.

Reads the session's JSON text and writes it again, compact, as JSON or as
a mozLz4 file (python3-lz4).

  pin_every_tab.py --base session.json [--format json|mozlz4] -o OUT
"""
import argparse
import json
import pathlib

import lz4.block


def pin_every_tab(document):
    for window in document.get("windows", []):
        for tab in window.get("tabs", []):
            if isinstance(tab, dict):
                tab["pinned"] = True
    return document


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True, type=pathlib.Path, help="the session's JSON text")
    parser.add_argument("--format", choices=("json", "mozlz4"), default="json")
    parser.add_argument("-o", "--output", required=True, type=pathlib.Path)
    args = parser.parse_args()
    document = pin_every_tab(json.loads(args.base.read_bytes()))
    text = json.dumps(document, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    if args.format == "mozlz4":
        text = b"mozLz40\0" + len(text).to_bytes(4, "little") + lz4.block.compress(text, store_size=False)
    args.output.write_bytes(text)


if __name__ == "__main__":
    main()
