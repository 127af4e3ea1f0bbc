#!/usr/bin/python3
# tests/provisioning/tftp_peer.py -- a TFTP client of raw packets for what the
# ordinary clients do not show:
#   tftp_peer.py blocks PORT NAME        the DATA blocks of a read: "blocks: 1:512 2:512 3:0"
#   tftp_peer.py stranger PORT NAME      ACK and DATA from another port mid-transfer:
#                                        "stranger: <code> <text>|<code> <text>" then "completed: <bytes>"
#   tftp_peer.py repeat PORT NAME [GO]   the read request sent twice from one port:
#                                        "transfer ports: <count>" then "completed: <bytes>";
#                                        with GO, the first block is acknowledged only once
#                                        that file exists
#   tftp_peer.py noack PORT NAME         never acknowledges: "transmissions: <n>" and
#                                        "intervals: <seconds between them>"
#   tftp_peer.py flood PORT NAME N P     N read requests from P ports, none acknowledged
#                                        (the ports kept 5 s): "sent: N"
#   tftp_peer.py upload PORT NAME BLOCKS full blocks then a short one: "acked: <last block>"
#                                        or "error: <code> <text> after <blocks acked>"
#   tftp_peer.py fetch PORT NAME FILE    a whole read into FILE: "fetched: <bytes>", or
#                                        "error: <code> <text>"
# The requests come from 127.0.0.1, or from the address in TFTP_PEER_SOURCE.
import os
import socket
import struct
import sys
import time

HOST = "127.0.0.1"
SOURCE = os.environ.get("TFTP_PEER_SOURCE", HOST)


def request(opcode, name):
    return struct.pack("!H", opcode) + name.encode() + b"\0octet\0"


def receive(sock, seconds):
    sock.settimeout(seconds)
    try:
        return sock.recvfrom(70000)
    except socket.timeout:
        return None, None


def read_all(sock, server, name, first=None):
    """Acknowledges every block to the end; the bytes received."""
    data = b""
    expected = 1
    packet, peer = first if first else receive(sock, 5)
    while packet is not None:
        opcode, block = struct.unpack("!HH", packet[:4])
        if opcode != 3:
            raise SystemExit("error: opcode %d" % opcode)
        if block == expected:
            data += packet[4:]
            expected += 1
        sock.sendto(struct.pack("!HH", 4, block), peer)
        if len(packet) - 4 < 512 and block == expected - 1:
            return data
        packet, peer = receive(sock, 5)
    raise SystemExit("error: transfer stopped after %d bytes" % len(data))


def main():
    what, port, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    server = (HOST, port)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((SOURCE, 0))
    if what == "fetch":
        sock.sendto(request(1, name), server)
        first, peer = receive(sock, 5)
        if first is None:
            raise SystemExit("error: no answer")
        if struct.unpack("!H", first[:2])[0] == 5:
            print("error: %d %s" % (struct.unpack("!HH", first[:4])[1], first[4:].rstrip(b"\0").decode()))
            return 0
        data = read_all(sock, server, name, (first, peer))
        with open(sys.argv[4], "wb") as out:
            out.write(data)
        print("fetched: %d" % len(data))
    elif what == "blocks":
        sock.sendto(request(1, name), server)
        sizes = []
        while True:
            packet, peer = receive(sock, 5)
            if packet is None:
                break
            opcode, block = struct.unpack("!HH", packet[:4])
            sizes.append("%d:%d" % (block, len(packet) - 4) if opcode == 3 else "op%d" % opcode)
            sock.sendto(struct.pack("!HH", 4, block), peer)
            if opcode != 3 or len(packet) - 4 < 512:
                break
        print("blocks: " + " ".join(sizes))
    elif what == "stranger":
        sock.sendto(request(1, name), server)
        first, peer = receive(sock, 5)
        stranger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        stranger.bind((HOST, 0))
        answers = []
        for packet in (struct.pack("!HH", 4, 1), struct.pack("!HH", 3, 1) + b"x"):
            stranger.sendto(packet, peer)
            answer, _ = receive(stranger, 5)
            answers.append("none" if answer is None else "%d %s" % (struct.unpack("!HH", answer[:4])[1],
                                                                     answer[4:].rstrip(b"\0").decode()))
        print("stranger: " + "|".join(answers))
        print("completed: %d" % len(read_all(sock, server, name, (first, peer))))
    elif what == "repeat":
        # The repetition goes out while the transfer surely runs: its first
        # block is here and not yet acknowledged (a request repeated after
        # the transfer ended would rightly start another).
        sock.sendto(request(1, name), server)
        first, peer = receive(sock, 5)
        sock.sendto(request(1, name), server)
        # With a go file: nothing is acknowledged until it exists (the test
        # makes it once the daemon has logged the repetition), so the
        # transfer cannot have ended before the repetition was handled.
        if len(sys.argv) > 4:
            until = time.monotonic() + 10
            while not os.path.exists(sys.argv[4]) and time.monotonic() < until:
                time.sleep(0.01)
        data = read_all(sock, server, name, (first, peer))
        ports = {peer[1]}
        while True:
            packet, other = receive(sock, 1.5)
            if packet is None:
                break
            ports.add(other[1])
        print("transfer ports: %d" % len(ports))
        print("completed: %d" % len(data))
    elif what == "noack":
        sock.sendto(request(1, name), server)
        times = []
        while True:
            packet, _ = receive(sock, 3)
            if packet is None:
                break
            times.append(time.monotonic())
        print("transmissions: %d" % len(times))
        print("intervals: " + " ".join("%.1f" % (b - a) for a, b in zip(times, times[1:])))
    elif what == "flood":
        count, ports = int(sys.argv[4]), int(sys.argv[5])
        socks = []
        for _ in range(ports):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind((HOST, 0))
            socks.append(s)
        for n in range(count):
            socks[n % ports].sendto(request(1, name if n % 3 else name + "-missing"), server)
        print("sent: %d" % count)
        # The ports stay bound past the server's four transmissions: a port
        # freed at once may become one of the server's own transfer ports,
        # which would answer another transfer's blocks with ERROR 5.
        time.sleep(5)
    elif what == "upload":
        blocks = int(sys.argv[4])
        sock.sendto(request(2, name), server)
        packet, peer = receive(sock, 5)
        if packet is None or struct.unpack("!HH", packet[:4]) != (4, 0):
            raise SystemExit("error: no ACK 0")
        acked = 0
        for n in range(1, blocks + 2):
            payload = b"b" * (512 if n <= blocks else 100)
            sock.sendto(struct.pack("!HH", 3, n & 0xffff) + payload, peer)
            packet, _ = receive(sock, 5)
            if packet is None:
                raise SystemExit("error: no answer to block %d" % n)
            opcode, value = struct.unpack("!HH", packet[:4])
            if opcode == 5:
                print("error: %d %s after %d" % (value, packet[4:].rstrip(b"\0").decode(), acked))
                return 0
            acked = n
        print("acked: %d" % acked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
