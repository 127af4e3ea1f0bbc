// email/smtp_dialogue.h -- one SMTP dialogue: the state of the attempt to
// deliver one message, and the step taken on each complete server reply
// (EHLO, STARTTLS, AUTH PLAIN or LOGIN, MAIL FROM, RCPT TO, DATA, QUIT).
// Owns:    smtp_session, per attempt.
// Lock:    none: a session belongs to the email client thread.
// Runs on: the email client thread.
//
// Replies: 2xx goes on, 4xx ends the attempt for a retry, anything else ends
// it as refused (a 5xx to the first EHLO gets one more EHLO), and so does a
// reply line longer than smtp_reply_line_limit. Secrets never reach the log:
// AUTH PLAIN is logged "AUTH PLAIN ****", LOGIN answers "****"; and they never
// go in clear: a message with a user and a session outside TLS (STARTTLS not
// offered, or not asked for) sends no AUTH and no MAIL and ends for a retry.
#pragma once

#include "email/smtp_tls.h"
#include "email/spool.h"
#include "net/tcp.h"
#include "runtime/str.h"

enum smtp_state_value {
    smtp_connecting = 1,        // waiting for the greeting
    smtp_ehlo_sent = 2,
    smtp_ehlo_retry_sent = 3,   // second EHLO after a 5xx to the first
    smtp_starttls_sent = 4,
    smtp_tls_ehlo_sent = 5,     // EHLO inside TLS
    smtp_auth_sent = 6,         // AUTH or an AUTH LOGIN answer
    smtp_mail_from_sent = 7,
    smtp_rcpt_to_sent = 8,
    smtp_data_sent = 9,
    smtp_message_sent = 10,
    smtp_quit_sent = 11,
    smtp_failed = 12,           // end: refused, the message is dropped
    smtp_retry = 13,            // end: the message is tried again
    smtp_delivered = 14,        // end
};

struct smtp_session {
    email_message message;
    TCP connection;
    smtp_tls tls;
    str receive_buffer;         // plaintext not yet consumed as reply lines
    str auth_mechanism;         // "PLAIN", "LOGIN" or empty
    str server;                 // the server text, for the TLS check and the log
    bool starttls_enabled = false;  // smtp_starttls is "true"
    bool starttls_offered = false;
    bool tls_active = false;
    int state = smtp_connecting;
    int retry_count = 0;        // earlier attempts of this message
};

// Takes newly received plaintext: acts once per complete reply.
void on_smtp_data(smtp_session& s, const str& data);
// Sends text (through TLS when active); logs log_text instead of the text
// when it is given.
void smtp_send(smtp_session& s, const str& text, const str& log_text);
// The AUTH PLAIN argument: base64 of user, NUL, user, NUL, password.
str auth_plain_credentials(const email_message& m);
// The DATA text of the message at time now (seconds since 1970): the
// headers, the body with every line that begins with "." doubled, and the
// final "." on a line of its own. out_head gets the header block for the log.
str smtp_message_text(const email_message& m, uint32_t now, str& out_head);
// The host part of a server text ("host", "host:port", "[v6]:port").
str smtp_server_host(const str& server);
