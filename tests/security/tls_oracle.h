// Test-only: an independent python3 implementation of the TLS 1.0 PRF
// (P_MD5 XOR P_SHA1), the SSL 3.0 key derivation, and RC4 records with SSL 3.0
// and TLS 1.0 MACs, run as a separate process.
#pragma once

#include <string>
#include <vector>

#include "tool_helpers.h"

namespace sec_test {

static const char tls_oracle_script[] = R"PY(
import hashlib, hmac, sys

def p_hash(name, secret, seed, length):
    out, a = b"", seed
    while len(out) < length:
        a = hmac.new(secret, a, name).digest()
        out += hmac.new(secret, a + seed, name).digest()
    return out[:length]

def prf(secret, label, seed, length):
    half = (len(secret) + 1) // 2
    s1, s2 = secret[:half], secret[len(secret) - half:]
    a = p_hash("md5", s1, label + seed, length)
    b = p_hash("sha1", s2, label + seed, length)
    return bytes(x ^ y for x, y in zip(a, b))

def ssl3_expand(secret, first, second, count):
    out = b""
    for i in range(count):
        salt = bytes([65 + i]) * (i + 1)
        out += hashlib.md5(secret + hashlib.sha1(salt + secret + first + second).digest()).digest()
    return out

def master(mode, pms, cr, sr):
    pms = pms[-48:]
    if mode == "ssl3":
        return ssl3_expand(pms, cr, sr, 3)
    return prf(pms, b"master secret", cr + sr, 48)

def key_block(mode, ms, cr, sr):
    if mode == "ssl3":
        return ssl3_expand(ms, sr, cr, 5)[:72]
    return prf(ms, b"key expansion", sr + cr, 72)

def rc4(key):
    s = list(range(256)); j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 255
        s[i], s[j] = s[j], s[i]
    i = j = 0
    while True:
        i = (i + 1) & 255; j = (j + s[i]) & 255
        s[i], s[j] = s[j], s[i]
        yield s[(s[i] + s[j]) & 255]

def mac(mode, alg, secret, seq, rtype, version, data):
    h = hashlib.md5 if alg == "md5" else hashlib.sha1
    seqb = seq.to_bytes(8, "big"); lenb = len(data).to_bytes(2, "big")
    if mode == "ssl3":
        n = 48 if alg == "md5" else 40
        inner = h(secret + b"\x36" * n + seqb + bytes([rtype]) + lenb + data).digest()
        return h(secret + b"\x5c" * n + inner).digest()
    return hmac.new(secret, seqb + bytes([rtype]) + version + lenb + data, alg).digest()

def records(mode, suite, ms, cr, sr, writer, rtype, plaintexts):
    alg = "md5" if suite == 4 else "sha1"
    n = 16 if alg == "md5" else 20
    kb = key_block(mode, ms, cr, sr)
    secret = kb[:n] if writer == "client" else kb[n:2 * n]
    key = kb[2 * n:2 * n + 16] if writer == "client" else kb[2 * n + 16:2 * n + 32]
    version = b"\x03\x00" if mode == "ssl3" else b"\x03\x01"
    stream = rc4(key); out = b""
    for seq, p in enumerate(plaintexts):
        body = p + mac(mode, alg, secret, seq, rtype, version, p)
        enc = bytes(b ^ next(stream) for b in body)
        out += bytes([rtype]) + version + len(enc).to_bytes(2, "big") + enc
    return out

def answer(a):
    h = bytes.fromhex
    if a[0] == "prf":
        return prf(h(a[1]), bytes.fromhex(a[2]), h(a[3]), int(a[4]))
    if a[0] == "master":
        return master(a[1], h(a[2]), h(a[3]), h(a[4]))
    if a[0] == "key_block":
        return key_block(a[1], h(a[2]), h(a[3]), h(a[4]))
    if a[0] == "records":
        return records(a[1], int(a[2]), h(a[3]), h(a[4]), h(a[5]), a[6], int(a[7]), [h(x) for x in a[8:]])

# One question per line of the file named by the argument, one answer per line.
for line in open(sys.argv[1]):
    print(answer(line.split()).hex())
)PY";

struct tls_oracle {
    temp_dir dir;
    std::string script;

    tls_oracle() : script(dir.file("oracle.py"))
    {
        write_bytes(script, str(tls_oracle_script));
    }

    // The oracle's hex answers, one per question, from one python3 run
    // (starting python is the slow part). Questions: "prf <secret> <label as
    // hex> <seed> <length>", "master <mode> <pre-master> <client random>
    // <server random>", "key_block <mode> <master> <client random> <server
    // random>", "records <mode> <suite> <master> <client random> <server
    // random> <client|server> <type> <plaintext>...", all bytes in hex, mode
    // "ssl3" or "tls".
    std::vector<std::string> ask(const std::vector<std::string>& questions)
    {
        std::string text;
        for (const std::string& q : questions)
            text += q + "\n";
        write_bytes(dir.file("questions"), str(text.data(), (int)text.size()));
        int status = -1;
        std::string out = run("python3 '" + script + "' '" + dir.file("questions") + "'", &status);
        EXPECT_EQ(status, 0);
        std::vector<std::string> answers;
        size_t from = 0;
        for (size_t nl = out.find('\n'); nl != std::string::npos; from = nl + 1, nl = out.find('\n', from))
            answers.push_back(out.substr(from, nl - from));
        answers.resize(questions.size());
        return answers;
    }
};

} // namespace sec_test
