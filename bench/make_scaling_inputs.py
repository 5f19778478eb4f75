#!/usr/bin/python3
"""Makes the scaling inputs of the benchmarks from a generated session.

For each count N:
  wide-root-N.json  the session with N further members at its root, half
                    before its own members and half after, so that the run
                    removes N members from one object;
  long-tabs-N.json  the session whose first window holds N small tabs, one
                    in 50 pinned, so that the run removes most of N elements
                    from one list.
Each stays under the 5,242,880 bytes that the run loads at most; a count
that would not fit is refused.

  make_scaling_inputs.py --base session.json --counts 25000 100000 -o DIR
"""
import argparse
import json
import pathlib
import sys

LOAD_LIMIT = 5242880
PINNED_EVERY = 50


def dump(document):
    return json.dumps(document, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def extra_member(i):
    kinds = (i, "value-%d" % i, {"t": i, "ok": True})
    return "_extra%06d" % i, kinds[i % len(kinds)]


def wide_root(session, count):
    extra = [extra_member(i) for i in range(count)]
    half = count // 2
    return dict(extra[:half] + list(session.items()) + extra[half:])


def long_tabs(session, count):
    tabs = [{"entries": [], "index": i, "pinned": i % PINNED_EVERY == 0} for i in range(count)]
    document = json.loads(json.dumps(session))
    windows = document.setdefault("windows", [])
    if not windows or not isinstance(windows[0], dict):
        windows.insert(0, {})
    windows[0]["tabs"] = tabs
    return document


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True, type=pathlib.Path, help="a generated session (JSON text)")
    parser.add_argument("--counts", required=True, type=int, nargs="+", help="members and tabs per document")
    parser.add_argument("-o", "--output", required=True, type=pathlib.Path, help="directory to write into")
    args = parser.parse_args()

    session = json.loads(args.base.read_bytes())
    if not isinstance(session, dict):
        sys.exit("make_scaling_inputs: %s does not hold a JSON object" % args.base)
    args.output.mkdir(parents=True, exist_ok=True)
    for count in args.counts:
        for name, make in (("wide-root", wide_root), ("long-tabs", long_tabs)):
            text = dump(make(session, count))
            if len(text) > LOAD_LIMIT:
                sys.exit("make_scaling_inputs: %s-%d would be %d bytes, over the limit of %d"
                         % (name, count, len(text), LOAD_LIMIT))
            (args.output / ("%s-%d.json" % (name, count))).write_bytes(text)


if __name__ == "__main__":
    main()
