// security/tls_handshake.cpp -- the hello, certificate and key-exchange
// messages of a TLS session, server and client side (RSA key exchange, the
// two RC4 suites, SSL 3.0 and TLS 1.0).
// Owns:    nothing beyond the session's fields.
// Lock:    none of its own; the certificate store and the session cache lock
//          themselves.
// Runs on: the session's thread.
//
// There is no state machine: each message is handled when it arrives. The
// safety rules of security/tls.h (no application data before a verified
// Finished, failed Finished ends the session) keep that from being exploitable.
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/time.h"
#include "security/md5.h"
#include "security/sha1.h"
#include "security/tls.h"

namespace {

// Reads the fields of a message body in order; a field running past the end
// comes out short, never out of bounds.
struct body_reader {
    str body;   // a copy: readers are often made from a field just read
    int position = 0;

    explicit body_reader(const str& b) : body(b) {}
    int remaining() const { return body.length() - position; }
    str take(int n)
    {
        if (n > remaining())
            n = remaining();
        if (n < 0)
            n = 0;
        str out = body.substr(position, n);
        position += n;
        return out;
    }
    unsigned number(int bytes)
    {
        unsigned value = 0;
        for (int i = 0; i < bytes; i++)
            value = value << 8 | (unsigned)body.at(position + i);
        position += bytes;
        if (position > body.length())
            position = body.length();
        return value;
    }
    str field(int prefix_bytes) { return take((int)number(prefix_bytes)); }
};

str make_random()
{
    unsigned seconds = (unsigned)(walltime_now().ms / 1000);
    return uint_to_bytes(seconds, 4) + random_bytes(28);
}

str der_sequence(const str& content)
{
    int n = content.length();
    str out((u8)0x30, 1);
    if (n < 128)
        out.append(uint_to_bytes(n, 1));
    else if (n < 256)
        out.append(str((u8)0x81, 1)).append(uint_to_bytes(n, 1));
    else if (n < 65536)
        out.append(str((u8)0x82, 1)).append(uint_to_bytes(n, 2));
    else
        out.append(str((u8)0x83, 1)).append(uint_to_bytes(n, 3));
    return out.append(content);
}

bool is_rc4_suite(const str& suite)
{
    return suite == tls::TLS_RSA_WITH_RC4_128_MD5 || suite == tls::TLS_RSA_WITH_RC4_128_SHA;
}

// The 48-byte message of a PKCS #1 type 2 block in its shortest form (the
// leading 00 gone), or empty when the block is malformed.
str pkcs1_type2_message(const str& block, int modulus_length)
{
    if (block.length() != modulus_length - 1 || block.at(0) != 2)
        return str();
    int zero = -1;
    for (int i = 1; i < block.length(); i++)
        if (block.at(i) == 0) {
            zero = i;
            break;
        }
    if (zero < 9 || block.length() - zero - 1 != 48)
        return str();
    return block.substr(zero + 1);
}

} // namespace

bool match_certificate_name(const str& pattern, const str& host)
{
    if (pattern.equals_nocase(host))
        return true;
    if (pattern.length() < 2 || pattern.at(0) != '*' || pattern.at(1) != '.')
        return false;
    str rest = pattern.substr(2);
    if (rest.equals_nocase(host))
        return true;
    str tail = pattern.substr(1);   // ".domain"
    return host.length() > tail.length() && host.right(tail.length()).equals_nocase(tail);
}

str tls::choose_cipher_suite(const str& suites)
{
    for (int i = 0; i + 1 < suites.length(); i += 2) {
        str suite = suites.substr(i, 2);
        if (is_rc4_suite(suite))
            return suite;
    }
    return str();
}

void tls::process_handshake_message(int type, const str& body)
{
    switch (type) {
    case 0: trace("process_hello_request", body); break;
    case 1: process_client_hello(body); break;
    case 2: process_server_hello(body); break;
    case 11: process_certificate(body); break;
    case 12: trace("process_server_key_exchange", body); break;
    case 13:
        trace("certificate_request", body);
        certificate_requested = 1;
        break;
    case 14: process_server_hello_done(body); break;
    case 15: process_certificate_verify(body); break;
    case 16: process_client_key_exchange(body); break;
    default:
        if (log_enabled(13, 6))
            log(6, str::format("Ignoring handshake type %d", type));
    }
}

void tls::start_client()
{
    parameters.entity = 1;
    send_client_hello();
}

void tls::send_client_hello()
{
    version = str((u8)3, (u8)1);
    parameters.client_random = make_random();
    str body = version + parameters.client_random;
    body.append(str((u8)0, 1));
    body.append(str((u8)0, (u8)4)).append(TLS_RSA_WITH_RC4_128_MD5).append(TLS_RSA_WITH_RC4_128_SHA);
    body.append(str((u8)1, (u8)0));
    if (!server_name.empty()) {
        int n = server_name.length();
        str extension = str((u8)0, (u8)0) + uint_to_bytes(n + 5, 2) + uint_to_bytes(n + 3, 2) + str((u8)0, 1) +
                        uint_to_bytes(n, 2) + server_name;
        body.append(uint_to_bytes(extension.length(), 2)).append(extension);
    }
    trace("send_client_hello", body);
    send_handshake(1, body);
}

void tls::process_client_hello(const str& body)
{
    trace("process_client_hello", body);
    body_reader in(body);
    str offered = in.take(2);
    if (offered.length() < 2 || offered.at(0) < 3) {
        if (log_enabled(13, 7))
            log(7, str::format("SSL version %d.%d is not supported", offered.at(0), offered.at(1)));
        fail(tls_protocol_version);
        return;
    }
    client_hello_version = offered;
    version = offered.at(0) > 3 || offered.at(1) >= 1 ? str((u8)3, (u8)1) : str((u8)3, (u8)0);
    parameters.client_random = in.take(32);
    session_id = in.field(1);
    str suites = in.field(2);
    in.field(1);
    if (in.remaining() > 0) {
        body_reader ext(in.field(2));
        while (ext.remaining() >= 4) {
            unsigned type = ext.number(2);
            unsigned length = ext.number(2);
            if ((int)length > ext.remaining()) {
                ext.take(ext.remaining());
                break;
            }
            str data = ext.take((int)length);
            if (type != 0)
                continue;
            body_reader names(data);
            body_reader list(names.field(2));
            while (list.remaining() > 2 && list.body.at(list.position) == 0) {
                list.take(1);
                str name = list.field(2);
                if (has_certificate(certificate::c_domain, name)) {
                    server_name = name;
                    break;
                }
            }
        }
    }
    if (session_cache && !session_id.empty()) {
        if (resume_session()) {
            if (log_enabled(13, 7))
                log(7, str::format("Resuming session %s", to_hex(session_id, true)));
            send_server_hello();
            send_change_cipher_spec();
            perform_change_cipher_spec();
            send_finished();
            return;
        }
    } else {
        session_id = str();
    }
    cipher_suite = choose_cipher_suite(suites);
    if (cipher_suite.empty()) {
        log(5, "No common cipher suite in client hello");
        fail(tls_handshake_failure);
        return;
    }
    key_certificate = get_certificate(certificate::c_domain, server_name);
    rsa_set_private_key(key, key_certificate.private_exponent, key_certificate.key_exponent,
                        key_certificate.key_modulus, key_certificate.prime1, key_certificate.prime2);
    if (!server_name.empty() && log_enabled(13, 7))
        log(7, str::format("Received client hello for domain %s", server_name));
    send_server_hello();
    send_certificate();
    if (request_client_certificate && !distinguished_names.empty())
        send_certificate_request();
    send_hello_done();
}

void tls::send_server_hello()
{
    parameters.server_random = make_random();
    if (session_id.empty())
        session_id = random_bytes(32);
    str body = version + parameters.server_random;
    if (session_cache)
        body.append(uint_to_bytes(session_id.length(), 1)).append(session_id);
    else
        body.append(str((u8)0, 1));
    body.append(cipher_suite).append(str((u8)0, 1));
    trace("send_server_hello", body);
    send_handshake(2, body);
}

void tls::send_certificate()
{
    certificate own = is_server() ? key_certificate : get_certificate(certificate::c_domain, server_name);
    str list;
    for (const str& der : own.chain)
        list.append(uint_to_bytes(der.length(), 3)).append(der);
    str body = uint_to_bytes(list.length(), 3) + list;
    trace("send_certificate", body);
    send_handshake(11, body);
}

void tls::send_certificate_request()
{
    str names;
    for (const str& name : distinguished_names) {
        str entry = der_sequence(name);
        names.append(uint_to_bytes(entry.length(), 2)).append(entry);
    }
    str body = str((u8)1, (u8)1) + uint_to_bytes(names.length(), 2) + names;
    trace("send_certificate", body);
    send_handshake(13, body);
}

void tls::send_hello_done()
{
    trace("send_hello_done", str());
    send_handshake(14, str());
}

void tls::process_server_hello(const str& body)
{
    trace("process_server_hello", body);
    body_reader in(body);
    str offered = in.take(2);
    if (offered.length() < 2 || offered.at(0) < 3 || (offered.at(0) == 3 && offered.at(1) == 0)) {
        fail(tls_protocol_version);
        return;
    }
    parameters.server_random = in.take(32);
    session_id = in.field(1);
    cipher_suite = in.take(2);
}

void tls::process_certificate(const str& body)
{
    trace("process_certificate", body);
    body_reader in(body);
    body_reader list(in.field(3));
    std::list<str> chain;
    while (list.remaining() > 0) {
        str der = list.field(3);
        if (der.empty())
            break;
        chain.push_back(der);
    }
    if (is_server()) {
        if (chain.empty())
            return;
        certificate peer(certificate::c_client, chain, str());
        if (log_enabled(13, 9))
            log(9, str::format("Client cert domain %s", peer.name));
        // The name counts only once a CertificateVerify proves the client
        // holds the certificate's key.
        client_cert_domain = str();
        client_cert_pending = peer.name;
        client_key_certificate = peer.modulus;
        client_cert_exponent = peer.exponent;
        return;
    }
    if (chain.empty()) {
        fail(tls_unknown_ca);
        return;
    }
    certificate peer(certificate::c_server, chain, str());
    server_cert_domain = peer.name;
    if (check_name && !server_name.empty() && !match_certificate_name(peer.name, server_name)) {
        fail(tls_certificate_unknown);
        return;
    }
    if (peer.modulus.empty() || peer.exponent.empty() || peer.exponent.length() > 4) {
        rejected = chain.front();
        fail(tls_unsupported_certificate);
        return;
    }
    key_certificate = peer;
}

void tls::process_certificate_verify(const str& body)
{
    trace("process_certificate_verify", body);
    if (!is_server() || client_key_certificate.empty() || client_cert_pending.empty() || is_ssl3())
        return;
    body_reader in(body);
    str signature = in.field(2);
    // The signed hash covers the messages before this one.
    str transcript = handshake_messages.left(handshake_messages.length() - body.length() - 4);
    str hashes = md5_digest(transcript) + sha1_digest(transcript);
    int k = client_key_certificate.length();
    if (k < 3 + 8 + 36)
        return;
    str expected = str((u8)1, 1) + str((u8)0xFF, k - 3 - 36) + str((u8)0, 1) + hashes;
    str block = rsa_verify_raw(client_cert_exponent, client_key_certificate, signature);
    if (tls_equal(block, expected))
        client_cert_domain = client_cert_pending;
    else
        log(3, "Client certificate verify failed");
}

void tls::process_server_hello_done(const str& body)
{
    trace("process_server_hello_done", body);
    if (key_certificate.exponent.empty() || key_certificate.modulus.empty()) {
        fail(tls_unknown_ca);
        return;
    }
    if (certificate_requested) {
        send_certificate();
        certificate_requested = 0;
    }
    send_client_key_exchange();
    send_change_cipher_spec();
    perform_change_cipher_spec();
    send_finished();
}

void tls::send_client_key_exchange()
{
    if (!is_rc4_suite(cipher_suite))
        return;
    trace("rsa_n", key_certificate.modulus);
    trace("rsa_e", key_certificate.exponent);
    str pre_master = version + random_bytes(46);
    str block = rsa_pkcs1_block(pre_master, key_certificate.modulus.length());
    rsa_key public_key;
    rsa_set_encryption_key(public_key, key_certificate.exponent, key_certificate.modulus);
    str encrypted = rsa_encrypt(public_key, block);
    trace("Encrypted Pre Master", encrypted);
    compute_master_secret(pre_master);
    str message = is_ssl3() ? encrypted : uint_to_bytes(encrypted.length(), 2) + encrypted;
    trace("send_client_key_exchange", message);
    send_handshake(16, message);
}

void tls::process_client_key_exchange(const str& body)
{
    trace("process_client_key_exchange", body);
    if (!is_rc4_suite(cipher_suite)) {
        log(1, "Unknown Cipher");
        return;
    }
    str encrypted = body;
    if (!is_ssl3()) {
        body_reader in(body);
        encrypted = in.field(2);
    }
    int modulus_length = key.n.to_bytes(0).length();
    str pre_master = pkcs1_type2_message(rsa_decrypt_blinded(key, encrypted), modulus_length);
    // A bad block must look like a good one from outside: go on with a random
    // secret, and the Finished check fails later (RFC 5246 7.4.7.1).
    str fallback = client_hello_version.left(2) + random_bytes(46);
    if (pre_master.empty())
        pre_master = fallback;
    compute_master_secret(pre_master);
    if (session_cache && !session_id.empty())
        store_session();
}
