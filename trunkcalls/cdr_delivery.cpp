// trunkcalls/cdr_delivery.cpp -- the destination list of a record, the SOAP
// request and the TCP line.
#include "trunkcalls/cdr_delivery.h"

#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/timezones.h"
#include "calls/sns_bus.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/http_client.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/xml.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "trunkcalls/cdr_email.h"
#include "trunkcalls/cdr_file.h"
#include "trunkcalls/cdr_record.h"
#include "trunkcalls/trunkcalls.h"

namespace {

// A finished call record is sent to each entry of a blank-separated destination list. The text
// before an entry's first colon picks the way: a SOAP request for http and https, an email for
// mailto, a file for file, and one formatted text line for cdr. An entry with another scheme is
// passed over without a log message. Answers to the SOAP request are ignored, and answers to the
// text line are only logged, so the outcome of a delivery does not reach the caller.
const str scheme_http = "http";
const str scheme_https = "https";
const str scheme_mailto = "mailto";
const str scheme_file = "file";
const str scheme_cdr = "cdr";
const str soap_headers = "SOAPAction: Trunk-CDR\r\nContent-Type: text/xml\r\n";
const str method_post = "POST";
// A "cdr" entry without a usable port sends here.
const int default_cdr_port = 12000;

// The value goes in unescaped, so this is used directly for numbers, times and durations. Free
// text has to go through append_escaped, or a "<" in it would break the XML.
void append_element(str& body, const char* name, const str& value)
{
    body += str::format("<%s>%s</%s>", name, value, name);
}

void append_escaped(str& body, const char* name, const str& value)
{
    append_element(body, name, xml_escape(value));
}

// An empty text gives an empty address without looking up an account.
str account_address_of(const str& account_text)
{
    return account_text.empty() ? str() : get_account_address(account_text.to_int());
}

// The SOAP servers send no answer this needs: the record is not sent again.
void ignore_soap_answer(const str&, const str&, const str&, int, const str&, const str&)
{
}

void send_soap(const cdr_record& record, const str& url)
{
    str envelope = soap_envelope(cdr_soap_body(record));
    str scheme, host, path;
    parse_http_url(url, scheme, host, path);
    // Checking the level first avoids building the message when it would not be logged.
    if (log_enabled(9, 9))
        log_message(9, 9, str::format("SOAP: Store CDR in %s", url), envelope);
    http_client_request(str(record.call_object, 0), scheme, host, path, method_post, envelope, soap_headers,
                        ignore_soap_answer);
}

void send_line(const cdr_record& record, const str& entry)
{
    // The scheme is field 0, so cdr:host:4000 gives host and 4000. With cdr:host there is no port
    // field, and the address becomes host:12000.
    int port = entry.field(2, ':').to_int();
    if (port < 1)
        port = default_cdr_port;
    str address = str::format("%s:%d", entry.field(1, ':'), port);
    str format = get_setting(setting_cdr_format);
    if (log_enabled(9, 8))
        log_message(9, 8, str::format("The cdr format string is %s", format), str::null);
    str line = expand_cdr_format(format, record);
    if (log_enabled(9, 9))
        log_message(9, 9, str::format("SOAP: send CDR to %s", entry), line);
    // The line end is added after logging, so the log shows the bare line while the receiver gets
    // the CRLF that ends the record.
    line += "\r\n";
    plain_client_request(str(), address, line, calling_card_web_callback);
}

void deliver_entry(const cdr_record& record, const str& entry, bool domain_list)
{
    int colon = entry.find(":");
    str scheme = (colon < 0 ? entry : entry.left(colon)).to_lower();
    str rest = colon < 0 ? str() : entry.substr(colon + 1);
    // The scheme counts in any case; the URL parser knows only lower case.
    if (scheme == scheme_http || scheme == scheme_https)
        send_soap(record, scheme + ":" + rest);
    else if (scheme == scheme_mailto)
        send_trunk_cdr_email(rest, record);
    else if (scheme == scheme_file)
        append_cdr_file(rest, record, domain_list);
    else if (scheme == scheme_cdr)
        send_line(record, entry);
}

}  // namespace

void deliver_cdr(const cdr_record& record, const str& destinations, bool domain_list)
{
    // The lock is not taken here: the caller has to hold it for the whole delivery.
    expect_ctrl_run_mutex();
    str list = destinations;
    // Each round cuts off the text up to the first blank. Two blanks in a row produce an empty
    // entry, which matches no scheme and does nothing, so "file:a  cdr:b" still reaches both
    // destinations.
    while (!list.empty()) {
        int blank = list.find(" ");
        str entry = blank < 0 ? list : list.left(blank);
        list = blank < 0 ? str() : list.substr(blank + 1);
        deliver_entry(record, entry, domain_list);
    }
}

// Elements are appended in a fixed order. Optional ones such as Cost or Extension are left out
// when the record has no value, while others such as RemoteParty are written even when empty.
str cdr_soap_body(const cdr_record& record)
{
    unsigned start_seconds = cdr_seconds(record.start);
    str body = "<sns:CDR>";
    append_escaped(body, "PrimaryCallID", record.primary_call_id);
    append_escaped(body, "CallID", record.call_id);
    append_escaped(body, "From", record.from);
    append_escaped(body, "To", record.to);
    append_escaped(body, "Direction", record.direction_letter);
    append_escaped(body, "Type", record.type);
    if (!record.iu.empty())
        append_escaped(body, "AccountNumber", account_address_of(record.iu));
    append_escaped(body, "RemoteParty", record.remote);
    append_escaped(body, "LocalParty", record.local_party);
    // Trunk id 0 stands for no trunk: the table is not asked, TrunkName stays empty and TrunkID is
    // 0.
    append_escaped(body, "TrunkName", record.trunk_id != 0 ? trunks.get(record.trunk_id, column::name) : str());
    append_element(body, "TrunkID", str(record.trunk_id, 0));
    if (!record.cost.empty())
        append_escaped(body, "Cost", record.cost);
    if (!record.cmc.empty())
        append_escaped(body, "CMC", record.cmc);
    append_escaped(body, "Domain", get_domain_name(record.domain_id));
    // LocalTime and TimeStart are the same second, once in the time zone of the record's domain
    // and once with an empty zone name.
    append_escaped(body, "LocalTime", cdr_time_text(start_seconds, get_domain_timezone(record.domain_id)));
    append_element(body, "TimeStart", cdr_time_text(start_seconds, str()));
    if (!record.dr.empty())
        append_element(body, "RingDuration", cdr_rounded_seconds(record.dr));
    if (!record.ext.empty())
        append_escaped(body, "Extension", account_address_of(record.ext));
    // A call that was never connected has none of these three elements, so the receiver can tell
    // it from a connected call with a duration of 0.
    if (!record.connect.empty()) {
        append_element(body, "TimeConnected", cdr_time_text(cdr_seconds(record.connect), str()));
        append_element(body, "DurationHHMMSS", cdr_duration_text(record.talk_seconds));
        append_element(body, "Duration", str(record.talk_seconds, 0));
    }
    append_element(body, "TimeEnd", cdr_time_text(cdr_seconds(record.end), str()));
    // The source and the quality report are texts from the network: escaped
    // like the rest, so a report cannot close its element early.
    if (!record.source.empty())
        append_escaped(body, "IPAdr", record.source);
    if (!record.rec.empty())
        append_escaped(body, "RecordLocation", record.rec);
    if (!record.stat.empty())
        append_escaped(body, "Quality", record.stat);
    body += "</sns:CDR>";
    return body;
}

// Takes the outcome of the line sent by send_line. A status from 200 to 299 counts as delivered;
// any other is logged with the host at level 4 instead of 9, and the record is not kept for
// another attempt.
void calling_card_web_callback(const str&, const str& host, const str&, int status, const str& body, const str&)
{
    if (status >= 200 && status <= 299) {
        if (log_enabled(9, 9))
            log_message(9, 9, "SOAP: Response", body);
        return;
    }
    if (log_enabled(9, 4))
        log_message(9, 4, str::format("CDR: Sending the record line to %s failed", host), str::null);
}
