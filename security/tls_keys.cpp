// security/tls_keys.cpp -- the key schedule of a TLS session: master secret,
// key block, MAC secrets and RC4 keys, the TLS 1.0 PRF and the Finished
// values, each under SSL 3.0 (RFC 6101 6.1, 6.2.2, 5.6.9) or TLS 1.0 rules
// (RFC 2246 5, 6.3, 8.1, 7.4.9).
// Owns:    nothing beyond the session's fields.
// Lock:    none; the session's own thread.
// Runs on: that thread.
//
// No value computed here is traced or logged: they are all secrets.
#include "security/hmac.h"
#include "security/md5.h"
#include "security/sha1.h"
#include "security/tls.h"

str prf(const str& secret, const str& label, const str& seed, int length)
{
    int half = (secret.length() + 1) / 2;
    str s1 = secret.left(half);
    str s2 = secret.right(half);
    str label_seed = label + seed;
    return p_md5(s1, label_seed, length).left(length) ^ p_sha1(s2, label_seed, length).left(length);
}

// MD5(secret + SHA-1(salt + secret + first + second)) for the salts "A", "BB",
// "CCC", ... in turn, count of them concatenated (RFC 6101 6.1, 6.2.2).
static str ssl3_expand(const str& secret, const str& first, const str& second, int count)
{
    str out;
    for (int i = 0; i < count; i++) {
        str inner((char)('A' + i), i + 1);
        inner.append(secret).append(first).append(second);
        out.append(md5_digest(secret + sha1_digest(inner)));
    }
    return out;
}

void tls::compute_master_secret(const str& pre_master_secret)
{
    str pms = pre_master_secret.length() > 48 ? pre_master_secret.right(48) : pre_master_secret;
    const str& client_random = parameters.client_random;
    const str& server_random = parameters.server_random;
    if (is_ssl3())
        parameters.master_secret = ssl3_expand(pms, client_random, server_random, 3);
    else
        parameters.master_secret = prf(pms, "master secret", client_random + server_random, 48);
    trace("Client Random", client_random);
    trace("Server Random", server_random);
}

void tls::perform_change_cipher_spec()
{
    bool md5 = cipher_suite == TLS_RSA_WITH_RC4_128_MD5;
    bool sha = cipher_suite == TLS_RSA_WITH_RC4_128_SHA;
    parameters.bulk_cipher = md5 || sha ? 1 : 0;
    parameters.mac_algorithm = md5 ? 1 : sha ? 2 : 0;
    trace("perform_change_cipher_spec", cipher_suite);

    const str& master = parameters.master_secret;
    str key_block;
    if (is_ssl3())
        key_block = ssl3_expand(master, parameters.server_random, parameters.client_random, 5).left(72);
    else
        key_block = prf(master, "key expansion", parameters.server_random + parameters.client_random, 72);

    int mac_length = md5 ? 16 : sha ? 20 : 0;
    parameters.client_write_mac_secret = key_block.substr(0, mac_length);
    parameters.server_write_mac_secret = key_block.substr(mac_length, mac_length);
    if (parameters.bulk_cipher == 1) {
        str client_key = key_block.substr(2 * mac_length, 16);
        str server_key = key_block.substr(2 * mac_length + 16, 16);
        bool client = parameters.entity == 1;
        rc4_init(write_cipher, client ? client_key : server_key);
        rc4_init(read_cipher, client ? server_key : client_key);
    }
    write_sequence = 0;
    read_sequence = 0;
}

str tls::compute_finished(bool sending) const
{
    bool server_finished = sending == is_server();
    const str& master = parameters.master_secret;
    if (is_ssl3()) {
        const str& sender = server_finished ? c_sender_server : c_sender_client;
        str md5_inner = handshake_messages + sender;
        md5_inner.append(master).append(ssl3_pad1_md5);
        str md5_part = md5_digest(master + ssl3_pad2_md5 + md5_digest(md5_inner));
        str sha_inner = handshake_messages + sender;
        sha_inner.append(master).append(ssl3_pad1_sha);
        str sha_part = sha1_digest(master + ssl3_pad2_sha + sha1_digest(sha_inner));
        return md5_part + sha_part;
    }
    const str& label = server_finished ? c_server_finished : c_client_finished;
    return prf(master, label, md5_digest(handshake_messages) + sha1_digest(handshake_messages), 12);
}
