// email/smtp_client.cpp -- the email client thread (see the header).
#include "email/smtp_client.h"

#include <unistd.h>

#include "db/column_names.h"
#include "db/schema.h"
#include "email/email_log.h"
#include "email/mail_attachments.h"
#include "email/smtp_dialogue.h"
#include "email/spool.h"
#include "net/dns_resolver.h"
#include "net/host_port.h"
#include "net/ip_adr.h"
#include "net/poll_set.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

std::atomic<int> email_sent_count{0};
std::atomic<int> email_failed_count{0};
std::atomic<bool> email_last_failed{false};

// Sleeps seconds, waking early when *stop is set.
static void pause_seconds(int seconds, const std::atomic<bool>* stop)
{
    for (int i = 0; i < seconds * 10 && !stop->load(); i++)
        usleep(100000);
}

// Server, credentials and sender of the message: the domain's row unless the
// global settings are to be used, the settings where the domain names no
// server. Empty when there is no server anywhere.
static str choose_server(smtp_session& s, bool global, bool& tls_first)
{
    email_message& m = s.message;
    tls_first = get_setting(setting_smtp_starttls) == "tls";
    str server;
    if (m.domain != 0 && !global) {
        ctrl_run_mutex.lock();
        server = domains.get(m.domain, column::email_smtp).trim(str::lws);
        m.smtp_user = domains.get(m.domain, column::email_user);
        m.smtp_pass = domains.get(m.domain, column::email_pass);
        m.from = domains.get(m.domain, column::email_from);
        if (domains.get(m.domain, column::email_starttls) == "tls")
            tls_first = true;
        ctrl_run_mutex.unlock();
    }
    if (server.empty())
        server = get_setting(setting_email_smtp).trim(str::lws);
    if (global) {
        m.smtp_user = get_setting(setting_email_user);
        m.smtp_pass = get_setting(setting_email_pass);
        m.from = get_setting(setting_email_from);
    } else if (m.domain == 0 && m.smtp_pass.empty() && !m.smtp_user.empty() &&
               m.smtp_user == get_setting(setting_email_user)) {
        // Spool files hold no password: the global account's is taken now.
        m.smtp_pass = get_setting(setting_email_pass);
    }
    return server;
}

bool server_destination(const str& server, bool tls_first, ip_adr& out)
{
    int port = get_port_part(server).to_int();
    if (port == 0)
        port = tls_first ? 465 : 25;
    str address = string_to_ip(resolve_host_blocking(get_host_part(server)));
    bool zero = true;
    for (int i = 0; i < address.length(); i++)
        zero = zero && address.at(i) == 0;
    if (zero) {
        log_email(3, "SMTP: Cannot resolve %s", server);
        return false;
    }
    out = ip_adr(address, port);
    return true;
}

// Bytes that came from the server: through TLS when it is on.
static void on_received(smtp_session& s, const str& data)
{
    if (!s.tls_active) {
        on_smtp_data(s, data);
        return;
    }
    str plaintext;
    bool ok = smtp_tls_receive(s.tls, data, plaintext);
    if (!plaintext.empty())
        on_smtp_data(s, plaintext);
    str output = smtp_tls_send(s.tls, str());
    if (!output.empty())
        s.connection.send(output);
    // A server that closes after QUIT without its 221 has still taken the
    // message, as on a clear connection.
    if (!ok && s.state == smtp_quit_sent)
        s.state = smtp_delivered;
    if (!ok && s.state < smtp_failed) {
        log_email(5, "SMTP: TLS with %s failed", s.server);
        s.state = smtp_retry;
    }
}

// The dialogue with the server at destination until it ends: 12, 13 or 14.
static int run_dialogue(smtp_session& s, const ip_adr& destination, bool tls_first)
{
    log_email(8, "SMTP: Connect to %s", ip_port_to_string(destination));
    s.connection.connect(destination, true);
    s.state = smtp_connecting;
    s.receive_buffer = str();
    if (s.connection.descriptor() < 0) {
        log_email(5, "SMTP: Connection refused on %s", ip_port_to_string(destination));
        return smtp_retry;
    }
    if (tls_first) {
        s.tls_active = true;
        s.connection.send(smtp_tls_start(s.tls, get_host_part(s.server), ip_to_string(destination.adr, false),
                                          str::format("SMTP %s", s.server)));
    }
    while (s.state < smtp_failed) {
        int fd = s.connection.descriptor();
        poll_set ready;
        ready.add(fd, s.connection.has_pending_output());
        int count = ready.wait_ms(120000);
        if (count < 0) {
            log_email(5, "SMTP: Socket error");
            s.state = smtp_retry;
        } else if (count == 0) {
            log_email(5, "SMTP: Timeout");
            s.state = smtp_retry;
        } else if (ready.readable(fd)) {
            str data = s.connection.receive();
            if (data.empty()) {
                if (s.tls_active && !smtp_tls_established(s.tls))
                    log_email(5, "SMTP: TLS with %s failed", s.server);
                log_email(5, "SMTP: Connection refused on %s", ip_port_to_string(s.connection.get_peer()));
                s.state = s.state == smtp_quit_sent ? smtp_delivered : smtp_retry;
            } else {
                on_received(s, data);
            }
        } else if (ready.writable(fd)) {
            s.connection.send(str());
        } else {
            log_email(5, "SMTP: Connection closed");
            s.state = smtp_retry;
        }
    }
    return s.state;
}

void delete_mailed_voicemail(int message_id)
{
    if (message_id == 0)
        return;
    ctrl_run_mutex.lock();
    str file = messages.get(message_id, column::filename);
    messages.delete_row(message_id);
    check_message_references(file, false);
    ctrl_run_mutex.unlock();
}

// One message file, email_spool_mutex held on entry and on return. False when
// there is no server: the pass ends and the file stays as it is.
static bool deliver_file(const str& path, const std::atomic<bool>* stop)
{
    bool global = get_setting(setting_email_global) == "true";
    smtp_session s;
    s.message = read_email_message(read_file(path, false));
    email_spool_mutex.unlock();
    int voicemail_id = 0;
    attach_mailed_audio(s.message, voicemail_id);
    bool tls_first = false;
    s.server = choose_server(s, global, tls_first);
    if (s.server.empty()) {
        log_email(5, "SMTP: No email server specified");
        email_spool_mutex.lock();
        return false;
    }
    s.starttls_enabled = get_setting(setting_smtp_starttls) == "true";
    s.retry_count = spool_retry_count(path);
    ip_adr destination;
    int outcome = server_destination(s.server, tls_first, destination) ? run_dialogue(s, destination, tls_first)
                                                                         : (int)smtp_retry;
    s.connection = TCP();
    email_spool_mutex.lock();
    if (outcome == smtp_delivered) {
        email_sent_count++;
        email_last_failed = false;
        remove_file(path, false);
    } else {
        email_failed_count++;
        email_last_failed = true;
        if (outcome == smtp_failed)
            remove_file(path, false);
        else
            retry_spool_file(path);
    }
    // A message mailed to several addresses goes with the last of its mails.
    if (outcome == smtp_delivered && voicemail_id != 0 && !spool_names_voicemail(voicemail_id)) {
        email_spool_mutex.unlock();
        delete_mailed_voicemail(voicemail_id);
        email_spool_mutex.lock();
    }
    if (outcome == smtp_retry) {
        email_spool_mutex.unlock();
        pause_seconds(5, stop);
        email_spool_mutex.lock();
    }
    return true;
}

void run_email_client_until(const std::atomic<bool>* stop)
{
    // Files left from before the start go at once; then a pass after every
    // wake-up, or after 60 seconds.
    email_spool_mutex.lock();
    while (!stop->load()) {
        while (!stop->load()) {
            str path = next_spool_file();
            if (path.empty() || !deliver_file(path, stop))
                break;
        }
        email_spool_mutex.unlock();
        // Up to 60 seconds, in steps so that a stop is seen.
        for (int i = 0; i < 300 && !stop->load(); i++)
            if (email_wakeup.wait(200) == 2)
                break;
        email_spool_mutex.lock();
    }
    email_spool_mutex.unlock();
}

void run_email_client()
{
    static const std::atomic<bool> never{false};
    run_email_client_until(&never);
    for (;;)
        pause();
}
