#!/usr/bin/env python3
"""A CSTA client for the web port: sends one GetCSTAFeatures request, framed
(8-byte header, sent in three writes) or as bare XML, and prints each reply
frame as '<invoke id>|<xml>' on a line of its own.

With "two", a GetCSTAFeatures request and an unknown request (FooBar, behind
an XML declaration) go in one write, under INVOKE_ID and INVOKE_ID reversed.

usage: csta_peer.py PORT framed|bare|two INVOKE_ID
"""
import socket
import struct
import sys
import time

REQUEST = (b'<?xml version="1.0" encoding="UTF-8"?>'
           b'<GetCSTAFeatures xmlns="http://www.ecma-international.org/standards/ecma-323/csta/ed4"/>')
UNKNOWN = b'<?xml version="1.0" encoding="UTF-8"?>\r\n<csta:FooBar xmlns:csta="x"><a>1</a></csta:FooBar>'


def frame_of(invoke, xml):
    return struct.pack('>HH', 0, 8 + len(xml)) + invoke + xml


def read_frames(sock, wanted):
    data = b''
    frames = []
    sock.settimeout(2)
    while len(frames) < wanted:
        try:
            chunk = sock.recv(4096)
        except socket.timeout:
            break
        if not chunk:
            break
        data += chunk
        while len(data) >= 4:
            length = struct.unpack('>H', data[2:4])[0]
            if len(data) < length:
                break
            frames.append((data[:2], data[4:8], data[8:length]))
            data = data[length:]
    return frames, data


def main():
    port, kind, invoke = int(sys.argv[1]), sys.argv[2], sys.argv[3].encode()
    sock = socket.create_connection(('127.0.0.1', port))
    if kind == 'framed':
        frame = frame_of(invoke, REQUEST)
        for part in (frame[:3], frame[3:40], frame[40:]):
            sock.sendall(part)
            time.sleep(0.3)
    elif kind == 'two':
        sock.sendall(frame_of(invoke, REQUEST) + frame_of(invoke[::-1], UNKNOWN))
    else:
        sock.sendall(REQUEST)
    frames, rest = read_frames(sock, 2)
    for zeros, invoke_id, xml in frames:
        if zeros != b'\0\0':
            print('bad frame start')
        print(invoke_id.decode() + '|' + xml.decode())
    if rest:
        print('trailing bytes: %r' % rest)


main()
