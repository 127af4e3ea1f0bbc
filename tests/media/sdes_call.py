#!/usr/bin/env python3
"""Calls the daemon once with an SDES offer and prints what came back.

  sdes_call.py tls|tls13|udp PORT

Over tls the call goes through gnutls-cli speaking TLS 1.0 with RC4 (the
daemon's own engine), over tls13 through gnutls-cli speaking TLS 1.3 (libssl's
engine); over udp through a plain socket. The INVITE offers RTP/SAVP with two crypto lines: a suite
nobody knows (tag 2) before AES_CM_128_HMAC_SHA1_80 (tag 1) with a fresh
30-byte key. Once a final answer arrives the call is acknowledged and, when
answered, ended with BYE.

Output: "offered-key KEY", then each message received, every one after a line
"---- message". Errors go to standard error with exit code 1.
"""
import base64
import os
import re
import select
import socket
import subprocess
import sys
import time

# One Call-ID per mode: a test may call over several modes one after another.
CALL_ID = "sdes-call"
PRIORITIES = {
    "tls": "NONE:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+MD5:+COMP-NULL:+SIGN-ALL",
    "tls13": "NORMAL:-VERS-ALL:+VERS-TLS1.3",
}


class tls_link:
    def __init__(self, port, priority):
        self.proc = subprocess.Popen(
            ["gnutls-cli", "--insecure", "-p", str(port), "127.0.0.1", "--priority", priority],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.local_port = 5061

    def send(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def recv(self, timeout):
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if not ready:
            return b""
        # None: gnutls-cli closed its output, the connection is gone.
        return os.read(self.proc.stdout.fileno(), 65536) or None

    def close(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return self.proc.stderr.read().decode(errors="replace")


class udp_link:
    def __init__(self, port):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.connect(("127.0.0.1", port))
        self.local_port = self.sock.getsockname()[1]

    def send(self, data):
        self.sock.send(data)

    def recv(self, timeout):
        ready, _, _ = select.select([self.sock], [], [], timeout)
        return self.sock.recv(65536) if ready else b""

    def close(self):
        self.sock.close()
        return ""


def request(method, cseq, transport, local_port, to_tag="", body="", content_type=""):
    to = "<sip:2001@127.0.0.1>" + (";tag=" + to_tag if to_tag else "")
    lines = [
        f"{method} sip:2001@127.0.0.1 SIP/2.0",
        f"Via: SIP/2.0/{transport} 127.0.0.1:{local_port};branch=z9hG4bK{os.urandom(6).hex()}",
        "From: \"Bob\" <sip:3001@127.0.0.1>;tag=sdes1",
        f"To: {to}",
        "Call-ID: " + CALL_ID,
        f"CSeq: {cseq} {method}",
        f"Contact: <sip:3001@127.0.0.1:{local_port};transport={transport.lower()}>",
        "Max-Forwards: 70",
    ]
    if content_type:
        lines.append("Content-Type: " + content_type)
    lines.append(f"Content-Length: {len(body.encode())}")
    return ("\r\n".join(lines) + "\r\n\r\n" + body).encode()


def offer(key):
    junk = base64.b64encode(bytes(range(30))).decode()
    return "\r\n".join([
        "v=0", "o=bob 1 1 IN IP4 127.0.0.1", "s=-", "c=IN IP4 127.0.0.1", "t=0 0",
        "m=audio 40000 RTP/SAVP 0", "a=rtpmap:0 PCMU/8000",
        "a=crypto:2 FOO_BAR inline:" + junk,
        "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key, "a=sendrecv", ""])


class reader:
    """Splits the received bytes into messages by Content-Length."""

    def __init__(self, link):
        self.link = link
        self.buffer = b""

    def next(self, deadline):
        while True:
            message = self.take()
            if message is not None:
                return message
            left = deadline - time.time()
            if left <= 0:
                return None
            data = self.link.recv(left)
            if data is None:
                return None
            self.buffer += data

    def take(self):
        start = self.buffer.find(b"SIP/2.0 ")
        request_start = re.search(rb"(^|\n)[A-Z]+ sip:[^ ]* SIP/2.0\r\n", self.buffer)
        if request_start and (start < 0 or request_start.start() < start):
            start = request_start.start() + (1 if self.buffer[request_start.start():].startswith(b"\n") else 0)
        if start < 0:
            return None
        end = self.buffer.find(b"\r\n\r\n", start)
        if end < 0:
            return None
        head = self.buffer[start:end].decode(errors="replace")
        m = re.search(r"(?im)^(content-length|l): *([0-9]+)", head)
        length = int(m.group(2)) if m else 0
        if len(self.buffer) < end + 4 + length:
            return None
        message = self.buffer[start:end + 4 + length].decode(errors="replace")
        self.buffer = self.buffer[end + 4 + length:]
        return message


def header(message, name):
    m = re.search(r"(?im)^" + name + r": *([^\r\n]*)", message)
    return m.group(1) if m else ""


def final_answer(read, cseq, seconds=20):
    """The first final answer to the INVITE of CSeq number cseq; None when
    none came within the seconds."""
    deadline = time.time() + seconds
    while True:
        message = read.next(deadline)
        if message is None:
            return None
        status = re.match(r"SIP/2.0 ([0-9]+)", message)
        if status and int(status.group(1)) >= 200 and header(message, "CSeq") == f"{cseq} INVITE":
            return message


def hang_up(link, read, bye, cseq):
    """Sends the BYE, waits up to 10 s for its answer (CSeq "cseq BYE") and
    closes the link; what the link's program said on closing."""
    link.send(bye)
    deadline = time.time() + 10
    while True:
        message = read.next(deadline)
        if message is None or header(message, "CSeq") == f"{cseq} BYE":
            break
    return link.close()


def main():
    global CALL_ID
    mode, port = sys.argv[1], int(sys.argv[2])
    CALL_ID = "sdes-call-" + mode
    link = tls_link(port, PRIORITIES[mode]) if mode in PRIORITIES else udp_link(port)
    transport = "TLS" if mode in PRIORITIES else "UDP"
    key = base64.b64encode(os.urandom(30)).decode()
    print("offered-key " + key)
    read = reader(link)
    link.send(request("INVITE", 1, transport, link.local_port, body=offer(key), content_type="application/sdp"))
    deadline = time.time() + 20
    final = None
    while final is None:
        message = read.next(deadline)
        if message is None:
            break
        print("---- message")
        print(message)
        status = re.match(r"SIP/2.0 ([0-9]+)", message)
        if status and int(status.group(1)) >= 200 and header(message, "CSeq").endswith("INVITE"):
            final = message
    errors = ""
    if final is not None:
        tag = re.search(r";tag=([^;>\s]+)", header(final, "To"))
        tag = tag.group(1) if tag else ""
        link.send(request("ACK", 1, transport, link.local_port, to_tag=tag))
        if final.startswith("SIP/2.0 2"):
            link.send(request("BYE", 2, transport, link.local_port, to_tag=tag))
            while True:
                message = read.next(time.time() + 10)
                if message is None:
                    break
                print("---- message")
                print(message)
                if header(message, "CSeq") == "2 BYE" and message.startswith("SIP/2.0 2"):
                    break
    errors = link.close()
    sys.stdout.flush()
    if final is None:
        sys.stderr.write("no final answer to the INVITE\n" + errors)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
