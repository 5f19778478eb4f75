#!/usr/bin/python3
"""Cleans a session file the way people script it today, for comparison
with `nettoyer clean`: python3-lz4 and the standard json module.

Reads the mozLz4 file FILE and writes, as nettoyer does, FILE.decompress.txt
(the unpacked text), FILE.decompress.delete.txt (the cleaned session as
indented JSON with CR LF line ends) and FILE.compress.txt (that text packed
again). The cleaned session keeps the root's "windows", "version" and
"global", each window's "tabs", and in each tab list the tabs whose
"pinned" is true and the elements that are not objects. It stops with
status 1, leaving what it wrote, where nettoyer's run ends early: text over
5,242,880 bytes (the library's limit; --any-size takes any text, as the
tool does without --max-size), text that is not a JSON object, no
"windows" list, or a "pinned" that is not a boolean.

  clean_session.py [--any-size] FILE
"""
import json
import sys

import lz4.block

MAGIC_SIZE = 8
HEADER_SIZE = 12
LOAD_LIMIT = 5242880
ROOT_KEPT = ("windows", "version", "global")


def unpack(container):
    size = int.from_bytes(container[MAGIC_SIZE:HEADER_SIZE], "little")
    return lz4.block.decompress(container[HEADER_SIZE:], uncompressed_size=size)


def pack(text):
    return b"mozLz40\0" + len(text).to_bytes(4, "little") + lz4.block.compress(text, store_size=False)


def is_kept_tab(tab):
    if not isinstance(tab, dict):
        return True
    pinned = tab.get("pinned", False)
    if not isinstance(pinned, bool):
        sys.exit("clean_session: a tab's \"pinned\" is not a boolean")
    return pinned


def clean_window(window):
    if not isinstance(window, dict):
        return window
    cleaned = {}
    if "tabs" in window:
        tabs = window["tabs"]
        cleaned["tabs"] = [tab for tab in tabs if is_kept_tab(tab)] if isinstance(tabs, list) else tabs
    return cleaned


def clean(root):
    kept = {name: value for name, value in root.items() if name in ROOT_KEPT}
    if not isinstance(kept.get("windows"), list):
        sys.exit("clean_session: the session has no \"windows\" list")
    kept["windows"] = [clean_window(window) for window in kept["windows"]]
    return kept


def main():
    arguments = sys.argv[1:]
    any_size = arguments[:1] == ["--any-size"]
    if any_size:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit("usage: clean_session.py [--any-size] FILE")
    path = arguments[0]
    with open(path, "rb") as source:
        text = unpack(source.read())
    with open(path + ".decompress.txt", "wb") as unpacked:
        unpacked.write(text)
    if len(text) > LOAD_LIMIT and not any_size:
        sys.exit("clean_session: the session text is over %d bytes" % LOAD_LIMIT)
    root = json.loads(text)
    if not isinstance(root, dict):
        sys.exit("clean_session: the session is not a JSON object")
    cleaned = json.dumps(clean(root), indent=2, separators=(",", ":"), ensure_ascii=False)
    cleaned = cleaned.replace("\n", "\r\n").encode("utf-8", "surrogatepass")
    with open(path + ".decompress.delete.txt", "wb") as saved:
        saved.write(cleaned)
    with open(path + ".compress.txt", "wb") as packed:
        packed.write(pack(cleaned))


if __name__ == "__main__":
    main()
