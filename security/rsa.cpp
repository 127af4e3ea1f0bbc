// security/rsa.cpp -- raw RSA operations over vint.
#include "security/rsa.h"

#include <map>

#include "runtime/mutex.h"
#include "runtime/random.h"

namespace {

// The Chinese-remainder coefficients of the keys seen so far: a server sets
// up the same certificate key for every handshake, and the two inverses
// cost more than the private operation's set-up should.
struct crt_coefficients {
    vint dp, dq, cp, cq;
};

const size_t crt_cache_limit = 64;
mutex crt_cache_mutex;
std::map<str, crt_coefficients> crt_cache;   // d, p, q and n bytes, lengths first -> coefficients

// The lengths keep different splits of the same joined bytes apart: 2:1: and 1:2: differ. The
// caller appends n, which needs no length because it is the rest.
str crt_cache_name(const str& d, const str& p, const str& q)
{
    return str::format("%d:%d:%d:", d.length(), p.length(), q.length()) + d + p + q;
}

} // namespace

str rsa_verify_raw(const str& e, const str& n, const str& data)
{
    return pow_mod(vint(data), vint(e), vint(n)).to_bytes(0);
}

void rsa_set_encryption_key(rsa_key& key, const str& e, const str& n)
{
    key.e = vint(e);
    key.n = vint(n);
}

str rsa_encrypt(const rsa_key& key, const str& data)
{
    if (key.n.is_zero())
        return str();
    str out = pow_mod(vint(data), key.e, key.n).to_bytes(data.length());
    // A 126-byte result for 128 bytes of data gets two zero bytes in front, which leaves the
    // big-endian value unchanged.
    if (out.length() < data.length())
        out = str((u8)0, data.length() - out.length()) + out;
    return out;
}

void rsa_set_private_key(rsa_key& key, const str& d, const str& e, const str& n, const str& p,
                         const str& q)
{
    key.d = vint(d);
    key.e = vint(e);
    key.n = vint(n);
    key.p = vint(p);
    key.q = vint(q);
    key.dp = key.dq = key.cp = key.cq = vint::zero;
    if (key.p.is_zero())
        return;
    str name = crt_cache_name(d, p, q) + n;
    crt_cache_mutex.lock();
    auto found = crt_cache.find(name);
    bool cached = found != crt_cache.end();
    if (cached) {
        key.dp = found->second.dp;
        key.dq = found->second.dq;
        key.cp = found->second.cp;
        key.cq = found->second.cq;
    }
    // The inverses are computed outside the lock, so two threads may both miss on one key; the
    // later store then writes equal values.
    crt_cache_mutex.unlock();
    if (cached)
        return;
    vint p1 = key.p - vint::one;
    vint q1 = key.q - vint::one;
    key.dp = key.d % p1;
    key.dq = key.d % q1;
    // cp is 1 mod p and 0 mod q, cq the reverse. With p = 5, q = 11, n = 55: cp = 1 * 11 = 11 and
    // cq = 9 * 5 = 45.
    key.cp = (inverse_mod(key.q, key.p) * key.q) % key.n;
    key.cq = (inverse_mod(key.p, key.q) * key.p) % key.n;
    crt_cache_mutex.lock();
    // Evicts the smallest name in map order, not the oldest entry.
    if (crt_cache.size() >= crt_cache_limit)
        crt_cache.erase(crt_cache.begin());
    crt_cache[name] = {key.dp, key.dq, key.cp, key.cq};
    crt_cache_mutex.unlock();
}

str rsa_decrypt(const rsa_key& key, const str& data)
{
    if (key.n.is_zero())
        return str();
    vint c(data);
    if (key.dp.is_zero() || key.dq.is_zero())
        return pow_mod(c, key.d, key.n).to_bytes(0);
    vint m1 = pow_mod(c, key.dp, key.p);
    vint m2 = pow_mod(c, key.dq, key.q);
    // With p = 5 and q = 11, residues 2 and 7 give 2 * 11 + 7 * 45 = 337, and 337 mod 55 = 7,
    // which has both residues.
    return ((m1 * key.cp + m2 * key.cq) % key.n).to_bytes(0);
}

str rsa_pkcs1_block(const str& message, int modulus_length)
{
    int pad = modulus_length - 3 - message.length();
    if (pad < 0)
        pad = 0;
    str block(nullptr, pad + 3);
    u8* b = (u8*)block.buffer();
    b[0] = 0x00;
    b[1] = 0x02;
    for (int i = 0; i < pad; i++) {
        u8 r;
        // A zero byte would read as the separator that ends the padding, so it is drawn again.
        do
            r = (u8)random_int();
        while (r == 0 || r == 255);
        b[2 + i] = r;
    }
    b[2 + pad] = 0x00;
    return block + message;
}
