#!/usr/bin/python3
# A name server on 127.0.0.1 that answers each query with a hostile datagram
# chosen by the first label of the question, then (after 100 ms) with a
# well-formed answer of 192.0.2.55. Prints its port on the first line.
import socket
import struct
import sys
import time

from dnslib import A, DNSRecord, QTYPE, RR


def good(query, address="192.0.2.55"):
    reply = query.reply()
    reply.add_answer(RR(str(query.q.qname), QTYPE.A, rdata=A(address), ttl=300))
    return reply.pack()


def a_record(owner_wire, address, cut=None):
    rdata = socket.inet_aton(address)
    rec = owner_wire + struct.pack(">HHIH", 1, 1, 300, 4) + rdata
    return rec if cut is None else rec[:cut]


def hostile(mode, query, raw):
    qid = raw[:2]
    question = raw[12:]
    header = lambda ancount: qid + b"\x81\x80" + struct.pack(">HHHH", 1, ancount, 0, 0)
    if mode == "wrongid":
        bad = bytearray(good(query, "6.6.6.6"))
        bad[1] ^= 1
        return bytes(bad)
    if mode == "loop":
        # The question name is a pointer to itself.
        return qid + b"\x81\x80" + struct.pack(">HHHH", 1, 1, 0, 0) + b"\xc0\x0c" + b"\x00\x01\x00\x01"
    if mode == "answerloop":
        return header(1) + question + b"\xc0\x30\xc0\x2e" + struct.pack(">HHIH", 1, 1, 300, 4) + b"\x06\x06\x06\x06"
    if mode == "trunc":
        return header(2) + question + a_record(b"\xc0\x0c", "192.0.2.1") + a_record(b"\xc0\x0c", "6.6.6.6", 12)
    if mode == "counts":
        return header(65535) + question + a_record(b"\xc0\x0c", "192.0.2.2")
    if mode == "foreign":
        victim = b"\x06victim\x04test\x00"
        return header(2) + question + a_record(b"\xc0\x0c", "192.0.2.3") + a_record(victim, "6.6.6.6")
    if mode == "short":
        return raw[:5]
    return None


def main():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    other.bind(("127.0.0.1", 0))
    print(sock.getsockname()[1], flush=True)
    while True:
        raw, client = sock.recvfrom(4096)
        query = DNSRecord.parse(raw)
        mode = str(query.q.qname).split(".")[0]
        if mode == "wrongsrc":
            other.sendto(good(query, "6.6.6.6"), client)
        else:
            bad = hostile(mode, query, raw)
            if bad is not None:
                sock.sendto(bad, client)
        time.sleep(0.1)
        sock.sendto(good(query), client)


if __name__ == "__main__":
    sys.exit(main())
