// security/tls_record.cpp -- the record layer of a TLS session: framing,
// fragmentation, MAC, RC4, sequence numbers and alerts (RFC 6101 5.2, RFC 2246 6.2).
// Owns:    the session constants.
// Lock:    none; a session is used by the one thread serving its connection.
// Runs on: that thread.
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "security/hmac.h"
#include "security/md5.h"
#include "security/secret_compare.h"
#include "security/sha1.h"
#include "security/tls.h"

// Turns session data into records and back, with a separate sequence number and RC4 state for each
// direction. receive cuts whole records from the byte stream, and process_record decrypts each
// one, checks its MAC and passes it on by type; application data collects in received_data.
// Outgoing data of every type goes through send_record into wire_output, which only send hands to
// the caller, so send must also be called to deliver handshake replies and alerts. Records must be
// handled once and in wire order, or ciphers and sequence numbers fall out of step with the peer.
const str tls::TLS_NULL_WITH_NULL_NULL((u8)0x00, (u8)0x00);
const str tls::TLS_RSA_WITH_RC4_128_MD5((u8)0x00, (u8)0x04);
const str tls::TLS_RSA_WITH_RC4_128_SHA((u8)0x00, (u8)0x05);
const str tls::c_client_finished("client finished");
const str tls::c_server_finished("server finished");
const str tls::c_sender_client("CLNT");
const str tls::c_sender_server("SRVR");
// A byte and an int make a repeated byte, here 48 times 0x36, while two u8 values make a two-byte
// string as in the suites above; the casts choose. SSL 3.0 pads MD5 with 48 bytes and SHA-1 with
// 40.
const str tls::ssl3_pad1_md5((u8)0x36, 48);
const str tls::ssl3_pad2_md5((u8)0x5C, 48);
const str tls::ssl3_pad1_sha((u8)0x36, 40);
const str tls::ssl3_pad2_sha((u8)0x5C, 40);

// Shared by all sessions; while it is empty, tls_libssl::start_server asks for no client
// certificate.
std::list<str> tls::distinguished_names;

bool tls_equal(const str& a, const str& b)
{
    return secrets_equal(a, b);
}

void tls::set_log_prefix(const str& name)
{
    log_prefix = str::format("%s: ", name);
}

// Chooses the MAC construction. Version 3, 0 is SSL 3.0 and 3, 1 is TLS 1.0; a version not yet set
// counts as SSL 3.0.
bool tls::is_ssl3() const
{
    return version.length() < 2 || version.at(0) < 3 || version.at(1) == 0;
}

void tls::log(int level, const str& text) const
{
    if (log_enabled(13, level))
        log_message(13, level, str::format("%s%s", log_prefix, text), str::null);
}

void tls::trace(const char* name, const str& bytes) const
{
    // Tested first so that the hex dump is built only when it will be logged.
    if (!log_enabled(13, 9))
        return;
    str hex = to_hex(bytes, true);
    if (session_id.empty())
        log_message(13, 9, str::format("%s%s(%s)", log_prefix, name, hex), str::null);
    else
        log_message(13, 9, str::format("%s[%s] %s(%s)", log_prefix, to_hex(session_id.left(4), true), name, hex),
                    str::null);
}

// Text waits in pending_plaintext until the handshake is finished and the write cipher is on, so
// it is never sent in the clear. After the end new text is dropped, but wire_output is still
// returned, which is how the final alert gets out.
str tls::send(const str& plaintext)
{
    if (!ended) {
        pending_plaintext.append(plaintext);
        if (handshake_finished && write_cipher_active && parameters.bulk_cipher == 1 && !pending_plaintext.empty()) {
            send_record(tls_application_data, pending_plaintext);
            pending_plaintext = str();
        }
    }
    str out = wire_output;
    wire_output = str();
    return out;
}

// Bytes of an incomplete record stay in receive_buffer for the next call. A header ending in 0, 5
// needs 10 bytes in all before the record is processed.
str tls::receive(const str& bytes)
{
    if (!ended)
        receive_buffer.append(bytes);
    while (!ended && receive_buffer.length() >= 5) {
        int length = receive_buffer.at(3) << 8 | receive_buffer.at(4);
        if (receive_buffer.length() < length + 5)
            break;
        int type = receive_buffer.at(0);
        str record_version = receive_buffer.substr(1, 2);
        str fragment = receive_buffer.substr(5, length);
        // Removed before processing, so the loop always moves on to the next record.
        receive_buffer = receive_buffer.substr(5 + length);
        process_record(type, record_version, fragment);
    }
    if (ended)
        receive_buffer = str();
    // Data from records accepted before a failure is still delivered, even when the session has
    // just ended.
    str out = received_data;
    received_data = str();
    return out;
}

// Big-endian, as the MAC input requires: 258 becomes six zero bytes, then 1 and 2.
static str sequence_bytes(uint64_t sequence)
{
    u8 bytes[8];
    for (int i = 0; i < 8; i++)
        bytes[i] = (u8)(sequence >> (56 - 8 * i));
    return str(bytes, 8);
}

str tls::compute_mac(bool sending, int type, const str& record_version, uint64_t sequence, const str& data) const
{
    // Picks the secret of the side that wrote the record. With entity 1, sending uses the client
    // secret and receiving the server's; with any other entity it is the reverse.
    bool client_secret = sending == (parameters.entity == 1);
    const str& secret = client_secret ? parameters.client_write_mac_secret : parameters.server_write_mac_secret;
    bool md5 = parameters.mac_algorithm == 1;
    str length = uint_to_bytes((unsigned)data.length(), 2);
    if (is_ssl3()) {
        // hash(secret + pad2 + hash(secret + pad1 + seq + type + length + data)), RFC 6101 5.2.3.1
        str inner = secret + (md5 ? ssl3_pad1_md5 : ssl3_pad1_sha);
        // Unlike the TLS form below, the SSL 3.0 input leaves out the record version.
        inner.append(sequence_bytes(sequence)).append((char)type).append(length).append(data);
        str outer = secret + (md5 ? ssl3_pad2_md5 : ssl3_pad2_sha);
        outer.append(md5 ? md5_digest(inner) : sha1_digest(inner));
        return md5 ? md5_digest(outer) : sha1_digest(outer);
    }
    // HMAC(secret, seq + type + version + length + data), RFC 2246 6.2.3.1
    str message = sequence_bytes(sequence);
    message.append((char)type).append(record_version).append(length).append(data);
    return md5 ? hmac_md5(secret, message) : hmac_sha1(secret, message);
}

// The length is that of the fragment as sent, MAC included. Without a version the header says 3,
// 1.
static str record_header(int type, const str& version, int length)
{
    str header((u8)type, 1);
    header.append(version.length() >= 2 ? version.left(2) : str((u8)3, (u8)1));
    return header.append(uint_to_bytes((unsigned)length, 2));
}

void tls::send_record(int type, const str& data)
{
    // Empty data produces no record and uses up no sequence number.
    for (int from = 0; from < data.length(); from += tls_max_fragment) {
        int size = data.length() - from < tls_max_fragment ? data.length() - from : tls_max_fragment;
        str fragment = data.substr(from, size);
        if (write_cipher_active) {
            // Counts every protected record, whatever its type, because the peer counts the same
            // way.
            uint64_t sequence = write_sequence++;
            // The MAC covers the plain fragment and is then encrypted with it; process_record
            // undoes the two in reverse order. Five bytes with a SHA-1 MAC leave as 25.
            if (parameters.mac_algorithm != 0)
                fragment = fragment + compute_mac(true, type, version, sequence, fragment);
            if (parameters.bulk_cipher == 1)
                fragment = rc4_crypt(write_cipher, fragment);
        }
        wire_output.append(record_header(type, version, fragment.length())).append(fragment);
    }
}

void tls::send_alert(int description, int level)
{
    // An alert can come before a version is agreed. Setting the field, not just the header, keeps
    // later records on the same version.
    if (version.empty())
        version = str((u8)3, (u8)1);
    str body((u8)level, (u8)description);
    trace("send_alert", body);
    send_record(tls_alert, body);
}

// Only the first failure sends an alert; later calls do nothing. wire_output is kept so that the
// next send can deliver it.
void tls::fail(int description)
{
    if (ended)
        return;
    send_alert(description, 2);
    ended = 1;
    pending_plaintext = str();
    handshake_buffer = str();
}

void tls::process_alert(const str& data)
{
    if (data.length() < 2)
        return;
    if (log_enabled(13, 5))
        log(5, str::format("Alert(%d, %d)", data.at(0), data.at(1)));
    // Level 2 is fatal and ends the session without an alert in reply; other levels are only
    // logged.
    if (data.at(0) == 2) {
        // The peer has given up; nothing more from it is to be trusted.
        ended = 1;
        pending_plaintext = str();
    }
}

void tls::process_record(int type, const str& record_version, const str& fragment)
{
    str data = fragment;
    // process_change_cipher_spec turns this on, so the record after the peer's ChangeCipherSpec is
    // the first one decrypted, with sequence number 0 if none was counted before.
    if (read_cipher_active) {
        if (parameters.bulk_cipher == 1)
            data = rc4_crypt(read_cipher, data);
        if (parameters.mac_algorithm != 0) {
            uint64_t sequence = read_sequence++;
            int mac_length = parameters.mac_algorithm == 1 ? 16 : 20;
            // A record shorter than its MAC fails just like a wrong MAC, with the same alert.
            bool good = data.length() >= mac_length;
            if (good) {
                str mac = data.right(mac_length);
                data = data.left(data.length() - mac_length);
                good = tls_equal(mac, compute_mac(false, type, record_version, sequence, data));
            }
            if (!good) {
                log(3, "Bad Record Mac");
                fail(tls_bad_record_mac);
                return;
            }
        }
    }
    switch (type) {
    case tls_change_cipher_spec:
        process_change_cipher_spec(data);
        break;
    case tls_alert:
        process_alert(data);
        break;
    case tls_handshake:
        process_handshake(data);
        break;
    case tls_application_data:
        // Application data has to wait for the peer's verified Finished; anything earlier ends the
        // session.
        if (!handshake_finished) {
            log(5, "Application data before the handshake finished");
            fail(tls_unexpected_message);
            return;
        }
        received_data.append(data);
        break;
    // Unknown types are ignored, but under an active cipher they have already advanced the RC4
    // state, as they must to stay in step.
    default:
        if (log_enabled(13, 5))
            log(5, str::format("Received unknown type %d on record layer", type));
        break;
    }
}
