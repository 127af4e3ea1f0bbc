// accounts/email_sender_hooks.cpp -- the entries of the email sender table
// (see the header).
#include "accounts/email_sender_hooks.h"

#include "runtime/log.h"

// Forwards outgoing mail to senders held in a table of function pointers that starts out null.
// Each function checks only the entry it needs, then passes its arguments on unchanged. A null
// entry means a log line, and a result of false where there is one.
email_sender_hooks email_senders = {nullptr, nullptr, nullptr};

// The constant false lets a caller log and give its failure result in one statement.
static bool sender_not_available()
{
    if (log_enabled(4, 5))
        log_message(4, 5, "Email is not available", str::null);
    return false;
}

bool email_from_domain(int domain_id, const str& to, const str& subject, const str& content_type,
                       const str& transfer_encoding, const str& body)
{
    if (!email_senders.send_domain_email)
        return sender_not_available();
    return email_senders.send_domain_email(domain_id, to, subject, content_type, transfer_encoding, body);
}

bool email_to_user(int account_id, const str& subject, const str& content_type, const str& transfer_encoding,
                   const str& body)
{
    if (!email_senders.send_user_email)
        return sender_not_available();
    return email_senders.send_user_email(account_id, subject, content_type, transfer_encoding, body);
}

void email_text_to_list(const str& recipients, const str& subject, const str& body, const str& content_type,
                        const str& transfer_encoding)
{
    // The cast drops the bool, so this void function can use the same helper; its caller gets no
    // sign that the mail was not sent.
    if (!email_senders.send_text_email)
        return (void)sender_not_available();
    email_senders.send_text_email(recipients, subject, body, content_type, transfer_encoding);
}
