// security/rsa_blinding.cpp -- blinded private-key operations and the cache
// of blinding pairs, one per modulus.
// Owns:    blinding_pairs.
// Lock:    blinding_mutex around the pairs; the private operation runs
//          outside it.
// Runs on: any thread that decrypts (TLS servers).
#include <map>

#include "runtime/mutex.h"
#include "runtime/random.h"
#include "security/rsa.h"

namespace {

// r^e and r^-1 modulo n for one modulus; squaring both keeps them a pair.
struct blinding_pair {
    vint r_e;
    vint r_inverse;
    int uses = 0;
};

const int blinding_refresh_uses = 32;
const size_t blinding_max_moduli = 64;

mutex blinding_mutex;
std::map<str, blinding_pair> blinding_pairs;   // modulus and exponent bytes -> pair

// A fresh pair from a random r with an inverse; false when none was found.
bool new_blinding_pair(const rsa_key& key, int length, blinding_pair& pair)
{
    for (int tries = 0; tries < 8; tries++) {
        vint r = vint(random_bytes(length)) % key.n;
        if (r > vint(1)) {
            vint r_inverse = inverse_mod(r, key.n);
            if (!r_inverse.is_zero()) {
                pair.r_e = pow_mod(r, key.e, key.n);
                pair.r_inverse = r_inverse;
                pair.uses = 0;
                return true;
            }
        }
    }
    return false;
}

// The pair to use now; the stored one moves on to its square.
bool take_blinding_pair(const rsa_key& key, int length, blinding_pair& out)
{
    str name = key.n.to_bytes(0) + key.e.to_bytes(0);
    blinding_mutex.lock();
    auto found = blinding_pairs.find(name);
    bool have = found != blinding_pairs.end() && found->second.uses < blinding_refresh_uses;
    if (have) {
        out = found->second;
        found->second.r_e = (out.r_e * out.r_e) % key.n;
        found->second.r_inverse = (out.r_inverse * out.r_inverse) % key.n;
        found->second.uses++;
    }
    blinding_mutex.unlock();
    if (have)
        return true;
    if (!new_blinding_pair(key, length, out))
        return false;
    blinding_pair next;
    next.r_e = (out.r_e * out.r_e) % key.n;
    next.r_inverse = (out.r_inverse * out.r_inverse) % key.n;
    next.uses = 1;
    blinding_mutex.lock();
    if (blinding_pairs.size() >= blinding_max_moduli && blinding_pairs.find(name) == blinding_pairs.end())
        blinding_pairs.erase(blinding_pairs.begin());
    blinding_pairs[name] = next;
    blinding_mutex.unlock();
    return true;
}

} // namespace

str rsa_decrypt_blinded(const rsa_key& key, const str& data)
{
    int length = key.n.to_bytes(0).length();
    if (length < 2)
        return rsa_decrypt(key, data);
    blinding_pair pair;
    if (!take_blinding_pair(key, length, pair))
        return rsa_decrypt(key, data);
    vint blinded = (vint(data) * pair.r_e) % key.n;
    vint m = (vint(rsa_decrypt(key, blinded.to_bytes(0))) * pair.r_inverse) % key.n;
    return m.to_bytes(0);
}
