#!/usr/bin/env python3
"""An LDAP client for the address-book tests.

ldap_peer.py ldap3 PORT USER PASSWORD FILTER SIZE
    python3-ldap3: a simple bind (USER empty: anonymous), then one search of
    base '' with the filter and size limit. Prints "bind <True|False>", one
    line "<dn>|<attribute>=<value>|..." per entry (attributes sorted), then
    "result <code>".
ldap_peer.py raw PORT [--from ADDRESS] STEP...
    Raw messages, one TCP segment per STEP; "+" joins messages into one
    segment; "halves:" before a message sends it in two segments. A message
    is bind:ID:NAME:PASSWORD, search:ID:PREFIX:SIZE (a
    substrings filter on cn), unbind:ID, or hex:BYTES. Then reads until the
    server closes or stays quiet, and prints each answer as "bind ID CODE",
    "entry ID DN", "done ID CODE" or "other ID TAG", the bytes as "hex ..."
    and "closed" when the server closed.
"""
import socket
import sys
import time


def length(n):
    if n < 0x80:
        return bytes([n])
    body = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, content):
    return bytes([tag]) + length(len(content)) + content


def integer(n):
    return tlv(0x02, n.to_bytes(max(1, (n.bit_length() + 8) // 8), "big"))


def message(msg_id, op):
    return tlv(0x30, integer(msg_id) + op)


def build(step):
    kind, _, rest = step.partition(":")
    if kind == "bind":
        msg_id, name, password = rest.split(":", 2)
        op = tlv(0x60, integer(3) + tlv(0x04, name.encode()) + tlv(0x80, password.encode()))
        return message(int(msg_id), op)
    if kind == "search":
        msg_id, prefix, size = rest.split(":", 2)
        substrings = tlv(0xA4, tlv(0x04, b"cn") + tlv(0x30, tlv(0x80, prefix.encode())))
        op = tlv(0x63, tlv(0x04, b"") + tlv(0x0A, b"\x02") + tlv(0x0A, b"\x00") + integer(int(size)) +
                 integer(0) + tlv(0x01, b"\x00") + substrings + tlv(0x30, b""))
        return message(int(msg_id), op)
    if kind == "unbind":
        return message(int(rest), tlv(0x42, b""))
    if kind == "hex":
        return bytes.fromhex(rest)
    raise SystemExit("unknown step " + step)


def read_tlv(data, at):
    """(tag, content start, end) of the element at offset at, or None."""
    if at + 2 > len(data):
        return None
    tag, first = data[at], data[at + 1]
    pos = at + 2
    n = first
    if first & 0x80:
        count = first & 0x7F
        n = int.from_bytes(data[pos:pos + count], "big")
        pos += count
    if pos + n > len(data):
        return None
    return tag, pos, pos + n


def describe(data):
    lines = []
    at = 0
    while True:
        outer = read_tlv(data, at)
        if not outer:
            break
        _, start, end = outer
        at = end
        id_tlv = read_tlv(data, start)
        op = read_tlv(data, id_tlv[2])
        msg_id = int.from_bytes(data[id_tlv[1]:id_tlv[2]], "big")
        tag = op[0]
        if tag in (0x61, 0x65):
            code = read_tlv(data, op[1])
            lines.append("%s %d %d" % ("bind" if tag == 0x61 else "done", msg_id, data[code[1]]))
        elif tag == 0x64:
            dn = read_tlv(data, op[1])
            lines.append("entry %d %s" % (msg_id, data[dn[1]:dn[2]].decode()))
        else:
            lines.append("other %d %02x" % (msg_id, tag))
    return lines


def raw(port, args):
    source = None
    if args and args[0] == "--from":
        source = args[1]
        args = args[2:]
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    if source:
        s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    closed = False
    try:
        for i, step in enumerate(args):
            if i:
                time.sleep(0.2)   # keeps the steps in segments of their own
            if step.startswith("halves:"):
                whole = build(step[len("halves:"):])
                s.sendall(whole[:len(whole) // 2])
                time.sleep(0.2)
                s.sendall(whole[len(whole) // 2:])
            else:
                s.sendall(b"".join(build(part) for part in step.split("+")))
    except OSError:
        closed = True
    received = b""
    s.settimeout(1.5)
    while not closed:
        try:
            chunk = s.recv(65536)
        except socket.timeout:
            break
        except OSError:
            closed = True
            break
        if not chunk:
            closed = True
            break
        received += chunk
    for line in describe(received):
        print(line)
    print("hex " + received.hex())
    if closed:
        print("closed")


def with_ldap3(port, user, password, search_filter, size):
    import ldap3
    server = ldap3.Server("127.0.0.1", port=port, get_info=ldap3.NONE)
    conn = ldap3.Connection(server, user=user or None, password=password or None, raise_exceptions=False)
    conn.open()
    print("bind %s" % conn.bind())
    conn.search("", search_filter, attributes=["cn", "telephoneNumber", "mobileTelephoneNumber"],
                size_limit=int(size))
    for entry in conn.response or []:
        if entry.get("type") != "searchResEntry":
            continue
        attributes = entry["raw_attributes"]
        fields = ["%s=%s" % (k, b",".join(v).decode()) for k, v in sorted(attributes.items()) if v]
        print("|".join([entry["dn"]] + fields))
    print("result %d" % conn.result["result"])
    conn.unbind()


def main():
    mode, port = sys.argv[1], int(sys.argv[2])
    if mode == "raw":
        raw(port, sys.argv[3:])
    elif mode == "ldap3":
        with_ldap3(port, *sys.argv[3:7])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
