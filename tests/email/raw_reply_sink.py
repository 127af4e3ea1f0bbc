#!/usr/bin/python3
# tests/email/raw_reply_sink.py -- a misbehaving SMTP server on 127.0.0.1 for
# the email client tests: it answers one connection with over-long reply
# lines and logs to OUT_DIR/sink.log when the client closes and how many
# bytes had gone out by then.
#   raw_reply_sink.py PORT OUT_DIR MODE
# MODE endless: "220-" and then 64 KB blocks without CR LF for up to 20 s.
#      long-greeting: one complete 220 line of 1 500 bytes.
#      long-ehlo: a 220 greeting, and to EHLO a 250 reply whose first line
#                 holds 2 000 bytes.
import os
import socket
import sys
import time

port = int(sys.argv[1])
out_dir = sys.argv[2]
mode = sys.argv[3]


def note(text):
    with open(os.path.join(out_dir, "sink.log"), "a") as f:
        f.write(text + "\n")


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(4)
note("READY")
while True:
    conn, _ = listener.accept()
    sent = 0
    try:
        if mode == "endless":
            conn.sendall(b"220-")
            block = b"x" * 65536
            end = time.time() + 20
            while time.time() < end:
                conn.sendall(block)
                sent += len(block)
        elif mode == "long-greeting":
            conn.sendall(b"220 " + b"x" * 1496 + b"\r\n")
        else:
            conn.sendall(b"220 ready\r\n")
            conn.recv(4096)
            conn.sendall(b"250-" + b"x" * 1996 + b"\r\n250 OK\r\n")
        # Whatever the client sends next is logged; the read ends when the
        # client closes, or after 10 s without a byte.
        conn.settimeout(10)
        while True:
            data = conn.recv(4096)
            if not data:
                break
            note("CMD " + data.decode("latin-1").strip())
        note("CLOSED by the client after %d bytes" % sent)
    except (BrokenPipeError, ConnectionResetError):
        note("CLOSED by the client after %d bytes" % sent)
    except socket.timeout:
        note("TIMEOUT")
    conn.close()
