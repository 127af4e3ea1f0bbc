#!/usr/bin/env python3
"""A CSTA client for the web port: frames of two zero bytes, a big-endian
16-bit length of the whole frame, a 4-character invoke id and an XML text.
Every reply frame is printed as '<invoke id>|<xml>' on a line of its own.

usage: csta_peer.py PORT framed|bare|two INVOKE_ID
  framed: one GetCSTAFeatures request in three writes; bare: the same as
  bare XML; two: GetCSTAFeatures and an unknown request (FooBar, behind an
  XML declaration) in one write, under INVOKE_ID and INVOKE_ID reversed.

usage: csta_peer.py PORT steps [--from ADDRESS] [--tls] < STEPS
  One connection (from the source address; through TLS 1.3 with --tls) runs
  the steps of standard input, one a line; "{session}" in a step stands for
  the sessionID of the last StartApplicationSession answer, "{min_xref}" and
  "{max_xref}" for the smallest and the largest monitorCrossRefID of the
  MonitorStart answers so far:
    send INVOKE COUNT XML   sends the frame and prints the next COUNT frames
    until INVOKE TEXT XML   sends the frame again and again until its answer
                            holds TEXT (30 s at most); prints the seconds it
                            took, rounded, then the answer
    raw HEX                 sends the bytes
    garbage COUNT SEED      sends COUNT pseudo-random bytes that never make a
                            frame's start
    closed                  prints "closed" once the server has closed the
                            connection (10 s at most), else "open"
    reconnect               a new connection from the same address
    wait_frames COUNT SECS  prints the next COUNT frames that arrive within SECS
    list INVOKE XML         sends the frame and prints the frames that come
                            until one holds <lastSegment>true</lastSegment>
    ready PATH              creates the file PATH (tells the test it may go on)
    await PATH              waits until the file PATH exists (60 s at most)
    frames_until SECS COUNT TEXT  prints the frames that come until COUNT of
                            them held TEXT (SECS at most)
    collect SECS COUNT TEXT [COUNT TEXT]...  the same until each TEXT (no
                            blanks in it) was held by its COUNT of frames
"""
import os
import random
import re
import socket
import ssl
import struct
import sys
import time

REQUEST = (b'<?xml version="1.0" encoding="UTF-8"?>'
           b'<GetCSTAFeatures xmlns="http://www.ecma-international.org/standards/ecma-323/csta/ed4"/>')
UNKNOWN = b'<?xml version="1.0" encoding="UTF-8"?>\r\n<csta:FooBar xmlns:csta="x"><a>1</a></csta:FooBar>'


def frame_of(invoke, xml):
    return struct.pack('>HH', 0, 8 + len(xml)) + invoke + xml


class reader:
    """The frames of a connection, cut by their length field."""

    def __init__(self, sock):
        self.sock = sock
        self.data = b''
        self.closed = False

    def frames(self, wanted, seconds=20.0):
        out = []
        end = time.monotonic() + seconds
        while len(out) < wanted:
            while len(self.data) >= 4 and len(out) < wanted:
                length = struct.unpack('>H', self.data[2:4])[0]
                if length < 8 or len(self.data) < length:
                    break
                out.append((self.data[:2], self.data[4:8], self.data[8:length]))
                self.data = self.data[length:]
            if len(out) >= wanted or self.closed:
                break
            left = end - time.monotonic()
            if left <= 0:
                break
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except (socket.timeout, ssl.SSLError, ConnectionError):
                break
            if not chunk:
                self.closed = True
                break
            self.data += chunk
        return out

    def wait_closed(self, seconds):
        end = time.monotonic() + seconds
        while not self.closed and time.monotonic() < end:
            self.sock.settimeout(end - time.monotonic())
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                break
            except (ssl.SSLError, ConnectionError):
                self.closed = True
                break
            if not chunk:
                self.closed = True
            self.data += chunk
        return self.closed


def print_frames(frames):
    for zeros, invoke_id, xml in frames:
        if zeros != b'\0\0':
            print('bad frame start')
        print(invoke_id.decode() + '|' + xml.decode())
    sys.stdout.flush()


def connect(port, source, tls):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind((source, 0))
    sock.connect(('127.0.0.1', port))
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        context.minimum_version = ssl.TLSVersion.TLSv1_3
        sock = context.wrap_socket(sock)
    return sock


def run_steps(port, source, tls):
    sock = connect(port, source, tls)
    frames = reader(sock)
    session = ''
    monitors = []
    for line in sys.stdin:
        line = line.rstrip('\n')
        if not line:
            continue
        line = line.replace('{session}', session)
        if monitors:
            line = line.replace('{min_xref}', str(min(monitors))).replace('{max_xref}', str(max(monitors)))
        kind, _, rest = line.partition(' ')
        if kind == 'send':
            invoke, count, xml = rest.split(' ', 2)
            sock.sendall(frame_of(invoke.encode(), xml.encode()))
            got = frames.frames(int(count))
            print_frames(got)
            for _, _, body in got:
                m = re.search(rb'<sessionID>([^<]*)</sessionID>', body)
                if m and b'StartApplicationSessionPosResponse' in body:
                    session = m.group(1).decode()
                m = re.search(rb'<MonitorStartResponse .*<monitorCrossRefID>([0-9]+)<', body)
                if m:
                    monitors.append(int(m.group(1)))
        elif kind == 'until':
            invoke, text, xml = rest.split(' ', 2)
            start = time.monotonic()
            while True:
                sock.sendall(frame_of(invoke.encode(), xml.encode()))
                got = frames.frames(1)
                body = got[0][2].decode() if got else ''
                if text in body or time.monotonic() - start > 30:
                    break
                time.sleep(0.1)
            print('%d' % round(time.monotonic() - start))
            print_frames(got)
        elif kind == 'raw':
            sock.sendall(bytes.fromhex(rest))
        elif kind == 'garbage':
            count, seed = rest.split(' ')
            draw = random.Random(int(seed))
            # Byte 0 is never zero, so no frame header, nor '<': no bare XML.
            data = bytes(draw.choice(range(1, 256)) or 1 for _ in range(int(count)))
            data = data.replace(b'<', b'>')
            try:
                sock.sendall(data)
            except (ConnectionError, ssl.SSLError):
                pass
        elif kind == 'closed':
            print('closed' if frames.wait_closed(10) else 'open')
        elif kind == 'reconnect':
            sock.close()
            sock = connect(port, source, tls)
            frames = reader(sock)
        elif kind == 'list':
            invoke, xml = rest.split(' ', 1)
            sock.sendall(frame_of(invoke.encode(), xml.encode()))
            while True:
                got = frames.frames(1)
                print_frames(got)
                if not got or b'<lastSegment>true</lastSegment>' in got[0][2]:
                    break
        elif kind == 'ready':
            open(rest, 'w').close()
        elif kind == 'await':
            end = time.monotonic() + 60
            while not os.path.exists(rest) and time.monotonic() < end:
                time.sleep(0.02)
        elif kind == 'frames_until':
            seconds, count, text = rest.split(' ', 2)
            end = time.monotonic() + float(seconds)
            left = int(count)
            while left > 0 and time.monotonic() < end:
                got = frames.frames(1, end - time.monotonic())
                print_frames(got)
                if not got:
                    break
                if text.encode() in got[0][2]:
                    left -= 1
        elif kind == 'collect':
            words = rest.split(' ')
            end = time.monotonic() + float(words[0])
            wanted = [[int(words[i]), words[i + 1].encode()] for i in range(1, len(words) - 1, 2)]
            while any(w[0] > 0 for w in wanted) and time.monotonic() < end:
                got = frames.frames(1, end - time.monotonic())
                print_frames(got)
                if not got:
                    break
                for w in wanted:
                    if w[1] in got[0][2]:
                        w[0] -= 1
        elif kind == 'wait_frames':
            count, seconds = rest.split(' ')
            print_frames(frames.frames(int(count), float(seconds)))
        sys.stdout.flush()
    sock.close()


def main():
    port, kind = int(sys.argv[1]), sys.argv[2]
    if kind == 'steps':
        args = sys.argv[3:]
        source = args[args.index('--from') + 1] if '--from' in args else '127.0.0.1'
        run_steps(port, source, '--tls' in args)
        return
    invoke = sys.argv[3].encode()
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
    frames = reader(sock).frames(2, 2)
    print_frames(frames)


main()
