#!/usr/bin/python3
"""An SRTP user agent: calls the daemon's TLS SIP port with an SDES offer and
exchanges SRTP with the leg through libsrtp2 (python3-pylibsrtp).

  srtp_media_call.py TLS_PORT SECONDS RECEIVED_FILE [KEY]

The INVITE (through gnutls-cli, see sdes_call.py) offers RTP/SAVP with PCMU
and telephone-event and an AES_CM_128_HMAC_SHA1_80 key of 30 random bytes.
Once the call is answered and acknowledged it prints "answered" and for
SECONDS:
- unprotects every datagram that reaches its media port with the key of the
  answer; the PCMU payloads, put in sequence order, go to RECEIVED_FILE;
- sends SRTP every 20 ms: PCMU silence, and from 1 s on the key KEY (default
  5) as RFC 4733 events, three growing and three end packets.
Then it ends the call with BYE and prints "received N", "refused N" (packets
libsrtp2 would not unprotect) and "sent N". Errors go to standard error with
exit code 1.
"""
import base64
import os
import re
import select
import socket
import struct
import sys
import time

import pylibsrtp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sdes_call  # noqa: E402  (the TLS link, the SIP reader and requests)

EVENT_PT = 101
EVENTS = "0123456789*#ABCD"


def offer(media_port, key):
    return "\r\n".join([
        "v=0", "o=peer 1 1 IN IP4 127.0.0.1", "s=-", "c=IN IP4 127.0.0.1", "t=0 0",
        f"m=audio {media_port} RTP/SAVP 0 {EVENT_PT}", "a=rtpmap:0 PCMU/8000",
        f"a=rtpmap:{EVENT_PT} telephone-event/8000", f"a=fmtp:{EVENT_PT} 0-15",
        "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key, "a=sendrecv", ""])


def answer_media(message):
    """(port, key bytes) of the answer's audio line, None when it has none."""
    port = re.search(r"\nm=audio ([0-9]+) RTP/SAVP ", message)
    key = re.search(r"\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:([A-Za-z0-9+/=]{40})", message)
    if not port or not key:
        return None
    return int(port.group(1)), base64.b64decode(key.group(1))


def rtp(pt, marker, seq, ts, ssrc, payload):
    return struct.pack("!BBHII", 0x80, (0x80 if marker else 0) | pt, seq & 0xFFFF, ts & 0xFFFFFFFF, ssrc) + payload


def invite_and_ack(link, read, media_port, key):
    """The final answer to the INVITE (acknowledged), None when none came."""
    link.send(sdes_call.request("INVITE", 1, "TLS", link.local_port, body=offer(media_port, key),
                                content_type="application/sdp"))
    message = sdes_call.final_answer(read, 1)
    if message is not None:
        tag = re.search(r";tag=([^;>\s]+)", sdes_call.header(message, "To"))
        link.send(sdes_call.request("ACK", 1, "TLS", link.local_port, to_tag=tag.group(1) if tag else ""))
    return message


def exchange(sock, to, tx, rx, seconds, key_char):
    """Sends and receives SRTP for seconds: (payloads by sequence, refused, sent)."""
    ssrc, seq, ts = struct.unpack("!IHI", os.urandom(10))
    seq &= 0x7FFF
    received = {}
    first_seq = None
    refused = sent = 0
    event = EVENTS.index(key_char)
    event_ts = None
    start = time.time()
    next_send = start
    step = 0
    while time.time() - start < seconds:
        now = time.time()
        if now >= next_send:
            if now - start >= 1.0 and step < 6:
                if event_ts is None:
                    event_ts = ts
                end = step >= 3
                duration = 160 * min(step + 1, 3) if not end else 160 * 4
                payload = struct.pack("!BBH", event, (0x80 if end else 0) | 10, duration)
                packet = rtp(EVENT_PT, step == 0, seq, event_ts, ssrc, payload)
                step += 1
            else:
                packet = rtp(0, False, seq, ts, ssrc, b"\xff" * 160)
            sock.sendto(tx.protect(packet), to)
            sent += 1
            seq += 1
            ts += 160
            next_send += 0.02
        ready, _, _ = select.select([sock], [], [], max(0.0, next_send - time.time()))
        if not ready:
            continue
        datagram, _ = sock.recvfrom(4096)
        try:
            packet = rx.unprotect(datagram)
        except pylibsrtp.Error:
            refused += 1
            continue
        if len(packet) < 12 or packet[1] & 0x7F != 0:
            continue
        number = struct.unpack("!H", packet[2:4])[0]
        if first_seq is None:
            first_seq = number
        # Sequence numbers relative to the first, across a wrap.
        received[(number - first_seq + 0x8000) & 0xFFFF] = packet[12:]
    return [received[k] for k in sorted(received)], refused, sent


def main():
    port, seconds, out_file = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    key_char = sys.argv[4] if len(sys.argv) > 4 else "5"
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    our_key = os.urandom(30)
    link = sdes_call.tls_link(port, sdes_call.PRIORITIES["tls"])
    read = sdes_call.reader(link)
    final = invite_and_ack(link, read, sock.getsockname()[1], base64.b64encode(our_key).decode())
    media = answer_media(final) if final and final.startswith("SIP/2.0 200") else None
    if media is None:
        sys.stderr.write("no answer with a key:\n" + (final or "") + link.close())
        return 1
    print("answered", flush=True)
    tx = pylibsrtp.Session(pylibsrtp.Policy(key=our_key, ssrc_type=pylibsrtp.Policy.SSRC_ANY_OUTBOUND))
    rx = pylibsrtp.Session(pylibsrtp.Policy(key=media[1], ssrc_type=pylibsrtp.Policy.SSRC_ANY_INBOUND))
    payloads, refused, sent = exchange(sock, ("127.0.0.1", media[0]), tx, rx, seconds, key_char)
    with open(out_file, "wb") as f:
        f.write(b"".join(payloads))
    tag = re.search(r";tag=([^;>\s]+)", sdes_call.header(final, "To"))
    sdes_call.hang_up(link, read, sdes_call.request("BYE", 2, "TLS", link.local_port,
                                                    to_tag=tag.group(1) if tag else ""), 2)
    print(f"received {len(payloads)}\nrefused {refused}\nsent {sent}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
