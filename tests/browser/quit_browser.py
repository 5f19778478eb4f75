#!/usr/bin/python3
"""Asks a browser started with --marionette to quit as its own menu quits
it, so that everything it does on a normal quit (its wipe on shutdown
among it) runs; a signal would stop it short of that.

Usage: quit_browser.py PORT [SECONDS]
Connects to the browser's Marionette port on the loopback, waiting for it
up to SECONDS (60 by default), then asks it to quit and waits for the
answer. Exits 1 with a line on standard error when it cannot."""

import json
import socket
import sys
import time


def connect(port, seconds):
    deadline = time.monotonic() + seconds
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=seconds)
        except OSError:
            if time.monotonic() > deadline:
                sys.exit(f"the browser's Marionette port {port} did not answer within {seconds} seconds")
            time.sleep(0.1)


def receive(connection):
    length = b""
    while not length.endswith(b":"):
        byte = connection.recv(1)
        if not byte:
            sys.exit("the browser closed its Marionette connection")
        length += byte
    data = b""
    while len(data) < int(length[:-1]):
        data += connection.recv(int(length[:-1]) - len(data))
    return json.loads(data)


def command(connection, number, name, parameters):
    data = json.dumps([0, number, name, parameters]).encode()
    connection.sendall(str(len(data)).encode() + b":" + data)
    answer = receive(connection)
    if answer[2] is not None:
        sys.exit(f"{name} failed: {answer[2]}")
    return answer[3]


def main():
    port = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    connection = connect(port, seconds)
    receive(connection)  # the browser's greeting
    command(connection, 1, "WebDriver:NewSession", {})
    command(connection, 2, "Marionette:Quit", {"flags": ["eAttemptQuit"]})


if __name__ == "__main__":
    main()
