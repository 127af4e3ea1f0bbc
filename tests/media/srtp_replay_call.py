#!/usr/bin/python3
"""A phone over TLS that sends its SRTP twice: extension USER calls TARGET
through the daemon's TLS SIP port with an SDES offer, answers the Digest
challenge with PASSWORD, and protects 50 RTP packets with the key of its own
offer (libsrtp2, python3-pylibsrtp), each marked in its payload; then it
sends the same 50 protected datagrams again, as a recording would, and ends
the call with BYE.

  srtp_replay_call.py TLS_PORT USER PASSWORD TARGET

The TLS link is gnutls-cli speaking TLS 1.3 (see sdes_call.py). The payload
of packet i (PCMU, 160 bytes) starts with the bytes A5 i; the rest is
silence. Output: "answered", then "sent N" and "resent N". Errors go to
standard error with exit code 1.
"""
import base64
import hashlib
import os
import re
import socket
import struct
import sys
import time

import pylibsrtp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sdes_call  # noqa: E402  (the TLS link and the SIP reader)

PACKETS = 50
CALL_ID = "srtp-replay-" + os.urandom(4).hex()
FROM_TAG = "rp" + os.urandom(3).hex()


def request(method, cseq, local_port, user, target, to_tag="", body="", extra=(), branch=""):
    branch = branch or "z9hG4bK" + os.urandom(6).hex()
    lines = [
        f"{method} sip:{target}@localhost SIP/2.0",
        f"Via: SIP/2.0/TLS 127.0.0.1:{local_port};branch={branch}",
        f"From: <sip:{user}@localhost>;tag={FROM_TAG}",
        f"To: <sip:{target}@localhost>" + (";tag=" + to_tag if to_tag else ""),
        "Call-ID: " + CALL_ID,
        f"CSeq: {cseq} {method}",
        f"Contact: <sip:{user}@127.0.0.1:{local_port};transport=tls>",
        "Max-Forwards: 70",
    ]
    lines += list(extra)
    if body:
        lines.append("Content-Type: application/sdp")
    lines.append(f"Content-Length: {len(body.encode())}")
    return ("\r\n".join(lines) + "\r\n\r\n" + body).encode()


def offer(media_port, key):
    return "\r\n".join([
        "v=0", "o=phone 1 1 IN IP4 127.0.0.1", "s=-", "c=IN IP4 127.0.0.1", "t=0 0",
        f"m=audio {media_port} RTP/SAVP 0", "a=rtpmap:0 PCMU/8000",
        "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key, "a=sendrecv", ""])


def digest(challenge, method, uri, user, password):
    """The Authorization value answering the challenge (RFC 2617, MD5)."""
    def param(name):
        m = re.search(name + r'="?([^",]*)"?', challenge)
        return m.group(1) if m else ""
    realm, nonce, qop = param("realm"), param("nonce"), param("qop")
    md5 = lambda text: hashlib.md5(text.encode()).hexdigest()  # noqa: E731
    ha1 = md5(f"{user}:{realm}:{password}")
    ha2 = md5(f"{method}:{uri}")
    value = f'Digest username="{user}", realm="{realm}", nonce="{nonce}", uri="{uri}", algorithm=MD5'
    if "auth" in qop.split(","):
        cnonce = os.urandom(4).hex()
        response = md5(f"{ha1}:{nonce}:00000001:{cnonce}:auth:{ha2}")
        value += f', qop=auth, nc=00000001, cnonce="{cnonce}"'
    else:
        response = md5(f"{ha1}:{nonce}:{ha2}")
    opaque = param("opaque")
    if opaque:
        value += f', opaque="{opaque}"'
    return value + f', response="{response}"'


def to_tag_of(message):
    tag = re.search(r";tag=([^;>\s]+)", sdes_call.header(message, "To"))
    return tag.group(1) if tag else ""


def invite(link, read, user, password, target, body):
    """The final answer to the INVITE, after one challenge at most; each
    final answer acknowledged. None when none came."""
    extra = ()
    for cseq in (1, 2):
        branch = "z9hG4bK" + os.urandom(6).hex()
        link.send(request("INVITE", cseq, link.local_port, user, target, body=body, extra=extra, branch=branch))
        message = sdes_call.final_answer(read, cseq)
        if message is None:
            return None
        code = int(message.split(" ", 2)[1])
        # A refusal's ACK belongs to the INVITE's transaction, an answer's is new.
        link.send(request("ACK", cseq, link.local_port, user, target, to_tag=to_tag_of(message),
                          branch=branch if code >= 300 else ""))
        if code not in (401, 407) or cseq == 2:
            return message
        name = "WWW-Authenticate" if code == 401 else "Proxy-Authenticate"
        answer = "Authorization" if code == 401 else "Proxy-Authorization"
        value = digest(sdes_call.header(message, name), "INVITE", f"sip:{target}@localhost", user, password)
        extra = (f"{answer}: {value}",)
    return None


def main():
    port, user, password, target = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    key = os.urandom(30)
    link = sdes_call.tls_link(port, sdes_call.PRIORITIES["tls13"])
    read = sdes_call.reader(link)
    final = invite(link, read, user, password, target, offer(sock.getsockname()[1], base64.b64encode(key).decode()))
    media = re.search(r"\nm=audio ([0-9]+) RTP/SAVP ", final or "")
    if not final or not final.startswith("SIP/2.0 200") or not media:
        sys.stderr.write("no answer with SRTP:\n" + (final or "") + link.close())
        return 1
    print("answered", flush=True)
    to = ("127.0.0.1", int(media.group(1)))
    tx = pylibsrtp.Session(pylibsrtp.Policy(key=key, ssrc_type=pylibsrtp.Policy.SSRC_ANY_OUTBOUND))
    ssrc, seq, ts = struct.unpack("!IHI", os.urandom(10))
    recorded = []
    for i in range(PACKETS):
        payload = bytes([0xA5, i]) + b"\xff" * 158
        packet = struct.pack("!BBHII", 0x80, 0, (seq + i) & 0xFFFF, (ts + 160 * i) & 0xFFFFFFFF, ssrc) + payload
        recorded.append(tx.protect(packet))
        sock.sendto(recorded[-1], to)
        time.sleep(0.02)
    time.sleep(0.5)
    for datagram in recorded:
        sock.sendto(datagram, to)
        time.sleep(0.02)
    time.sleep(1.0)
    sdes_call.hang_up(link, read, request("BYE", 3, link.local_port, user, target, to_tag=to_tag_of(final)), 3)
    print(f"sent {PACKETS}\nresent {len(recorded)}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
