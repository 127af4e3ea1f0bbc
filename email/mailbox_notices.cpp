// email/mailbox_notices.cpp -- voicemail and recording notices (see the
// header).
#include "accounts/display_forms.h"
#include "email/mailbox_notices.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/destination_uri.h"
#include "accounts/languages.h"
#include "calls/hoot_script_hooks.h"
#include "calls/sns_bus.h"
#include "codecs/wav_file.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/wipers.h"
#include "email/email_senders.h"
#include "email/notice_pages.h"
#include "email/system_event_email.h"
#include "net/http_client.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/mime_parts.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"
#include "calls/caller_script_hooks.h"
#include "starcodes/caller_script.h"
#include "runtime/lock_check.h"

str voicemail_attachment_name(const str& file_name)
{
    // Fields count from 0, so "box/a.wav" gives "a.wav". A plain "a.wav" has no second field and
    // is used whole, while "x/box/a.wav" would give "box".
    str name = file_name.field(1, '/');
    return name.empty() ? file_name : name;
}

static email_template_vars voicemail_vars(int message_id, int owner, const str& style, const str& option)
{
    int domain_id = get_account_domain(owner);
    str from = messages.get(message_id, column::from);
    email_template_vars vars;
    vars["from"] = format_party_display(from, domain_id, str());
    vars["to"] = get_account_display_name(owner);
    vars["duration"] = messages.get(message_id, column::duration);
    vars["vmail_style"] = style;
    vars["vmail_option"] = option;
    // Just the user part of the caller's address, whereas "from" is the form meant for display.
    vars["dest"] = name_addr(from).uri().user();
    const char* const codes[] = {"code_return", "code_dndd", "code_dnde", "code_vmd", "code_vme", "code_clrvm"};
    // The page lists a star code only when the domain has one: each code set
    // gets "has_<code>" true, and "has_codes" when there is any.
    for (const char* code : codes) {
        // Stored even when empty, so each code exists as a variable. A code of blanks alone counts
        // as not set. The extra flags are needed because a template block can only compare a
        // variable with a fixed value, not ask whether it is non-empty.
        vars[code] = domains.get(domain_id, code);
        if (!vars[code].trim(str::lws).empty()) {
            vars[str("has_") + code] = str::t;
            vars["has_codes"] = str::t;
        }
    }
    // The account for which click-to-dial markers in the page build their links.
    vars["user"] = str(owner, 0);
    vars["lang"] = get_account_web_language(owner);
    return vars;
}

// The multipart body: the page, then an audio part that only names the row;
// the email client puts the file's audio in when it delivers the mail.
static str attached_voicemail_body(int message_id, const str& html, bool delete_after, str& out_content_type)
{
    str name = voicemail_attachment_name(messages.get(message_id, column::filename));
    str boundary = make_mime_boundary();
    // The content type and the body must carry the same boundary, because attach_mailed_audio
    // later splits the body by the one it reads from this header.
    out_content_type = str::format("multipart/mixed;boundary=\"%s\"", boundary);
    str body = "This is a multi-part message in MIME format.\r\n\r\n";
    append_mime_boundary(body, boundary);
    append_mime_header(body, "Content-Transfer-Encoding", "base64");
    append_mime_part(body, c_text_html_utf8, html, true);
    append_mime_boundary(body, boundary);
    // Describes the audio that will replace the part's text, not the text written now: at delivery
    // the head is kept as it stands and only the content after it is exchanged.
    append_mime_header(body, "Content-Transfer-Encoding", "base64");
    append_mime_header(body, "Content-Disposition", str::format("attachment;filename=\"%s\"", name));
    // For row 42 with option "delete" the content is "42 true". The delivery code takes the first
    // word as the row number and attaches audio only if it equals the row the mail is marked with.
    // It finds the part by its audio/wav type, so that type must stay.
    append_mime_part(body, str::format("audio/wav;name=\"%s\"", name),
                     str::format("%d %s", message_id, delete_after ? "true" : "false"), false);
    append_mime_end(body, boundary);
    return body;
}

void send_voicemail_email(int message_id)
{
    expect_ctrl_run_mutex();
    // Row 0 stands for no message, and a row deleted in the meantime is ignored.
    if (message_id == 0 || !messages.has_row(message_id))
        return;
    int owner = messages.get(message_id, column::user).to_int();
    str style = get_extension_field(owner, column::email_vmail);
    str option = get_extension_field(owner, column::vmail_option);
    bool attach = style == "attach";
    // Returns before the option is looked at, so a mailbox without voicemail email never loses a
    // message or has it marked read through "delete" or "read".
    if (!attach && style != "plain")
        return;
    email_template_vars vars = voicemail_vars(message_id, owner, style, option);
    str page = expand_notice_page("email_voicemail.htm", get_account_domain(owner), vars);
    // The subject has to be taken from the readable page, before the next line encodes it.
    str subject = notice_subject(page);
    str html = encoded_notice_page(page);
    if (attach) {
        str content_type;
        str body = attached_voicemail_body(message_id, html, option == "delete", content_type);
        // Handing over message_id lets the mail be marked with its row, without which the delivery
        // would leave the audio part as plain text.
        send_user_voicemail_email(owner, message_id, subject, content_type, body);
    } else {
        send_user_email(owner, subject, c_text_html_utf8, "base64", html);
    }
    if (option == "delete") {
        if (attach) {
            // The row has to outlive the queued mail, since the audio file is looked up through it
            // at delivery. The type "email" is what makes attach_mailed_audio report the row back
            // as one whose audio went out. The caller holds ctrl_run_mutex, which the delivery
            // needs to read the type.
            messages.set(message_id, column::type, "email", true, false);
        } else {
            // Read first, because the name is gone with the row. From here on the caller must not
            // assume that the row exists.
            str file = messages.get(message_id, column::filename);
            messages.delete_row(message_id);
            check_message_references(file, true);
        }
    } else if (option == "read") {
        messages.set(message_id, column::new_, "false", true, false);
    }
}

// Whole seconds from the row's start to now.
static void set_recorded_duration(int row, bool write)
{
    walltime start;
    start.from_text(messages.get(row, column::start));
    walltime now = walltime_now();
    // A start of 0 or one that is not before now counts as 0 seconds, so a clock set back cannot
    // produce a huge unsigned difference.
    uint64_t seconds = start.ms != 0 && start.ms < now.ms ? walltime::seconds_since(now, start) : 0;
    messages.set(row, column::duration, str((int)seconds, 0), write, false);
}

void send_recording_email(const str& file_name)
{
    expect_ctrl_run_mutex();
    // The file is looked for in up to three places: as a message, as the comment of a message, and
    // as a call recording in wipers. A message match ends the function; a comment match still goes
    // on to the wipers check.
    int row = file_name.empty() ? 0 : messages.find_row(column::filename, file_name);
    if (row != 0) {
        str type = messages.get(row, column::type);
        if (type == "page") {
            // A page is played out instead of being kept as new, so it gets no duration, no email
            // and no MailboxFile notice.
            messages.set(row, column::new_, "false", true, false);
            page_recorded_message(messages.get(row, column::user).to_int());
            return;
        }
        if (type == "rec") {
            messages.set(row, column::new_, "false", false, false);
            // Must come before the email, whose page shows the duration read from the row.
            set_recorded_duration(row, true);
            if (get_setting(setting_send_recording) == "true")
                send_voicemail_email(row);
        } else if (type == "msg") {
            set_recorded_duration(row, true);
        }
        // The email may have taken the row (option "delete" with "plain").
        str call_id = messages.has_row(row) ? messages.get(row, column::callid) : str();
        // When the email has deleted the row, the notice still goes out, with an empty Call-ID.
        notify_mailbox_file(call_id, file_name, "mailbox");
        return;
    }
    // The empty-name guard matters here: joined comments are cleared to an empty text below, so an
    // empty file name could match such a row.
    int host = file_name.empty() ? 0 : messages.find_row(column::comment, file_name);
    if (host != 0) {
        str target = messages.get(host, column::filename);
        // A comment that cannot join its message (another codec) stays in
        // its own file, named by the row, rather than being lost.
        if (append_wav_file(target, target, file_name)) {
            // Only after a successful append, when the audio is already part of the message file.
            // Clearing the column then stops the row from naming a file that no longer exists.
            remove_file(file_name, false);
            messages.set(host, column::comment, str(), true, false);
        }
    }
    int wiper = file_name.empty() ? 0 : wipers.find_row(column::name, file_name);
    if (wiper != 0 && wipers.get(wiper, column::context) == "record") {
        // The info column holds the Call-ID for "record" rows and has to be read before the row is
        // deleted.
        str call_id = wipers.get(wiper, column::info);
        // With the row gone, a second report of the same file does not find it and announce it
        // again.
        wipers.delete_row(wiper);
        notify_mailbox_file(call_id, file_name, "record");
        send_system_event_email(setting_email_new_recording, "Recording available",
                                str::format("The call with the Call-ID %s has been recorded. The file was "
                                            "written to %s.\r\n",
                                            call_id, file_name),
                                str());
    }
}

str mailbox_file_element(const str& call_id, const str& file_name, const str& purpose)
{
    return str::format("<sns:MailboxFile><CallID>%s</CallID><File>%s</File><Purpose>%s</Purpose></sns:MailboxFile>",
                       xml_escape(call_id), xml_escape(file_name), xml_escape(purpose));
}

// The server's answer is not looked at.
static void web_callback(const str&, const str&, const str&, int, const str&, const str&)
{
    ctrl_run_mutex.set_owner("web_callback");
}

void notify_mailbox_file(const str& call_id, const str& file_name, const str& purpose)
{
    expect_ctrl_run_mutex();
    str url = get_setting(setting_soap_mailbox_file);
    // An empty setting switches the notice off, so callers need not check it themselves.
    if (url.empty())
        return;
    str body = soap_envelope(mailbox_file_element(call_id, file_name, purpose));
    str scheme, host, path;
    parse_http_url(url, scheme, host, path);
    if (log_enabled(9, 9))
        log_message(9, 9, str::format("SOAP: File written %s", url), body);
    // The outcome goes to web_callback, which ignores it, so a POST that fails is not repeated
    // from here.
    http_client_request(str(), scheme, host, path, "POST", body, "SOAPAction: MailboxFile\r\nContent-Type: text/xml\r\n",
                        web_callback);
}

void start_cell_mwi_call(int account_id)
{
    expect_ctrl_run_mutex();
    if (get_extension_field(account_id, column::cell_mwi) != "true")
        return;
    int domain_id = get_account_domain(account_id);
    // The calls carry the account's own address as their caller.
    str from = get_account_name_addr(account_id, str());
    int timeout_seconds = get_setting(setting_cellphone_timeout).to_int();
    // The limit is the largest int, so in practice every phone of the account is called, each with
    // a call of its own.
    for (int row : cells.select_rows(column::user, str(account_id, 0), 0x7fffffff, 0, false)) {
        // The address to dial is built from the stored number by the domain's rules, while
        // start_mwi below receives the number as stored.
        name_addr to(sip_uri(make_destination_uri(cells.get(row, column::number), domain_id)));
        int call = create_caller_call(account_id, from, to.print());
        caller(call, 0).start_mwi(cells.get(row, column::number), timeout_seconds);
    }
}

int last_cdr_of_user(int account_id)
{
    // At most one row, taken from the newest end; 0 tells the caller that the account has no call
    // record.
    std::vector<int> rows = cdre.select_rows(column::u, str(account_id, 0), 1, 0, true);
    return rows.empty() ? 0 : rows[0];
}

mailbox_notice_hooks mailbox_notice_entries()
{
    // Zeroed first, so an entry that is not filled in below is null rather than a random pointer.
    mailbox_notice_hooks entries = {};
    entries.voicemail_email = send_voicemail_email;
    entries.recording_written = send_recording_email;
    entries.cell_mwi_call = start_cell_mwi_call;
    entries.last_cdr_of_user = last_cdr_of_user;
    return entries;
}
