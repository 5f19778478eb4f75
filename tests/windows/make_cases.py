#!/usr/bin/python3
"""Writes the generated inputs of the Windows host tests into FOLDER:

  limit-5242880.mozlz4  a session whose text is exactly 5,242,880 bytes,
                        the most a clean loads
  limit-5242881.mozlz4  the same session one byte longer
  size-80000000.mozlz4  a container whose size field asks for 2^31 bytes

The containers are packed here with python3-lz4, independently of the
library's own packer.
"""
import struct
import sys
from pathlib import Path

import lz4.block

LOAD_LIMIT = 5_242_880


def container(text: bytes, size_field: int) -> bytes:
    block = lz4.block.compress(text, mode="default", store_size=False)
    return b"mozLz40\0" + struct.pack("<I", size_field) + block


def session_of_length(length: int) -> bytes:
    """A session with one pinned and one unpinned tab, padded to `length`
    bytes inside the pinned tab's title, so that a clean has work to do."""
    head = b'{"version":["session",1],"windows":[{"tabs":[{"pinned":true,"title":"'
    tail = b'"},{"pinned":false,"title":"gone"}],"selected":1}],"global":{}}'
    return head + b"x" * (length - len(head) - len(tail)) + tail


def main() -> None:
    folder = Path(sys.argv[1])
    for length in (LOAD_LIMIT, LOAD_LIMIT + 1):
        text = session_of_length(length)
        assert len(text) == length
        (folder / f"limit-{length}.mozlz4").write_bytes(container(text, len(text)))
    (folder / "size-80000000.mozlz4").write_bytes(container(b"{}", 0x80000000))


if __name__ == "__main__":
    main()
