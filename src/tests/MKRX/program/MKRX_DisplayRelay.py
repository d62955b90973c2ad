#!/usr/bin/env python3
"""A display of a test's own in front of the display of the run: it relays each client's
connection to the real server, and on SIGUSR1 shuts the reading side of the clients' connections
(what they sent and the relay had not read yet is thrown away) while it still passes them what the
server sends. A client that writes to its display from then on finds the connection broken, as
when the display goes away under a write, and never as it reads.

    MKRX_DisplayRelay.py REAL_DISPLAY_NUMBER

Prints the display number it listens at (on the abstract address, as X servers do) once it does,
and "cut" once it stopped reading.
"""
import os
import select
import signal
import socket
import sys


def address(number):
    return "\0/tmp/.X11-unix/X%d" % number


def listen_at_a_free_number():
    for number in range(500, 600):
        if os.path.exists("/tmp/.X11-unix/X%d" % number):
            continue
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(address(number))
        except OSError:
            listener.close()
            continue
        listener.listen(16)
        return listener, number
    sys.exit("no free display number")


def main():
    real = int(sys.argv[1])
    listener, number = listen_at_a_free_number()
    cut = {"asked": False, "done": False}
    signal.signal(signal.SIGUSR1, lambda *_: cut.update(asked=True))
    print(number, flush=True)
    peers = {}
    clients = set()
    emptied = set()  # clients cut off whose last unread bytes are thrown away

    def end(side):
        other = peers.pop(side, None)
        peers.pop(other, None)
        for s in (side, other):
            if s is not None:
                clients.discard(s)
                emptied.discard(s)
                s.close()

    while True:
        if cut["asked"] and not cut["done"]:
            for client in clients:
                client.shutdown(socket.SHUT_RD)
            cut["done"] = True
            print("cut", flush=True)
        read = [listener] + [s for s in peers if s not in emptied]
        try:
            ready, _, _ = select.select(read, [], [], 0.05)
        except InterruptedError:
            continue
        for side in ready:
            if side is listener:
                client, _ = listener.accept()
                server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                server.connect(address(real))
                peers[client] = server
                peers[server] = client
                clients.add(client)
                continue
            if side not in peers:
                continue
            try:
                data = side.recv(65536)
                if cut["done"] and side in clients:
                    # A client blocked in a write gets going again, into the cut.
                    if not data:
                        emptied.add(side)
                    continue
                if data:
                    peers[side].sendall(data)
                    continue
            except OSError:
                pass
            end(side)


main()
