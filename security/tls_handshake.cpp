// security/tls_handshake.cpp -- the hello, certificate and key-exchange
// messages of a TLS session, server and client side (RSA key exchange, the
// two RC4 suites, SSL 3.0 and TLS 1.0).
// Owns:    nothing beyond the session's fields.
// Lock:    none of its own; the certificate store and the session cache lock
//          themselves.
// Runs on: the session's thread.
//
// Each handler runs only when its message is the one the session expects
// (tls::expects_handshake, checked by the message layer) and moves
// handshake_state on to the next.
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

// 1 when the byte is zero, else 0, without a branch.
unsigned byte_is_zero(unsigned byte)
{
    return ((byte & 0xFF) - 1) >> 31;
}

// The pre-master secret carried by a decrypted ClientKeyExchange block (the
// RSA result in its shortest form, for a modulus of k bytes): the 48 bytes of
// a PKCS #1 type 2 block 00 02 PS 00 M whose M starts with the version the
// client offered. Any other block gives the fallback instead. Every check
// runs whatever the others found and the choice is made by a mask, so the
// time taken does not tell a bad block from a good one (RFC 5246 7.4.7.1).
str pre_master_from_block(const str& decrypted, int k, const str& offered_version, const str& fallback)
{
    if (k < 48 + 11 || decrypted.length() > k || offered_version.length() < 2 || fallback.length() != 48)
        return fallback;
    str block = str((u8)0, k - decrypted.length()) + decrypted;
    const u8* b = block.bytes();
    unsigned bad = b[0] | (b[1] ^ 2);
    for (int i = 2; i < k - 49; i++)
        bad |= byte_is_zero(b[i]);
    bad |= b[k - 49];
    bad |= (b[k - 48] ^ offered_version.at(0)) | (b[k - 47] ^ offered_version.at(1));
    u8 keep = (u8)(((bad | (0u - bad)) >> 31) - 1);     // 0xFF when good, else 0
    u8 out[48];
    const u8* f = fallback.bytes();
    for (int i = 0; i < 48; i++)
        out[i] = (u8)((b[k - 48 + i] & keep) | (f[i] & (u8)~keep));
    return str(out, 48);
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

bool certificate_names_host(const certificate& cert, const str& host)
{
    // The common name counts only when there are no dNSNames (RFC 2818 3.1).
    if (cert.dns_names.empty())
        return !cert.name.empty() && match_certificate_name(cert.name, host);
    for (const str& name : cert.dns_names)
        if (!name.empty() && match_certificate_name(name, host))
            return true;
    return false;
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

bool tls::expects_handshake(int type) const
{
    // A client in the middle of its handshake ignores a HelloRequest (RFC
    // 2246 7.4.1.1); once established it would be a renegotiation.
    if (type == 0)
        return !is_server() && handshake_state != tls_established;
    switch (handshake_state) {
    case tls_expect_client_hello: return type == 1;
    // An SSL 3.0 client without a certificate sends none at all.
    case tls_expect_client_certificate: return type == 11 || type == 16;
    case tls_expect_client_key_exchange: return type == 16;
    case tls_expect_certificate_verify: return type == 15;
    case tls_expect_server_hello: return type == 2;
    case tls_expect_server_certificate: return type == 11;
    case tls_expect_server_hello_done: return type == 14 || (type == 13 && !certificate_requested);
    case tls_expect_finished: return type == 20;
    default: return false;
    }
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
    handshake_state = tls_expect_server_hello;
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
            resumed = 1;
            handshake_state = tls_expect_change_cipher_spec;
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
    handshake_state = tls_expect_client_key_exchange;
    if (request_client_certificate && !distinguished_names.empty()) {
        send_certificate_request();
        handshake_state = tls_expect_client_certificate;
    }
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
    // Only the suites we offered can be keyed.
    if (!is_rc4_suite(cipher_suite)) {
        log(5, "Server chose a cipher suite we did not offer");
        fail(tls_handshake_failure);
        return;
    }
    handshake_state = tls_expect_server_certificate;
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
        handshake_state = tls_expect_client_key_exchange;
        if (chain.empty())
            return;
        client_cert_shown = 1;
        certificate peer(certificate::c_client, chain, str());
        // A chain that does not verify under a trusted client authority (the
        // store logs why) names nobody. A client certificate is never
        // required, so the session goes on as for a client without one; the
        // certificate is kept for the user to report.
        if (peer.modulus.empty()) {
            rejected = chain.front();
            return;
        }
        // Its key is the client's choice: one too large for a CertificateVerify
        // to be checked cheaply ends the session before any work with it.
        if (!rsa_public_key_bounded(peer.modulus, peer.exponent)) {
            if (log_enabled(13, 5))
                log(5, str::format("Client certificate key of %d bytes refused", peer.modulus.length()));
            fail(tls_unsupported_certificate);
            return;
        }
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
    // Nothing of ours goes on to a server that is not the one we meant: a
    // chain outside the trusted server authorities, or one that names
    // another host, ends the session here, before the key exchange. Either
    // way the certificate is kept for the user to report.
    certificate peer(certificate::c_server, chain, str());
    server_cert_domain = peer.name;
    server_cert_verified = !peer.modulus.empty();
    if (!server_cert_verified) {
        rejected = chain.front();
        if (log_enabled(13, 4))
            log(4, str::format("Server certificate for %s not issued by a trusted authority",
                               rejected_server_name(rejected, server_name)));
        fail(tls_unsupported_certificate);
        return;
    }
    if (!rsa_public_key_bounded(peer.modulus, peer.exponent)) {
        if (log_enabled(13, 4))
            log(4, str::format("Server certificate key of %d bytes refused", peer.modulus.length()));
        server_cert_verified = 0;
        rejected = chain.front();
        fail(tls_unsupported_certificate);
        return;
    }
    if (check_name && !server_name.empty() && !certificate_names_host(peer, server_name)) {
        if (log_enabled(13, 4))
            log(4, str::format("Server certificate for %s does not name %s", peer.name, server_name));
        rejected = chain.front();
        fail(tls_certificate_unknown);
        return;
    }
    key_certificate = peer;
    handshake_state = tls_expect_server_hello_done;
}

str tls::take_rejected_certificate(str& out_kind)
{
    out_kind = is_server() ? certificate::c_rejected_client : certificate::c_rejected_server;
    str der = rejected;
    rejected = str();
    return der;
}

void tls::process_certificate_verify(const str& body)
{
    trace("process_certificate_verify", body);
    handshake_state = tls_expect_change_cipher_spec;
    if (!is_server() || client_cert_pending.empty() || is_ssl3() ||
        !rsa_public_key_bounded(client_key_certificate, client_cert_exponent))
        return;
    body_reader in(body);
    str signature = in.field(2);
    // The signed hash covers the messages before this one.
    str transcript = handshake_messages.left(handshake_messages.length() - body.length() - 4);
    str hashes = md5_digest(transcript) + sha1_digest(transcript);
    int k = client_key_certificate.length();
    if (k < 3 + 8 + 36 || signature.length() != k)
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
    handshake_state = tls_expect_change_cipher_spec;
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
        fail(tls_handshake_failure);
        return;
    }
    // A client that sent a certificate follows with its CertificateVerify
    // whether or not we took the certificate (RFC 2246 7.4.8).
    handshake_state = client_cert_shown ? tls_expect_certificate_verify : tls_expect_change_cipher_spec;
    str encrypted = body;
    if (!is_ssl3()) {
        body_reader in(body);
        encrypted = in.field(2);
    }
    int modulus_length = key.n.to_bytes(0).length();
    // A bad block, or one naming another version than the client offered (a
    // rollback between SSL 3.0 and TLS 1.0), must look like a good one from
    // outside: go on with a random secret, and the Finished check fails later.
    str fallback = client_hello_version.left(2) + random_bytes(46);
    compute_master_secret(
        pre_master_from_block(rsa_decrypt_blinded(key, encrypted), modulus_length, client_hello_version, fallback));
}
