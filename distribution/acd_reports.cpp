// distribution/acd_reports.cpp -- what a queue tells others about its calls:
// the ACDWelcome report posted to the queue's outside application, and the
// mail to the agent who takes a call (see the header). Neither waits for an
// answer, and neither changes the call.
#include <map>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/email_sender_hooks.h"
#include "accounts/email_template_hooks.h"
#include "calls/soap_requests.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd.h"
#include "net/http_client.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"

namespace {

const str report_headers = "SOAPAction: IvrInput\r\nContent-Type: text/xml\r\n";
const str connect_template_name = "email_acd_connect.htm";

// The report's fields from the call object's row: `ia` and `i3` as they
// stand in the table (on answer `i3` is written only after the event).
acd_welcome_element application_report(int call, const str& state_word)
{
    acd_welcome_element e;
    e.call_id = cobjs.get(call, column::id);
    e.from = cobjs.get(call, column::from);
    e.to = cobjs.get(call, column::to);
    walltime start;
    start.from_text(cobjs.get(call, column::ss));
    walltime now = walltime_now();
    e.duration = start.ms != 0 && start.ms <= now.ms ? (int)walltime::seconds_since(now, start) : 0;
    e.state = state_word;
    int answered = cobjs.get(call, column::ia).to_int();
    if (answered != 0)
        e.extension = get_account_address(answered);
    int agent = cobjs.get(call, column::i3).to_int();
    if (agent != 0)
        e.agent = get_account_name(agent);
    return e;
}

// The text of the document's title as written: get_element_text finds an
// element in any case but hands back its text lower-cased, and a subject
// keeps the letters the queue's text gave it.
str title_as_written(const str& text)
{
    str lower = text.to_lower();
    int open = lower.find("<title");
    int close = lower.find("</title>");
    if (open < 0 || close < open)
        return str();
    int end_of_tag = lower.substr(open, close - open).find(">");
    if (end_of_tag < 0)
        return str();
    return text.substr(open + end_of_tag + 1, close - open - end_of_tag - 1);
}

}  // namespace

void acd_notify_response(const str&, const str&, const str&, int status, const str&, const str&)
{
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("ACD: Received http code %d", status), str::null);
}

void acd::notify_application(const str& state_word, const str& reason) const
{
    str url = acds.get(queue_row, column::soap_welcome);
    if (url.empty() || call == 0)
        return;
    acd_welcome_element e = application_report(call, state_word.empty() ? state : state_word);
    e.reason = reason;
    str body = soap_acd_welcome(get_account_uri(queue, 0), e);
    str scheme, host, path;
    parse_http_url(url, scheme, host, path);
    if (host.empty()) {
        if (log_enabled(3, 4))
            log_message(3, 4, str::format("ACD: Cannot send a report to %s", url), str::null);
        return;
    }
    http_client_request(str(), scheme, host, path, "POST", body, report_headers, acd_notify_response);
}

void acd::send_connect_email() const
{
    int agent_account = agent.to_int();
    if (acds.get(queue_row, column::ecf) != "true" || agent_account == 0)
        return;
    str address = get_extension_field(agent_account, column::email_address);
    str text = acds.get(queue_row, column::ecc);
    if (address.empty() || text.empty())
        return;
    std::map<str, str> vars;
    str name = acds.get(queue_row, column::display);
    str from = cobjs.get(call, column::from);
    vars["from"] = from;
    vars["to"] = cobjs.get(call, column::to);
    vars["cmc"] = cobjs.get(call, column::cmc);
    vars["name"] = name;
    str expanded = expand_template_text(text, vars, connect_template_name);
    str subject = str::format("%s: %s", name, from);
    str content_type = "text/plain";
    if (!get_element_text(expanded, "html").empty()) {
        str title = title_as_written(expanded);
        if (!title.empty())
            subject = title;
        content_type = "text/html;charset=\"utf-8\"";
    }
    email_from_domain(domain, address, subject, content_type, "base64", base64_encode(expanded, 18));
}
