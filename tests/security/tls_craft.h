// Test-only: hand-made handshake records for a peer that does not follow the
// handshake order, and the built-in certificate's public key to encrypt a
// chosen pre-master secret to.
#pragma once

#include "runtime/random.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/rsa.h"
#include "security/tls.h"

namespace sec_test {

inline str craft_length(int n, int bytes)
{
    str out;
    for (int i = bytes - 1; i >= 0; i--)
        out.append((char)(u8)(n >> (8 * i)));
    return out;
}

// One plain TLS 1.0 record carrying one handshake message.
inline str craft_handshake(int type, const str& body)
{
    str message = str((u8)type, 1) + craft_length(body.length(), 3) + body;
    return str((u8)22, 1) + str((u8)3, (u8)1) + craft_length(message.length(), 2) + message;
}

// A ClientHello body: TLS 1.0, the two RC4 suites, an optional session id.
inline str craft_client_hello(const str& session_id = str())
{
    return str((u8)3, (u8)1) + random_bytes(32) + craft_length(session_id.length(), 1) + session_id +
           str((u8)0, (u8)4) + tls::TLS_RSA_WITH_RC4_128_MD5 + tls::TLS_RSA_WITH_RC4_128_SHA + str((u8)1, (u8)0);
}

// A ServerHello body: TLS 1.0, RC4-MD5, the given session id.
inline str craft_server_hello(const str& session_id = str())
{
    return str((u8)3, (u8)1) + random_bytes(32) + craft_length(session_id.length(), 1) + session_id +
           tls::TLS_RSA_WITH_RC4_128_MD5 + str((u8)0, 1);
}

// The built-in certificate with its key: the server's key in these tests.
inline certificate builtin_server_certificate()
{
    certificate c;
    load_pem(c, certificate::c_domain, builtin_certificate_text, builtin_key_text);
    return c;
}

// The body of a TLS 1.0 ClientKeyExchange carrying block, a whole PKCS #1
// block of the modulus length, encrypted to the built-in key.
inline str craft_key_exchange_block(const str& block)
{
    certificate c = builtin_server_certificate();
    rsa_key key;
    rsa_set_encryption_key(key, c.exponent, c.modulus);
    str encrypted = rsa_encrypt(key, block);
    return craft_length(encrypted.length(), 2) + encrypted;
}

inline str craft_key_exchange(const str& pre_master)
{
    return craft_key_exchange_block(rsa_pkcs1_block(pre_master, builtin_server_certificate().modulus.length()));
}

// The plain fatal alert a session sends before its keys are in use.
inline str plain_alert(int description)
{
    return str((u8)21, 1) + str((u8)3, (u8)1) + str((u8)0, (u8)2) + str((u8)2, (u8)description);
}

} // namespace sec_test
