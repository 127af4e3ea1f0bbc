#!/usr/bin/env python3
"""Joins an IPv4 multicast group on the loopback interface and prints one line
per datagram that reaches it, reading the RTP header on its own:
  <source address> <source port> <length> <version> <marker> <payload type>
  <sequence> <timestamp> <ssrc hex> <payload hex>
Arguments: group, port, the number of datagrams to wait for, the seconds to
wait at most. "ready" is printed once the group is joined.
"""
import socket
import struct
import sys
import time

group, port, wanted, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((group, port))
s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
             socket.inet_aton(group) + socket.inet_aton("127.0.0.1"))
print("ready", flush=True)
end = time.time() + seconds
count = 0
while count < wanted:
    left = end - time.time()
    if left <= 0:
        break
    s.settimeout(left)
    try:
        data, (host, source_port) = s.recvfrom(65536)
    except socket.timeout:
        break
    count += 1
    if len(data) < 12:
        print(host, source_port, len(data), "short", flush=True)
        continue
    first, second, seq, ts, ssrc = struct.unpack(">BBHII", data[:12])
    print(host, source_port, len(data), first >> 6, second >> 7, second & 0x7F, seq, ts,
          f"{ssrc:08x}", data[12:].hex(), flush=True)
