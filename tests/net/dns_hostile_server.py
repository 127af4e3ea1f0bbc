#!/usr/bin/python3
# A name server on 127.0.0.1 that answers each query with a hostile datagram
# chosen by the first label of the question, then (after 100 ms) with a
# well-formed answer of 192.0.2.55. Prints its port on the first line.
import socket
import struct
import sys
import time

from dnslib import A, CNAME, DNSLabel, DNSRecord, NAPTR, QTYPE, RR, SRV


def good(query, address="192.0.2.55"):
    reply = query.reply()
    reply.add_answer(RR(str(query.q.qname), QTYPE.A, rdata=A(address), ttl=300))
    return reply.pack()


def a_record(owner_wire, address, cut=None):
    rdata = socket.inet_aton(address)
    rec = owner_wire + struct.pack(">HHIH", 1, 1, 300, 4) + rdata
    return rec if cut is None else rec[:cut]


def name(*labels):
    return DNSLabel([l if isinstance(l, bytes) else l.encode() for l in labels])


# Answers whose records are well formed on the wire but carry names or texts
# that must not reach the cache: each has one bad record and one good one.
def hostile_records(mode, query):
    reply = query.reply()
    q = query.q.qname
    add = lambda owner, qtype, rdata, ttl=300: reply.add_answer(RR(owner, qtype, rdata=rdata, ttl=ttl))
    bad_targets = {"srvblank": b"a b", "srvcrlf": b"x\r\nVia: evil", "srvdot": b"a.b", "srvctl": b"a\x01",
                   "srvhigh": b"a\xbf"}
    if mode in bad_targets:
        add(q, QTYPE.SRV, SRV(10, 0, 5060, name(bad_targets[mode], "test")))
        add(q, QTYPE.SRV, SRV(20, 0, 5060, name("ok", "test")))
    elif mode == "naptrblank":
        add(q, QTYPE.NAPTR, NAPTR(10, 20, b"u", b"E2U+sip", b"!^.*$!sip:a b@x.test!", name()))
        add(q, QTYPE.NAPTR, NAPTR(10, 30, b"s", b"SIP+D2U", b"", name("_sip", "_udp", "x", "test")))
    elif mode == "naptrcrlf":
        add(q, QTYPE.NAPTR, NAPTR(10, 20, b"s", b"SIP+D2U\r\n1", b"", name("_sip", "_udp", "x", "test")))
        add(q, QTYPE.NAPTR, NAPTR(10, 30, b"s", b"SIP+D2U", b"", name("_sip\r\n", "_udp", "x", "test")))
        add(q, QTYPE.NAPTR, NAPTR(10, 40, b"s", b"SIP+D2T", b"", name("_sip", "_tcp", "x", "test")))
    elif mode == "cnamecrlf":
        bad = name(b"far\r\n", "test")
        add(q, QTYPE.CNAME, CNAME(bad))
        add(bad, QTYPE.A, A("6.6.6.6"))
    elif mode == "chainttl":
        # The question's own CNAME is modest; the chain's records ask to live
        # for about 63 years.
        mid, far = name("mid", "chainttl", "test"), name("far", "chainttl", "test")
        add(q, QTYPE.CNAME, CNAME(mid), 300)
        add(mid, QTYPE.CNAME, CNAME(far), 2000000000)
        add(far, QTYPE.A, A("192.0.2.7"), 2000000000)
    else:
        return None
    return reply.pack()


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
    return hostile_records(mode, query)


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
