// email/email_senders.cpp -- addresses and the two senders (see the header).
#include "email/email_senders.h"

#include "accounts/account_fields.h"
#include "accounts/email_sender_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/email_log.h"
#include "email/system_event_email.h"
#include "email/spool.h"
#include "runtime/lock_check.h"
#include "runtime/text_tools.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

bool split_email_address(const str& text, str& out_name, str& out_address)
{
    out_name = str();
    out_address = str();
    str t = text.trim(str::lws);
    if (t.empty())
        return false;
    int n = t.length();
    if (t.at(0) == '"') {
        str name;
        for (int i = 1; i < n; i++) {
            int c = t.at(i);
            if (c == '\\' && i + 1 < n) {
                name += (char)t.at(++i);
            } else if (c == '"') {
                str inner_name;
                if (!split_email_address(t.substr(i + 1), inner_name, out_address))
                    return false;
                out_name = name;
                return true;
            } else {
                name += (char)c;
            }
        }
        return false;
    }
    int last = t.at(n - 1);
    if (last == '>' || last == ']') {
        int open = t.find(last == '>' ? "<" : "[");
        if (open >= 0) {
            str inner_name;
            bool ok = split_email_address(t.substr(open + 1, n - open - 2), inner_name, out_address);
            out_name = t.left(open).trim(str::lws);
            return ok;
        }
    }
    out_address = t;
    return true;
}

str format_email_address(const str& name, const str& address)
{
    return str::format("%s<%s>", name, address);
}

str normalize_email_address(const str& text)
{
    str name, address;
    if (!split_email_address(text, name, address))
        return str();
    return format_email_address(name, address);
}

bool contains_at_sign(const str& text)
{
    return text.find("@") >= 1;
}

// Sender and SMTP credentials of the domain, or the global ones. False
// (logged) when there is no valid sender.
static bool domain_sender(int domain_id, str& from, str& user, str& password)
{
    bool global = get_setting(setting_email_global) == "true";
    from =
        normalize_email_address(global ? get_setting(setting_email_from) : domains.get(domain_id, column::email_from));
    if (from.empty()) {
        log_email(6, "No valid source address for sending email to user");
        return false;
    }
    user = global ? get_setting(setting_email_user) : domains.get(domain_id, column::email_user);
    password = global ? get_setting(setting_email_pass) : domains.get(domain_id, column::email_pass);
    return true;
}

bool send_domain_email(int domain_id, const str& to, const str& subject, const str& content_type,
                       const str& transfer_encoding, const str& body)
{
    expect_ctrl_run_mutex();
    str from, user, password;
    if (!domain_sender(domain_id, from, user, password))
        return false;
    str recipient = normalize_email_address(to);
    if (recipient.empty()) {
        log_email(8, "No valid destination address for sending email to user");
        return false;
    }
    return queue_email(domain_id, from, recipient, user, password, subject, content_type, transfer_encoding, body);
}

// One copy of the record per address of the account's `email_address`.
static bool send_to_account(int account_id, email_message message)
{
    expect_ctrl_run_mutex();
    int domain_id = account_id == 0 ? 0 : get_account_domain(account_id);
    if (domain_id == 0) {
        log_email(5, "Cannot send Email to user %d", account_id);
        return false;
    }
    str password;
    if (!domain_sender(domain_id, message.from, message.smtp_user, password))
        return false;
    std::list<str> pieces = split_to_list(get_extension_field(account_id, column::email_address), ';');
    if (pieces.empty()) {
        log_email(8, "No valid destination address for sending email to user");
        return false;
    }
    message.domain = domain_id;
    bool result = true;
    for (const str& piece : pieces) {
        str name, address;
        if (!split_email_address(normalize_email_address(piece), name, address))
            continue;
        message.to = format_email_address(name, address);
        if (!queue_email_message(message))
            result = false;
    }
    return result;
}

static email_message message_of(const str& subject, const str& content_type, const str& transfer_encoding,
                                const str& body)
{
    email_message message;
    message.subject = subject;
    message.content_type = content_type;
    message.transfer_encoding = transfer_encoding;
    message.body = body;
    return message;
}

bool send_user_email(int account_id, const str& subject, const str& content_type, const str& transfer_encoding,
                     const str& body)
{
    return send_to_account(account_id, message_of(subject, content_type, transfer_encoding, body));
}

bool send_user_voicemail_email(int account_id, int message_id, const str& subject, const str& content_type,
                               const str& body)
{
    email_message message = message_of(subject, content_type, str(), body);
    message.voicemail = message_id;
    message.mailbox = account_id;
    return send_to_account(account_id, message);
}

email_sender_hooks email_sender_entries()
{
    return email_sender_hooks{send_domain_email, send_user_email, send_text_email};
}
