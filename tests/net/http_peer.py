#!/usr/bin/env python3
"""A web server for the HTTP client tests: listens on 127.0.0.1, prints
"PORT <n>", then for each connection prints "REQUEST <hex of what arrived>"
and answers as the mode says. Runs until it is ended."""
import socket
import sys
import time

mode = sys.argv[1]
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("PORT %d" % listener.getsockname()[1], flush=True)


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        piece = conn.recv(65536)
        if not piece:
            return data
        data += piece
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    while len(body) < length:
        piece = conn.recv(65536)
        if not piece:
            break
        body += piece
        data += piece
    return data


def read_all(conn):
    data = b""
    while True:
        piece = conn.recv(65536)
        if not piece:
            return data
        data += piece


def dribble(conn, data):
    for i in range(0, len(data), 3):
        conn.sendall(data[i:i + 3])
        time.sleep(0.002)


while True:
    conn, _ = listener.accept()
    if mode == "plain":
        data = read_all(conn)
        print("PLAIN %d %s" % (len(data), data[:64].hex()), flush=True)
        conn.close()
        continue
    if mode == "alert":
        # A TLS server that refuses the ClientHello with a fatal alert
        # (handshake failure) and leaves the connection open.
        hello = conn.recv(65536)
        print("HELLO " + hello[:6].hex(), flush=True)
        conn.sendall(bytes.fromhex("15030100020228"))
        time.sleep(30)
        conn.close()
        continue
    request = read_request(conn)
    print("REQUEST " + request.hex(), flush=True)
    if mode == "length":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 11\r\n\r\nhello")
        time.sleep(0.2)
        conn.sendall(b" world")
    elif mode == "chunked":
        dribble(conn, b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/xml\r\n\r\n"
                      b"4;name=value\r\nWiki\r\nA\r\npedia, the\r\n0\r\n\r\n")
    elif mode == "continue":
        conn.sendall(b"HTTP/1.1 100 Continue\r\nContent-Length: 0\r\n\r\n"
                     b"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone")
    elif mode == "nolength":
        conn.sendall(b"HTTP/1.1 204 No Content\r\n\r\n")
    elif mode == "endless":
        # A body without end: blocks of 64 KB up to 40 MB (more than any
        # client should take), then silence with the connection open.
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")
        try:
            for _ in range(640):
                conn.sendall(b"x" * 65536)
        except OSError:
            pass
    elif mode == "close":
        conn.sendall(b"HTTP/1.1 200 OK\r\n\r\nuntil the end")
        conn.close()
        continue
    # "silent" answers nothing; every mode keeps the connection open, so
    # only the client's own framing or its time-out ends the exchange.
    time.sleep(30)
    conn.close()
