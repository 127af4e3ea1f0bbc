// security/tls_messages.cpp -- the handshake message layer of a TLS session:
// cutting messages out of handshake records, the transcript the Finished
// values hash, ChangeCipherSpec and Finished.
// Owns:    nothing beyond the session's fields.
// Lock:    none; the session's own thread.
// Runs on: that thread.
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "security/tls.h"

void tls::send_handshake(int type, const str& body)
{
    str message((u8)type, 1);
    message.append(uint_to_bytes((unsigned)body.length(), 3)).append(body);
    if (type != 0)
        handshake_messages.append(message);
    send_record(tls_handshake, message);
}

void tls::process_handshake(const str& data)
{
    handshake_buffer.append(data);
    while (!ended && handshake_buffer.length() > 3) {
        int type = handshake_buffer.at(0);
        int length = handshake_buffer.at(1) << 16 | handshake_buffer.at(2) << 8 | handshake_buffer.at(3);
        if (length > tls_max_handshake_message ||
            (type != 0 && handshake_messages.length() + length + 4 > tls_max_handshake_transcript)) {
            if (log_enabled(13, 3))
                log(3, str::format("Handshake message of %d bytes refused", length));
            fail(tls_handshake_failure);
            return;
        }
        if (handshake_buffer.length() < length + 4)
            return;
        str message = handshake_buffer.left(length + 4);
        str body = message.substr(4);
        handshake_buffer = handshake_buffer.substr(length + 4);
        if (!expects_handshake(type)) {
            if (log_enabled(13, 5))
                log(5, str::format("Unexpected handshake message %d", type));
            fail(tls_unexpected_message);
            return;
        }
        if (type == 20) {
            process_finished(body);
            if (ended)
                return;
            handshake_state = tls_established;
            handshake_messages.append(message);
            // Cached only now that the client has proved it holds the master
            // secret, under the id our own ServerHello gave out.
            if (is_server() && session_cache && !resumed && !session_id.empty())
                store_session();
            if (finished_pending)
                send_finished();
            continue;
        }
        if (type != 0)
            handshake_messages.append(message);
        process_handshake_message(type, body);
    }
}

void tls::process_change_cipher_spec(const str& data)
{
    trace("process_change_cipher_spec", data);
    // Without a master secret and one of our suites there are no keys to
    // switch to; switching anyway would leave the records unprotected.
    // It comes after the key exchange (and the certificate proof the client
    // may leave out), at a message boundary.
    bool known_suite = cipher_suite == TLS_RSA_WITH_RC4_128_MD5 || cipher_suite == TLS_RSA_WITH_RC4_128_SHA;
    bool in_order = handshake_state == tls_expect_change_cipher_spec ||
                    handshake_state == tls_expect_certificate_verify;
    if (!in_order || !handshake_buffer.empty() || read_cipher_active || parameters.master_secret.empty() ||
        !known_suite) {
        log(3, "Unexpected ChangeCipherSpec");
        fail(tls_unexpected_message);
        return;
    }
    read_cipher_active = 1;
    handshake_state = tls_expect_finished;
    if (!write_cipher_active) {
        send_change_cipher_spec();
        perform_change_cipher_spec();
    }
}

void tls::send_change_cipher_spec()
{
    str body((u8)1, 1);
    trace("send_change_cipher_spec", body);
    send_record(tls_change_cipher_spec, body);
    write_cipher_active = 1;
}

void tls::send_finished()
{
    finished_pending = 0;
    str value = compute_finished(true);
    trace("send_finished", value);
    send_handshake(20, value);
}

void tls::process_finished(const str& body)
{
    trace("process_finished", body);
    // A Finished outside the protected stage cannot be the peer's: only the
    // peer's keys produce one that verifies.
    if (!read_cipher_active || parameters.master_secret.empty() || !tls_equal(body, compute_finished(false))) {
        log(3, "Finished failed");
        fail(tls_decryption_failed);
        return;
    }
    handshake_finished = 1;
}
