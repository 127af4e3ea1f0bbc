// email/system_event_email.cpp -- plain mail and system event notices (see
// the header).
#include "email/system_event_email.h"

#include "email/email_log.h"
#include "email/email_senders.h"
#include "email/spool.h"
#include "runtime/encoding.h"
#include "runtime/mime_parts.h"
#include "runtime/text_layout.h"
#include "runtime/text_tools.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// Builds plain and two-part mails and hands them to the spool, one message per recipient. Event
// notices pass their switch, then the choice between wrapped text and multipart, and every path
// ends in this function, which reads the sender settings at each call and queues with domain 0.
// Nothing is returned, so callers do not learn whether a message was queued.
void send_text_email(const str& recipients, const str& subject, const str& body, const str& content_type,
                     const str& transfer_encoding)
{
    str from = normalize_email_address(get_setting(setting_email_from));
    if (from.empty()) {
        log_email(8, "No from address for sending text email");
        return;
    }
    str user = get_setting(setting_email_user);
    str password = get_setting(setting_email_pass);
    str system_name = get_setting(setting_sys_name);
    str full_subject = system_name.empty() ? subject : str::format("%s: %s", system_name, subject);
    // The spool takes exactly one address per message, so the list is split here and each
    // recipient gets a separate file, with its own retries.
    for (const str& piece : split_to_list(recipients, ';')) {
        str name, address;
        if (!split_email_address(piece, name, address))
            continue;
        queue_email(0, from, format_email_address(name, address), user, password, full_subject, content_type,
                    transfer_encoding, body);
    }
}

void send_multipart_email(const str& recipients, const str& subject, const str& first, const str& first_type,
                          const str& second, const str& second_type)
{
    // Made first because the same string must separate the parts in the body and appear in the
    // Content-Type, or the reader could not find the parts.
    str boundary = make_mime_boundary();
    str body = "This is a multi-part message in MIME format.\r\n\r\n";
    const str* texts[2] = {&first, &second};
    const str* types[2] = {&first_type, &second_type};
    for (int i = 0; i < 2; i++) {
        append_mime_boundary(body, boundary);
        append_mime_header(body, "Content-Transfer-Encoding", "base64");
        append_mime_part(body, *types[i], base64_encode(*texts[i], 18), true);
    }
    append_mime_end(body, boundary);
    // The transfer encoding stays empty because each part names its own base64 encoding inside the
    // body.
    send_text_email(recipients, subject, body, str::format("multipart/mixed;boundary=\"%s\"", boundary), str());
}

void send_text_with_attachment(const str& recipients, const str& subject, const str& text, const str& attachment)
{
    if (attachment.empty())
        send_text_email(recipients, subject, wrap_paragraphs(text, 72), "text/plain", str());
    else
        send_multipart_email(recipients, subject, text, "text/plain", attachment, "text/plain");
}

void send_system_event_email(int switch_setting, const str& subject, const str& text, const str& attachment)
{
    // An empty or unknown value still sends the notice.
    if (get_setting(switch_setting) == "false")
        return;
    send_text_with_attachment(get_setting(setting_email_list_performance), subject, text, attachment);
}
