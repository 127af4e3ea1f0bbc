#!/usr/bin/python3
"""Feeds a music-on-hold stream port of the daemon from two senders.

  moh_feeder.py PORT PCAP TONE_ALAW FIRST_SECONDS SECOND_SECONDS SENT_ALAW

The first sender plays the RTP packets of PCAP (A-law, as captured, from
the start and round again) every 30 ms for FIRST_SECONDS; once, after its
tenth packet, it also sends a packet whose header extension reaches past the
end of the datagram. The second sender (another socket, another SSRC) sends
the A-law bytes of TONE_ALAW in 240-byte packets every 30 ms from the start
until SECOND_SECONDS after the first stopped. The payloads the first sender
sent go to SENT_ALAW in order. Prints "first sent N" and "second sent N".
"""
import socket
import struct
import sys
import time


def pcap_payloads(path):
    """The RTP payloads of an Ethernet/IPv4/UDP capture, in order."""
    data = open(path, "rb").read()
    out = []
    at = 24
    while at + 16 <= len(data):
        length = struct.unpack("<I", data[at + 8:at + 12])[0]
        frame = data[at + 16:at + 16 + length]
        at += 16 + length
        ip_header = (frame[14] & 0x0F) * 4
        rtp = frame[14 + ip_header + 8:]
        if len(rtp) > 12:
            out.append(rtp[12:])
    return out


def packet(ssrc, seq, ts, payload, extension_words=None):
    first = 0x90 if extension_words is not None else 0x80
    head = struct.pack("!BBHII", first, 8, seq & 0xFFFF, ts & 0xFFFFFFFF, ssrc)
    if extension_words is not None:
        # The extension's length says far more words than follow.
        return head + struct.pack("!HH", 0xBEDE, extension_words) + payload[:8]
    return head + payload


def main():
    port, pcap, tone_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    first_seconds, second_seconds, sent_file = float(sys.argv[4]), float(sys.argv[5]), sys.argv[6]
    music = pcap_payloads(pcap)
    tone = open(tone_file, "rb").read()
    first = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    second = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    first.bind(("127.0.0.1", 0))
    second.bind(("127.0.0.1", 0))
    to = ("127.0.0.1", port)
    sent = []
    n_first = n_second = 0
    start = time.time()
    tick = 0
    while True:
        elapsed = time.time() - start
        if elapsed >= first_seconds + second_seconds:
            break
        if elapsed < first_seconds:
            payload = music[n_first % len(music)]
            first.sendto(packet(0x11110001, n_first, 240 * n_first, payload), to)
            sent.append(payload)
            n_first += 1
            if n_first == 10:
                first.sendto(packet(0x11110001, n_first, 240 * n_first, payload, extension_words=4000), to)
        chunk = tone[(240 * n_second) % (len(tone) - 240):][:240]
        second.sendto(packet(0x22220002, n_second, 240 * n_second, chunk), to)
        n_second += 1
        tick += 1
        time.sleep(max(0.0, start + 0.03 * tick - time.time()))
    with open(sent_file, "wb") as f:
        f.write(b"".join(sent))
    print(f"first sent {n_first}\nsecond sent {n_second}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
