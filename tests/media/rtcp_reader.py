#!/usr/bin/env python3
"""Reads an RTCP compound packet (hex on the command line) as RFC 3550 and
RFC 3611 lay it out, independently of the daemon's code, and prints one
"name=value" line per field, numbered by packet and block:
  p0.pt=200 p0.count=1 p0.ssrc=0x... p0.rb0.fraction=12 ...
Any layout fault (version, length past the end, padding) prints "error=...".
"""
import struct
import sys


def out(name, value):
    print(f"{name}={value}")


def read_sr(prefix, body, count):
    ssrc, ntp_s, ntp_f, rtp_ts, packets, octets = struct.unpack(">IIIIII", body[:24])
    out(prefix + ".ssrc", f"0x{ssrc:08X}")
    out(prefix + ".ntp_seconds", ntp_s)
    out(prefix + ".ntp_fraction", ntp_f)
    out(prefix + ".rtp_ts", rtp_ts)
    out(prefix + ".packets", packets)
    out(prefix + ".octets", octets)
    for i in range(count):
        block = body[24 + 24 * i: 48 + 24 * i]
        if len(block) < 24:
            out("error", "report block past the packet")
            return
        rssrc, lost_word, ext, jitter, lsr, dlsr = struct.unpack(">IIIIII", block)
        p = f"{prefix}.rb{i}"
        out(p + ".ssrc", f"0x{rssrc:08X}")
        out(p + ".fraction", lost_word >> 24)
        out(p + ".cumulative", lost_word & 0xFFFFFF)
        out(p + ".ext_seq", ext)
        out(p + ".jitter", jitter)
        out(p + ".lsr", lsr)
        out(p + ".dlsr", dlsr)


def read_sdes(prefix, body, count):
    pos = 0
    for c in range(count):
        (ssrc,) = struct.unpack(">I", body[pos:pos + 4])
        out(f"{prefix}.c{c}.ssrc", f"0x{ssrc:08X}")
        pos += 4
        while pos < len(body) and body[pos] != 0:
            kind, n = body[pos], body[pos + 1]
            value = body[pos + 2:pos + 2 + n]
            out(f"{prefix}.c{c}.item{kind}", value.hex())
            pos += 2 + n
        pos += 1
        if pos % 4:
            pos += 4 - pos % 4
        if pos > len(body):
            out("error", "SDES chunk past the packet")


def read_rle(p, block):
    begin, end = struct.unpack(">HH", block[8:12])
    out(p + ".begin", begin)
    out(p + ".end", end)
    chunks = [struct.unpack(">H", block[i:i + 2])[0] for i in range(12, len(block), 2)]
    out(p + ".chunks", " ".join(f"{c:04X}" for c in chunks))
    bits = ""
    for c in chunks:
        if c == 0:
            continue
        if c & 0x8000:
            bits += format(c & 0x7FFF, "015b")
        else:
            bits += ("1" if c & 0x4000 else "0") * (c & 0x3FFF)
    # A vector's trailing fill is not a packet: cut at end - begin.
    out(p + ".bits", bits[:(end - begin) & 0xFFFF])


def read_xr(prefix, body):
    (ssrc,) = struct.unpack(">I", body[:4])
    out(prefix + ".ssrc", f"0x{ssrc:08X}")
    pos, n = 4, 0
    while pos + 4 <= len(body):
        bt, type_byte, words = struct.unpack(">BBH", body[pos:pos + 4])
        block = body[pos:pos + 4 + 4 * words]
        if len(block) < 4 + 4 * words:
            out("error", "XR block past the packet")
            return
        p = f"{prefix}.b{n}"
        out(p + ".type", bt)
        out(p + ".thinning", type_byte & 15)
        out(p + ".bytes", len(block))
        if bt in (1, 2, 3, 5, 6, 7):
            out(p + ".ssrc", f"0x{struct.unpack('>I', block[4:8])[0]:08X}")
        if bt in (1, 2):
            read_rle(p, block)
        elif bt == 3:
            times = [struct.unpack(">I", block[i:i + 4])[0] for i in range(8, len(block), 4)]
            out(p + ".words", " ".join(str(t) for t in times))
        elif bt == 5:
            _, lrr, dlrr = struct.unpack(">III", block[4:16])
            out(p + ".lrr", lrr)
            out(p + ".dlrr", dlrr)
        elif bt == 6:
            f = struct.unpack(">IHHIIIIIIBBBB", block[4:40])
            names = ["ssrc", "begin", "end", "lost", "dup", "min_jitter", "max_jitter", "mean_jitter",
                     "dev_jitter"]
            out(p + ".flags", f"0x{type_byte:02X}")
            for name, value in zip(names[1:], f[1:9]):
                out(p + "." + name, value)
        elif bt == 7:
            f = struct.unpack(">BBBBHHHHBBBBBBBBBBHHH", block[8:36])
            names = ["loss_rate", "discard_rate", "burst_density", "gap_density", "burst_duration",
                     "gap_duration", "round_trip", "end_system_delay", "signal", "noise", "rerl", "gmin",
                     "r_factor", "ext_r_factor", "mos_lq", "mos_cq", "rx_config", "reserved",
                     "jb_nominal", "jb_maximum", "jb_abs_max"]
            for name, value in zip(names, f):
                out(p + "." + name, value)
        pos += len(block)
        n += 1
    out(prefix + ".blocks", n)


def main():
    data = bytes.fromhex(sys.argv[1])
    pos, n = 0, 0
    while pos < len(data):
        if len(data) - pos < 4:
            out("error", "trailing bytes")
            break
        first, pt, words = struct.unpack(">BBH", data[pos:pos + 4])
        if first >> 6 != 2:
            out("error", "version")
            break
        length = 4 + 4 * words
        if pos + length > len(data):
            out("error", "length past the datagram")
            break
        body = data[pos + 4:pos + length]
        prefix = f"p{n}"
        out(prefix + ".pt", pt)
        out(prefix + ".count", first & 31)
        out(prefix + ".padding", (first >> 5) & 1)
        out(prefix + ".bytes", length)
        if pt == 200:
            read_sr(prefix, body, first & 31)
        elif pt == 202:
            read_sdes(prefix, body, first & 31)
        elif pt == 203:
            (ssrc,) = struct.unpack(">I", body[:4])
            out(prefix + ".ssrc", f"0x{ssrc:08X}")
            if len(body) > 4 * (first & 31):
                k = body[4 * (first & 31)]
                out(prefix + ".reason", body[4 * (first & 31) + 1:4 * (first & 31) + 1 + k].decode())
        elif pt == 207:
            read_xr(prefix, body)
        pos += length
        n += 1
    out("packets", n)


main()
