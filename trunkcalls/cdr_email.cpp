// trunkcalls/cdr_email.cpp -- the two call-record mails (see the header).
#include "trunkcalls/cdr_email.h"

#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/email_sender_hooks.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/encoding.h"
#include "runtime/lock_check.h"
#include "runtime/mime_parts.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "trunkcalls/cdr_record.h"
#include "trunkcalls/quality_graph.h"
#include "trunkcalls/trunkcalls.h"

namespace {

// Turns a call record into a mail. One path reads a `cdre` row and mails it to the account that
// row names; the other takes a cdr_record and mails it to a recipient list. Both write their text
// as "Name: value" lines and share append_times for the times, then hand the text and the
// voice-quality report to cdr_mime_body. That returns the body together with a content type naming
// the same boundary, so the two have to be passed on as a pair. Both senders expect ctrl_run_mutex
// to be held.
const str direction_in_word = "in";
const str transfer_base64 = "base64";
const str header_transfer_encoding = "Content-Transfer-Encoding";
const str type_plain = "text/plain";
const str type_ascii = "text/plain;charset=\"us-ascii\"";
// A base64 group is four characters, so 18 groups make lines of 72, below the 76 that MIME
// permits.
const int mail_groups_per_line = 18;

// "Name: value" CR LF, the value kept on one line.
void append_line(str& text, const char* name, const str& value)
{
    text += name;
    text += ": ";
    // A CR LF left inside a value would end the line early, and the rest would read as a field of
    // its own.
    text += cdr_single_line(value);
    text += "\r\n";
}

void append_line_if_set(str& text, const char* name, const str& value)
{
    if (!value.empty())
        append_line(text, name, value);
}

void append_base64_part(str& body, const str& boundary, const str& content_type, const str& content)
{
    append_mime_boundary(body, boundary);
    append_mime_header(body, header_transfer_encoding, transfer_base64);
    append_mime_part(body, content_type, base64_encode(content, mail_groups_per_line), false);
}

str gmt_time(const str& time_text)
{
    return cdr_time_text(cdr_seconds(time_text), str());
}

// Start (local and GMT), the answer with its duration when there was one,
// and the end.
void append_times(str& text, const str& start, const str& connect, const str& end, int domain_id)
{
    // Parsed once and printed twice: in the domain's zone as LocalTime and without a zone as
    // Start.
    unsigned start_seconds = cdr_seconds(start);
    append_line(text, "LocalTime", cdr_time_text(start_seconds, get_domain_timezone(domain_id)));
    append_line(text, "Start", cdr_time_text(start_seconds, str()));
    // A call that was never answered has no connect text, so Connect and both durations are left
    // out instead of showing zero.
    if (!connect.empty()) {
        unsigned connect_seconds = cdr_seconds(connect);
        // Both counts are unsigned: connect 100 and end 160 give 60, but 90 - 100 would wrap to a
        // huge number, hence the comparison before the subtraction.
        unsigned end_seconds = cdr_seconds(end);
        // A clock set back while the call talked gives no negative time.
        unsigned talked = end_seconds > connect_seconds ? end_seconds - connect_seconds : 0;
        append_line(text, "Connect", gmt_time(connect));
        append_line(text, "DurationHHMMSS", cdr_duration_text(talked));
        append_line(text, "DurationSec", str(talked, 0));
    }
    append_line(text, "End", gmt_time(end));
}

}  // namespace

str cdr_mime_body(const str& text, const str& text_type, const str& report, bool always_report,
                  str& out_content_type)
{
    // The same boundary goes into the content type and around the parts; a reader could not split
    // the body if they differed.
    str boundary = make_mime_boundary();
    out_content_type = str::format("multipart/mixed;boundary=\"%s\"", boundary);
    // MIME readers skip the text before the first boundary; it shows only in programs that do not
    // know multipart.
    str body = "This is a multi-part message in MIME format.\r\n\r\n";
    append_base64_part(body, boundary, text_type, text);
    // With always_report an empty report still gets its part, so such a mail has two parts in
    // every case.
    if (always_report || !report.empty())
        append_base64_part(body, boundary, type_plain, report);
    append_mime_end(body, boundary);
    return body;
}

str cdr_email_text(int cdre_row)
{
    // A leg that came "in" is a call the extension placed, so the stored "in" becomes the letter O
    // and everything else becomes I.
    bool placed = cdre.get(cdre_row, column::o) == direction_in_word;
    int domain_id = cdre.get(cdre_row, column::d).to_int();
    str text;
    append_line(text, "From", cdre.get(cdre_row, column::f));
    append_line(text, "To", cdre.get(cdre_row, column::t));
    append_line(text, "Direction", placed ? str("O") : str("I"));
    append_line(text, "Type", cdre.get(cdre_row, column::y));
    append_line(text, "Domain", get_domain_name(domain_id));
    append_line(text, "Extension", get_account_name_addr(cdre.get(cdre_row, column::u).to_int(), str()));
    append_line(text, "Redirect", cdre.get(cdre_row, column::r));
    append_times(text, cdre.get(cdre_row, column::s), cdre.get(cdre_row, column::c), cdre.get(cdre_row, column::e),
                 domain_id);
    append_line_if_set(text, "IPAdr", cdre.get(cdre_row, column::p));
    append_line_if_set(text, "CMC", cdre.get(cdre_row, column::cmc));
    append_line_if_set(text, "RecordLocation", cdre.get(cdre_row, column::rec));
    return text;
}

void send_cdr_email(int cdre_row)
{
    expect_ctrl_run_mutex();
    // The same test as in cdr_email_text; the two must agree, or the subject would name the
    // extension's own side. A placed call has its other party in `t`, a received one in `f`.
    bool placed = cdre.get(cdre_row, column::o) == direction_in_word;
    str other = cdre.get(cdre_row, placed ? column::t : column::f);
    str subject = str::format("CDR for call with %s", cdr_single_line(other));
    str content_type;
    str body = cdr_mime_body(cdr_email_text(cdre_row), type_ascii, cdre.get(cdre_row, column::vq), false,
                             content_type);
    email_to_user(cdre.get(cdre_row, column::u).to_int(), subject, content_type, transfer_base64, body);
}

str trunk_cdr_email_text(const cdr_record& record)
{
    str text;
    int mos = vq_report_mos(record.stat);
    // Strictly below: with a threshold of 300 a score of 299 adds the alert line, and 300 does
    // not.
    if (mos < get_setting(setting_mos_threshold).to_int())
        text += "Alert: true\r\n";
    append_line(text, "From", record.from);
    append_line(text, "To", record.to);
    append_line(text, "Primary-CID", record.primary_call_id);
    append_line(text, "Call-ID", record.call_id);
    append_line(text, "Direction", record.direction_letter);
    append_line(text, "Type", record.type);
    append_line(text, "Remote", record.remote);
    append_line(text, "Local", record.local_party);
    // Trunk id 0 stands for no trunk, so the table is not asked; the TrunkName line stays, with an
    // empty value, and TrunkID shows 0.
    append_line(text, "TrunkName", record.trunk_id != 0 ? trunks.get(record.trunk_id, column::name) : str());
    append_line(text, "TrunkID", str(record.trunk_id, 0));
    append_line(text, "Domain", get_domain_name(record.domain_id));
    append_times(text, record.start, record.connect, record.end, record.domain_id);
    // From here on a line appears only when its value is set, while the lines above are written
    // even when empty.
    append_line_if_set(text, "AccountNumber", record.iu);
    append_line_if_set(text, "Cost", record.cost);
    append_line_if_set(text, "IPAdr", record.source);
    append_line_if_set(text, "RecordLocation", record.rec);
    append_line_if_set(text, "CMC", record.cmc);
    return text;
}

void send_trunk_cdr_email(const str& recipients, const cdr_record& record)
{
    expect_ctrl_run_mutex();
    // The party text goes into a mail header, where a line break would start another header.
    str subject = str::format("Trunk CDR for call with %s", cdr_single_line(record.remote));
    str content_type;
    str body = cdr_mime_body(trunk_cdr_email_text(record), type_plain, record.stat, true, content_type);
    email_text_to_list(recipients, subject, body, content_type, str());
}
