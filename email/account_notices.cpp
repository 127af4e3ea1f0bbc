// email/account_notices.cpp -- the account and domain notices (see the
// header).
#include "accounts/display_forms.h"
#include "email/account_notices.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/date_texts.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/email_log.h"
#include "email/email_senders.h"
#include "email/email_template.h"
#include "email/notice_pages.h"
#include "email/system_event_email.h"
#include "ivr/extension_helpers.h"
#include "registrar/registration_lookups.h"
#include "rooms/mailbox_messages.h"
#include "runtime/encoding.h"
#include "runtime/html_escape.h"
#include "runtime/mime_parts.h"
#include "runtime/protocol_words.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "starcodes/click_to_dial_link.h"
#include "runtime/lock_check.h"

namespace {

// The built-in default of a branding setting, not its current value.
str default_text(int id)
{
    return setting_catalogue_entry(id).default_value;
}

bool has_address(int account_id)
{
    return !get_extension_field(account_id, column::email_address).empty();
}

bool wanted(int account_id, const char* switch_column)
{
    // Only the exact text "false" switches a notice off, so an account that never set the column
    // still gets it.
    return has_address(account_id) && get_extension_field(account_id, switch_column) != "false";
}

bool send_page_to_user(int account_id, const str& template_name, email_template_vars& vars)
{
    // The page must be expanded first, because the subject is taken from the finished page. The
    // variables go in by reference and the expansion may add to them.
    str page = expand_notice_page(template_name, get_account_domain(account_id), vars);
    return send_user_email(account_id, notice_subject(page), c_text_html_utf8, "base64", encoded_notice_page(page));
}

// The variables every account notice names: the extension, its display
// name, the help link and the account's web language.
email_template_vars account_vars(int account_id)
{
    // Returned by value, so each notice can add its own entries without affecting another.
    email_template_vars vars;
    vars["extension"] = get_account_name(account_id);
    vars["name"] = get_account_display_name(account_id);
    vars["help"] = default_text(setting_app_help);
    vars["lang"] = get_account_web_language(account_id);
    return vars;
}

}   // namespace

void send_welcome_email(int account_id)
{
    expect_ctrl_run_mutex();
    // The welcome mail has no on/off switch; an address is all it needs.
    if (!has_address(account_id))
        return;
    int domain_id = get_account_domain(account_id);
    str link = default_text(setting_app_link);
    email_template_vars vars = account_vars(account_id);
    vars["domain"] = domains.get(domain_id, column::name);
    vars["password"] = get_extension_field(account_id, column::web_pass);
    vars["link"] = get_pbx_base_url();
    // The two document links start from the built-in link setting, whereas "link" above is this
    // system's own base URL.
    vars["getting_start_link"] = str::format("%s/docs/getting_started.pdf", link);
    vars["pbx_uguide_link"] = str::format("%s/docs/user_guide.pdf", link);
    send_page_to_user(account_id, "email_welcome.htm", vars);
}

bool send_extension_blacklist_email(int account_id, const str& number)
{
    expect_ctrl_run_mutex();
    if (!wanted(account_id, column::email_black_call))
        return false;
    email_template_vars vars = account_vars(account_id);
    // Copied out for the log line, before the map is handed on to be expanded.
    str extension = vars["extension"];
    vars["num"] = number;
    send_page_to_user(account_id, "email_black_call.htm", vars);
    log_email(8, "Sent call dropped due to blacklisted number email for extension %s", extension);
    // True means the notice was due and handed to the sender; it does not report delivery.
    return true;
}

bool send_domain_blacklist_email(const str& number, int domain_id)
{
    expect_ctrl_run_mutex();
    str addresses = domains.get(domain_id, column::email_cdr);
    // The domain needs both a recipient list and a switch that is not "false"; an empty switch
    // counts as on.
    if (addresses.empty() || domains.get(domain_id, column::email_dom_black_call) == "false")
        return false;
    email_template_vars vars;
    str display = domains.get(domain_id, column::display);
    vars["help"] = default_text(setting_app_help);
    vars["num"] = number;
    vars["domain"] = display;
    // Page, subject and body are built once and shared by all recipients, since nothing in them
    // depends on the address.
    str page = expand_notice_page("email_dom_black_call.htm", domain_id, vars);
    str subject = notice_subject(page);
    str body = encoded_notice_page(page);
    // Recipients are separated by semicolons and each gets a separate mail. Empty pieces are
    // dropped, so "x; ;y" sends two.
    for (const str& piece : split_to_list(addresses, ';')) {
        str address = piece.trim(str::lws);
        if (!address.empty())
            send_domain_email(domain_id, address, subject, c_text_html_utf8, "base64", body);
    }
    log_email(8, "Sent call dropped due to blacklisted number email for domain %s", display);
    return true;
}

bool send_mailbox_full_email(int account_id, int message_count)
{
    expect_ctrl_run_mutex();
    // Checked before any text is built, so false means nothing was sent.
    if (!wanted(account_id, column::email_mb_full))
        return false;
    email_template_vars vars = account_vars(account_id);
    str extension = vars["extension"];
    vars["num"] = str(message_count, 0);
    send_page_to_user(account_id, "email_mb_full.htm", vars);
    log_email(8, "Sent mailbox full email for extension %s", extension);
    return true;
}

void send_missed_call_email(int account_id, int call_object)
{
    expect_ctrl_run_mutex();
    if (!wanted(account_id, column::email_missed))
        return;
    int domain_id = get_account_domain(account_id);
    str from = cobjs.get(call_object, column::from);
    str start = cobjs.get(call_object, column::ss);
    email_template_vars vars;
    vars["from"] = format_party_display(from, domain_id, str());
    vars["to"] = format_party_display(cobjs.get(call_object, column::to), domain_id, str());
    vars["user"] = str(account_id, 0);
    // The bare user part of the caller's URI, without display name or host, next to the formatted
    // "from" meant for reading.
    vars["dest"] = name_addr(from).uri().user();
    vars["lang"] = get_account_web_language(account_id);
    // A call object without a segment start leaves "start" unset.
    if (!start.empty()) {
        walltime t;
        t.from_text(start);
        // Milliseconds are cut to whole seconds: 1700000000250 becomes 1700000000. The time is
        // then shown in the account's own time zone.
        str local = format_local_date_time((uint32_t)(t.ms / 1000), get_account_timezone(account_id));
        vars["start"] = local.left(local.length() - 1).trim(str::lws);
    }
    str page = expand_notice_page("email_missed.htm", domain_id, vars);
    str subject = notice_subject(page);
    // Nothing above sets "images"; the expansion does, so it can be read only after the page is
    // built. It holds the names of the pictures the page uses, separated by blanks.
    str images = vars["images"].trim(str::lws);
    // A page without pictures goes out as a single HTML body, with no multipart wrapping.
    if (images.empty()) {
        send_user_email(account_id, subject, c_text_html_utf8, "base64", encoded_notice_page(page));
        return;
    }
    str boundary = make_mime_boundary();
    str body = "This is a multi-part message in MIME format.\r\n";
    append_mime_boundary(body, boundary);
    append_mime_header(body, "Content-Transfer-Encoding", "base64");
    // The HTML page is the first part and the pictures follow it, as multipart/related expects its
    // root part first by default.
    append_mime_part(body, c_text_html_utf8, encoded_notice_page(page), true);
    while (!images.empty()) {
        // Takes one name per round: "a.png b.png" yields "a.png" and leaves "b.png", and the last
        // name leaves an empty text that ends the loop. Trimming the rest keeps several blanks in
        // a row from producing an empty name.
        int blank = images.find(" ");
        str name = blank < 0 ? images : images.left(blank);
        images = blank < 0 ? str() : images.substr(blank).trim(str::lws);
        append_mime_boundary(body, boundary);
        append_mime_header(body, "Content-Transfer-Encoding", "base64");
        // The Content-Id is the picture's own name in angle brackets, which is what a cid
        // reference in the page has to match.
        append_mime_header(body, "Content-Id", str::format("<%s>", name));
        append_mime_part(body, "image/png", base64_encode(web_pages::get_text(name), 18), true);
    }
    append_mime_end(body, boundary);
    // The transfer encoding is left empty here because each part declares its own. The boundary in
    // this header must be the one used in the body.
    send_user_email(account_id, subject, str::format("multipart/related;boundary=\"%s\"", boundary), str(), body);
}

// One row per current binding without an event: contact, address and user
// agent escaped, and the seconds left ("" for a binding without expiry).
static str registration_rows(int account_id)
{
    str rows;
    // Read once, so that all rows are measured against the same moment.
    rtimestamp now = rtimestamp::now();
    for (int row : find_subscriptions(account_id, str())) {
        str date = registrations.get(row, column::date);
        str left;
        if (!date.empty()) {
            int64_t ns = (int64_t)u64_from_hex(date) - now.ns;
            // The expiry is hexadecimal nanoseconds. Integer division cuts toward zero, so half a
            // second is added away from zero first to round to the nearest second: 1.5 s gives 2,
            // 0.4 s gives 0.
            int64_t seconds = (ns >= 0 ? ns + 500000000 : ns - 500000000) / 1000000000;
            // Bindings that have expired or round to zero seconds are left out; 0.5 s rounds to 1
            // and is still listed.
            if (seconds < 1)
                continue;
            left = str((int)seconds, 0);
        }
        if (!registrations.get(row, column::event).empty())
            continue;
        // Contact, address and user agent are outside text placed in HTML, so they are escaped to
        // keep characters such as "<" from breaking the table.
        rows += str::format("<tr><td>%s (%s)</td><td>%s</td><td>%s</td></tr>\r\n",
                            html_escape(registrations.get(row, column::contact)), html_escape(registrations.get(row, column::adr)),
                            html_escape(registrations.get(row, column::user_agent)), left);
    }
    return rows;
}

void send_extension_status_email(int account_id)
{
    expect_ctrl_run_mutex();
    if (!wanted(account_id, column::email_status))
        return;
    user_message_counts counts;
    count_user_messages(account_id, counts);
    email_template_vars vars;
    vars["name"] = get_account_name(account_id);
    // Each column name doubles as the template variable's name, so a setting added here appears in
    // the page under the same name.
    for (const char* column : {"dnd", "cfr", "cfa", "cfd", "cfb", "cfn", "call_redial", "call_return"})
        vars[column] = get_extension_field(account_id, column);
    // Left empty for an extension without a mailbox, so the page can tell that from a timeout of
    // 0.
    vars["mb_timeout"] = extension_has_mailbox(account_id) ? str(get_extension_mb_timeout(account_id), 0) : str();
    vars["cfn_timeout"] = str(get_extension_cfn_timeout(account_id), 0);
    vars["registrations"] = str((int)find_subscriptions(account_id, str()).size(), 0);
    // New before old: 2 new and 5 old messages give "2/5".
    vars["messages"] = str::format("%d/%d", counts.new_count, counts.old_count);
    vars["user"] = str(account_id, 0);
    vars["lang"] = get_account_web_language(account_id);
    // Ready-made HTML rows, already escaped, and empty when no binding qualifies.
    vars["regtable"] = registration_rows(account_id);
    send_page_to_user(account_id, "email_extstatus.htm", vars);
}

email_notice_hooks email_notice_entries()
{
    // The table starts with all entries null, so a hook added to the struct stays null until it is
    // assigned here.
    email_notice_hooks entries = {};
    entries.system_event = send_system_event_email;
    entries.extension_status = send_extension_status_email;
    entries.missed_call = send_missed_call_email;
    entries.extension_blacklist = send_extension_blacklist_email;
    entries.domain_blacklist = send_domain_blacklist_email;
    entries.mailbox_full = send_mailbox_full_email;
    entries.welcome = send_welcome_email;
    entries.text = send_text_email;
    return entries;
}

email_page_hooks email_page_entries()
{
    email_page_hooks entries = {};
    // The function is local to this source file, so other code reaches it only through this
    // pointer. It checks neither the address nor a notice switch itself; the notices above do that
    // before calling it.
    entries.send_user_page = send_page_to_user;
    return entries;
}
