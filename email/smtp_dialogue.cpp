// email/smtp_dialogue.cpp -- the steps of one SMTP dialogue (see the header).
#include "email/smtp_dialogue.h"

#include "accounts/date_texts.h"
#include "email/mime_header.h"
#include "email/smtp_address.h"
#include "email/smtp_reply.h"
#include "net/host_port.h"
#include "net/ip_adr.h"
#include "runtime/encoding.h"
#include "email/email_log.h"
#include "runtime/time.h"

void smtp_send(smtp_session& s, const str& text, const str& log_text)
{
    log_email(8, "SMTP: Send %s", log_text.empty() ? text : log_text);
    if (s.tls_active)
        s.connection.send(smtp_tls_send(s.tls, text));
    else
        s.connection.send(text);
}

str auth_plain_credentials(const email_message& m)
{
    str plain = m.smtp_user;
    plain += '\0';
    plain += m.smtp_user;
    plain += '\0';
    plain += m.smtp_pass;
    return base64_encode(plain, 2147483647);
}

str smtp_server_host(const str& server)
{
    return get_host_part(server);
}

// The body with a "." put before every line that begins with one (a line
// begins at the start and after every LF), as the DATA phase needs.
static str dot_stuffed(const str& body)
{
    str out;
    const char* p = body.data();
    int n = body.length();
    int start = 0;
    for (int i = 0; i <= n; i++) {
        if (i < n && p[i] != '\n')
            continue;
        int end = i < n ? i + 1 : n;
        if (start < n && p[start] == '.')
            out += '.';
        out.append(p + start, end - start);
        start = end;
    }
    return out;
}

str smtp_message_text(const email_message& m, uint32_t now, str& out_head)
{
    str head = encode_header_q("From:", m.from, true) + "\r\n";
    head += encode_header_q("To:", m.to, true) + "\r\n";
    head += encode_header_q("Subject:", m.subject, false) + "\r\n";
    head += str::format("Date: %s\r\n", format_email_date(now));
    if (!m.message_id.empty())
        head += str::format("Message-ID: %s\r\n", m.message_id);
    head += "MIME-Version: 1.0\r\n";
    head += str::format("Content-Type: %s\r\n", m.content_type);
    if (!m.transfer_encoding.empty())
        head += str::format("Content-Transfer-Encoding: %s\r\n", m.transfer_encoding);
    head += str::format("Content-Length: %d\r\n\r\n", m.body.length());
    out_head = head;
    // A body that ends its last line is not given an empty line more.
    bool ended = m.body.length() >= 2 && m.body.right(2) == "\r\n";
    return head + dot_stuffed(m.body) + (ended ? ".\r\n" : "\r\n.\r\n");
}

static void send_mail_from(smtp_session& s)
{
    smtp_send(s, str::format("MAIL FROM:%s\r\n", envelope_address(s.message.from)), str());
    s.state = smtp_mail_from_sent;
}

// Credentials never travel in clear: with a user set and no TLS around the
// session nothing is sent and the message is tried again later, as after a
// TLS handshake that failed. True when the session may go on.
static bool credentials_safe(smtp_session& s)
{
    if (s.message.smtp_user.empty() || s.tls_active)
        return true;
    // The reason at level 5 once per message, at the detail level on retries.
    log_email(s.retry_count == 0 ? 5 : 8,
              "SMTP: %s offers no TLS, the credentials are not sent in clear", s.server);
    s.state = smtp_retry;
    return false;
}

// AUTH when the server offers a mechanism and there is a user; else MAIL FROM.
static void login_step(smtp_session& s)
{
    if (!credentials_safe(s))
        return;
    if (s.auth_mechanism.empty() || s.message.smtp_user.empty()) {
        send_mail_from(s);
        return;
    }
    if (s.auth_mechanism == "PLAIN")
        smtp_send(s, str::format("AUTH PLAIN %s\r\n", auth_plain_credentials(s.message)), "AUTH PLAIN ****");
    else
        smtp_send(s, str::format("AUTH %s\r\n", s.auth_mechanism), str());
    s.state = smtp_auth_sent;
}

static void returned(smtp_session& s, int code)
{
    log_email(5, "SMTP Server returned %d", code);
    // A temporary refusal is tried again; anything else drops the message.
    s.state = code >= 400 && code <= 499 ? smtp_retry : smtp_failed;
}

static void on_reply(smtp_session& s, int code, const str& prompt)
{
    bool ok = code >= 200 && code <= 299;
    bool more = code >= 300 && code <= 399;
    switch (s.state) {
    case smtp_connecting:
        if (!ok)
            return returned(s, code);
        smtp_send(s, "EHLO localhost\r\n", str());
        s.state = smtp_ehlo_sent;
        return;
    case smtp_ehlo_sent:
        if (ok && s.starttls_offered && !s.tls_active) {
            smtp_send(s, "STARTTLS\r\n", str());
            s.state = smtp_starttls_sent;
        } else if (ok) {
            login_step(s);
        } else if (code >= 500 && code <= 599) {
            smtp_send(s, "EHLO localhost\r\n", str());
            s.state = smtp_ehlo_retry_sent;
        } else {
            returned(s, code);
        }
        return;
    case smtp_ehlo_retry_sent:
        if (!ok)
            return returned(s, code);
        if (credentials_safe(s))
            send_mail_from(s);
        return;
    case smtp_starttls_sent:
        // Without 220 nothing more goes out in clear: tried again later.
        if (code != 220) {
            log_email(5, "SMTP: STARTTLS refused with %d", code);
            s.state = smtp_retry;
            return;
        }
        s.auth_mechanism = str();
        s.receive_buffer = str();
        s.connection.send(smtp_tls_start(s.tls, smtp_server_host(s.server),
                                          ip_to_string(s.connection.get_peer().adr, false),
                                          str::format("SMTP %s", s.server)));
        s.tls_active = true;
        smtp_send(s, "EHLO localhost\r\n", str());
        s.state = smtp_tls_ehlo_sent;
        return;
    case smtp_tls_ehlo_sent:
        login_step(s);
        return;
    case smtp_auth_sent:
        if (ok)
            return send_mail_from(s);
        if (more && s.auth_mechanism == "LOGIN") {
            // Servers word the prompts differently ("Username:", "User
            // Name"); one that asks for neither gets no answer.
            str asked = base64_decode(prompt).to_lower();
            if (asked.find("user") >= 0)
                smtp_send(s, base64_encode(s.message.smtp_user, 18) + "\r\n", "****");
            else if (asked.find("pass") >= 0)
                smtp_send(s, base64_encode(s.message.smtp_pass, 18) + "\r\n", "****");
            return;
        }
        if (more) {
            log_email(5, "SMTP Server returned unexpected authentication result %d", code);
            s.state = smtp_failed;
            return;
        }
        return returned(s, code);
    case smtp_mail_from_sent:
        if (!ok)
            return returned(s, code);
        smtp_send(s, str::format("RCPT TO:%s\r\n", envelope_address(s.message.to)), str());
        s.state = smtp_rcpt_to_sent;
        return;
    case smtp_rcpt_to_sent:
        if (!ok)
            return returned(s, code);
        smtp_send(s, "DATA\r\n", str());
        s.state = smtp_data_sent;
        return;
    case smtp_data_sent: {
        if (!more)
            return returned(s, code);
        str head;
        str text = smtp_message_text(s.message, (uint32_t)(walltime_now().ms / 1000), head);
        smtp_send(s, text, head + "\r\n[...]");
        s.state = smtp_message_sent;
        return;
    }
    case smtp_message_sent:
        if (!ok)
            return returned(s, code);
        smtp_send(s, "QUIT\r\n", str());
        s.state = smtp_quit_sent;
        return;
    case smtp_quit_sent:
        if (!ok)
            return returned(s, code);
        log_email(8, "Sucessfully sent email to %s", s.message.to);
        s.state = smtp_delivered;
        return;
    default:
        log_email(0, "SMTP: Illegal state");
        s.state = smtp_failed;
        return;
    }
}

void on_smtp_data(smtp_session& s, const str& data)
{
    // Only the start of a large piece is logged: the reply it carries is cut
    // off below anyway.
    if (data.length() > smtp_reply_line_limit)
        log_email(8, "SMTP: Received %s[...]", data.left(smtp_reply_line_limit));
    else
        log_email(8, "SMTP: Received %s", data);
    s.receive_buffer += data;
    while (s.state < smtp_failed) {
        str prompt = reply_prompt(s.receive_buffer);
        str mechanism;
        bool offered = false;
        int code = parse_smtp_reply(s.receive_buffer, mechanism, offered, s.starttls_enabled);
        // Lines of a reply that arrives in pieces are consumed as they come:
        // what they offered counts even before the last line is in.
        if (!mechanism.empty())
            s.auth_mechanism = mechanism;
        if (offered)
            s.starttls_offered = true;
        if (code < 0) {
            log_email(5, "SMTP: Reply line from %s longer than %d bytes", s.server,
                         smtp_reply_line_limit);
            s.state = smtp_failed;
            return;
        }
        if (code == 0)
            return;
        on_reply(s, code, prompt);
    }
}
