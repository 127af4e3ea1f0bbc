// security/tls.h -- one SSL 3.0 / TLS 1.0 session: its state, the record layer,
// the handshake message layer and the key schedule.
// Owns:    per object, every field below; process-wide the constants and
//          tls::distinguished_names (written at start-up only).
// Lock:    none of its own. A session belongs to the thread that serves its
//          connection; the certificate store has its own mutex.
// Runs on: the web connection threads, the SIP connection threads and the SIP
//          thread, the SMTP and HTTP client threads.
//
// The object never touches a socket: its user hands received bytes to receive
// and writes what send returns. It is a plain value: a copy of a connection
// record copies the session.
//
// Safety rules the session keeps whatever the peer sends:
// - each side takes only the next message of its own handshake order
//   (handshake_state), the abbreviated order when a session is resumed, and
//   no handshake message once the peer's Finished has verified; anything
//   else ends the session with alert 10;
// - application data is accepted and sent only once the peer's Finished has
//   been verified;
// - a failed record MAC, a failed Finished, a ChangeCipherSpec before the
//   keys exist, an oversized handshake message or a fatal alert from the peer
//   ends the session: the last alert still leaves through send, every later
//   byte in either direction is dropped, and closed() tells the user to close
//   the connection;
// - a client goes past the server's Certificate only when the chain verifies
//   under a trusted server authority and, with check_name on and a
//   server_name set, names that host; otherwise the session ends before the
//   key exchange and keeps the certificate for take_rejected_certificate;
// - secrets (pre-master and master secret, key block, MAC secrets, keys) never
//   reach the trace or any log line.
#pragma once

#include <cstdint>
#include <list>

#include "runtime/str.h"
#include "security/certificate.h"
#include "security/rc4.h"
#include "security/rsa.h"

struct security_parameters {
    int32_t entity = 0;             // 0 server, 1 client
    int32_t bulk_cipher = 0;        // 0 none, 1 RC4 (128-bit)
    int32_t mac_algorithm = 0;      // 0 none, 1 MD5, 2 SHA-1
    str master_secret;              // 48 bytes once derived
    str client_random;              // 32 bytes
    str server_random;              // 32 bytes
    str client_write_mac_secret;    // 16 (MD5) or 20 (SHA-1) bytes
    str server_write_mac_secret;
};

// Record content types (RFC 2246 6.2.1).
enum tls_content_type {
    tls_change_cipher_spec = 20,
    tls_alert = 21,
    tls_handshake = 22,
    tls_application_data = 23,
};

// The alerts the session sends (RFC 2246 7.2); every one is fatal (level 2).
enum tls_alert_description {
    tls_unexpected_message = 10,
    tls_bad_record_mac = 20,
    tls_decryption_failed = 21,
    tls_handshake_failure = 40,
    tls_unsupported_certificate = 43,
    tls_certificate_unknown = 46,
    tls_unknown_ca = 48,
    tls_protocol_version = 70,
};

// The next message a session takes (RFC 2246 7.3). The server's full order
// is ClientHello, [Certificate], ClientKeyExchange, [CertificateVerify],
// ChangeCipherSpec, Finished; resumed, ClientHello, then ChangeCipherSpec and
// Finished once its own have gone out. The client's is ServerHello,
// Certificate, [CertificateRequest], ServerHelloDone, ChangeCipherSpec,
// Finished.
enum tls_handshake_state {
    tls_expect_client_hello = 0,        // a server at the start
    tls_expect_client_certificate,      // a server that asked for one
    tls_expect_client_key_exchange,
    tls_expect_certificate_verify,      // a client certificate came; the proof may follow
    tls_expect_server_hello,            // a client once its hello is out
    tls_expect_server_certificate,
    tls_expect_server_hello_done,       // a CertificateRequest may come first
    tls_expect_change_cipher_spec,
    tls_expect_finished,
    tls_established,                    // the peer's Finished verified
};

// Handshake messages larger than this end the session: an unauthenticated
// peer must not make us buffer without bound. The transcript the Finished
// values hash is bounded the same way.
const int tls_max_handshake_message = 65536;
const int tls_max_handshake_transcript = 4 * 65536;
// The largest plaintext fragment of one record (RFC 2246 6.2.1).
const int tls_max_fragment = 16384;

class tls {
public:
    str receive_buffer;         // received bytes that do not yet form a record
    str pending_plaintext;      // given to send, waiting for the handshake to finish
    str wire_output;            // finished records not yet collected by send
    str received_data;          // decrypted application data not yet collected
    certificate key_certificate;    // client: the server's; server: our own
    rsa_key key;                // the key of the RSA key exchange
    rc4_state read_cipher;
    rc4_state write_cipher;
    security_parameters parameters;
    // 64-bit record counters, one per direction; they enter the MAC as 8
    // bytes big-endian.
    uint64_t write_sequence = 0;
    uint64_t read_sequence = 0;
    str version;                // 2 bytes (major, minor) once known
    str handshake_buffer;       // handshake bytes that do not yet form a message
    str session_id;
    str log_prefix;
    str client_cert_domain;     // server: the verified client certificate's name
    str server_cert_domain;     // client: the server certificate's name
    u8 check_name = 1;
    u8 session_cache = 0;
    u8 finished_pending = 1;    // our Finished has still to be sent
    u8 handshake_finished = 0;  // the peer's Finished arrived and verified
    u8 read_cipher_active = 0;
    u8 write_cipher_active = 0;
    u8 certificate_requested = 0;
    str server_name;
    u8 request_client_certificate = 0;
    str cipher_suite;           // 2 bytes once chosen
    str handshake_messages;     // what the Finished values hash
    str rejected;               // DER of the refused peer certificate, until taken
    str client_hello_version;   // server: the version the client offered (2 bytes)
    str client_key_certificate; // server: modulus of the client certificate, until CertificateVerify
    str client_cert_pending;    // server: its name, given out once CertificateVerify checks
    str client_cert_exponent;
    u8 ended = 0;               // the session has ended (see above)
    u8 handshake_state = tls_expect_client_hello;   // see tls_handshake_state
    u8 resumed = 0;             // server: the abbreviated handshake of a cached session
    u8 server_cert_verified = 0;    // client: the server's chain verified as "server"
    u8 client_cert_shown = 0;   // server: the client sent a certificate, so its proof may follow

    static const str TLS_NULL_WITH_NULL_NULL;
    static const str TLS_RSA_WITH_RC4_128_MD5;
    static const str TLS_RSA_WITH_RC4_128_SHA;
    static const str c_client_finished;
    static const str c_server_finished;
    static const str c_sender_client;      // "CLNT"
    static const str c_sender_server;      // "SRVR"
    static const str ssl3_pad1_md5;         // 48 bytes of 0x36
    static const str ssl3_pad2_md5;         // 48 bytes of 0x5C
    static const str ssl3_pad1_sha;         // 40 bytes of 0x36
    static const str ssl3_pad2_sha;         // 40 bytes of 0x5C

    // The issuer Names of the trusted client authorities, for CertificateRequest.
    static std::list<str> distinguished_names;

    tls() = default;

    void set_log_prefix(const str& name);
    void set_server_name(const str& name) { server_name = name; }
    void set_check_name(bool on) { check_name = on; }
    void set_session_cache(bool on) { session_cache = on; }
    void set_request_client_certificate(bool on) { request_client_certificate = on; }

    // Queues plaintext; once the handshake has finished it is wrapped into
    // application-data records. Returns and empties the wire output.
    str send(const str& plaintext);
    // Processes every complete record of the bytes received so far; returns
    // and empties the application data they carried.
    str receive(const str& bytes);

    bool is_server() const { return parameters.entity == 0; }
    bool closed() const { return ended != 0; }
    bool has_rejected_certificate() const { return !rejected.empty(); }
    str rejected_certificate() const { return rejected; }
    // The refused peer certificate, handed out once: its DER, empty when
    // there is none, and in out_kind the kind it is reported under
    // (certificate::c_rejected_client on the server side, where the session
    // goes on without a client name; c_rejected_server on the client side,
    // where the session has ended). Forgets it, so a caller that asks after
    // every read reports each refusal once.
    str take_rejected_certificate(str& out_kind);
    str client_certificate_domain() const { return client_cert_domain; }
    str server_certificate_domain() const { return server_cert_domain; }
    // Client: the server's chain verified under a trusted authority; its
    // names are in key_certificate.
    bool server_certificate_verified() const { return server_cert_verified != 0; }
    // SSL 3.0 rules unless the version is 3.1 or above.
    bool is_ssl3() const;

    // Record layer (security/tls_record.cpp).
    void send_record(int type, const str& data);
    void send_handshake(int type, const str& body);
    void send_alert(int description, int level);
    // Sends a fatal alert and ends the session.
    void fail(int description);
    str compute_mac(bool sending, int type, const str& record_version, uint64_t sequence, const str& data) const;
    void process_record(int type, const str& record_version, const str& fragment);
    void process_alert(const str& data);
    // One trace line at category 13, level 9. Never given secret values.
    void trace(const char* name, const str& bytes) const;
    void log(int level, const str& text) const;

    // Handshake message layer (security/tls_messages.cpp).
    void process_handshake(const str& data);
    void process_change_cipher_spec(const str& data);
    void send_change_cipher_spec();
    void send_finished();
    void process_finished(const str& body);
    // The handshake messages other than Finished (security/tls_handshake.cpp).
    void process_handshake_message(int type, const str& body);
    // True when a handshake message of this type is the next one the
    // session takes.
    bool expects_handshake(int type) const;
    // Client: entity = client, then the ClientHello goes out (collect it with send).
    void start_client();
    void process_client_hello(const str& body);
    void process_server_hello(const str& body);
    void process_certificate(const str& body);
    void process_server_hello_done(const str& body);
    void process_client_key_exchange(const str& body);
    void process_certificate_verify(const str& body);
    void send_client_hello();
    void send_server_hello();
    void send_certificate();
    void send_certificate_request();
    void send_hello_done();
    void send_client_key_exchange();
    // The first suite of the client's list that we speak; empty when none.
    static str choose_cipher_suite(const str& suites);

    // Session cache (security/tls_session_cache.cpp). Store after the master
    // secret is known; resume copies suite and master secret into the session
    // and returns true, or clears the session id and returns false.
    void store_session();
    bool resume_session();
    static void session_delete(const str& id);
    static int session_count();

    // Key schedule (security/tls_keys.cpp).
    void compute_master_secret(const str& pre_master_secret);
    void perform_change_cipher_spec();
    str compute_finished(bool sending) const;
};

// The TLS 1.0 pseudo-random function (RFC 2246 5): P_MD5 over the first half
// of the secret XOR P_SHA1 over the second half, length bytes.
// Equal lengths and bytes, compared in a time that does not depend on where
// they differ (MACs and Finished values).
bool tls_equal(const str& a, const str& b);

// True when a certificate name (maybe "*." + domain) covers the host.
bool match_certificate_name(const str& pattern, const str& host);
// True when the certificate is for the host: one of its subjectAltName
// dNSNames covers it, or, when it has none, its common name does.
bool certificate_names_host(const certificate& cert, const str& host);
// The lifetime in seconds of a cache entry armed now, with n entries in the
// cache (the one being armed included).
int get_session_duration(int n);

str prf(const str& secret, const str& label, const str& seed, int length);
