// security/rsa.h -- raw RSA on big-endian byte strings, and the PKCS #1 v1.5
// type 2 block the TLS client encrypts.
// Owns:    nothing global; an rsa_key belongs to one TLS session (or one call).
// Lock:    none for the keys, which are used only by the thread that runs their
//          session; the blinding pairs and the cache of CRT coefficients
//          have their own locks.
// Runs on: any thread.
//
// Nothing here reports an error: a wrong key shows as a wrong result, which
// the TLS layer detects through its Finished check. A zero modulus gives an
// empty result.
#pragma once

#include "runtime/str.h"
#include "security/vint.h"

struct rsa_key {
    vint e;     // public exponent
    vint d;     // private exponent
    vint n;     // modulus
    vint p;     // first prime (zero: decrypt with d)
    vint q;     // second prime
    vint dq;    // d mod (q - 1)
    vint dp;    // d mod (p - 1)
    vint cp;    // ((q^-1 mod p) * q) mod n: maps a residue mod p back to mod n
    vint cq;    // ((p^-1 mod q) * p) mod n: maps a residue mod q back to mod n
};

// data^e mod n in the shortest form (no leading zero bytes; empty for zero).
str rsa_verify_raw(const str& e, const str& n, const str& data);

// Sets e and n; nothing else changes.
void rsa_set_encryption_key(rsa_key& key, const str& e, const str& n);
// data^e mod n, as long as data (leading zero bytes added when the number is
// shorter; a longer number keeps all its bytes).
str rsa_encrypt(const rsa_key& key, const str& data);

// Sets d, e, n, p and q; with a non-zero p also dp, dq, cp and cq for the
// Chinese-remainder form (computed once per key and then taken from a
// cache). Without primes those four are cleared, so a key
// object reused for another key never keeps stale coefficients.
void rsa_set_private_key(rsa_key& key, const str& d, const str& e, const str& n, const str& p,
                         const str& q);
// The private-key operation in the shortest form (the leading 00 of a PKCS #1
// block does not appear). CRT when dp and dq are set, else data^d mod n.
str rsa_decrypt(const rsa_key& key, const str& data);

// 00 02 PS 00 message for a modulus of modulus_length bytes; PS holds
// modulus_length - 3 - |message| random bytes in 1..254 (none when that is
// zero or less).
str rsa_pkcs1_block(const str& message, int modulus_length);

// rsa_decrypt on a blinded input (data * r^e, the result times r^-1), so its
// timing says nothing about a ciphertext an attacker chose. The blinding pair
// of each modulus is kept and squared for the next use (a fresh pair every
// 32 uses), which spares a modular inverse per call. Thread-safe.
str rsa_decrypt_blinded(const rsa_key& key, const str& data);
