// corebus/registration_message_commands.cpp -- SendNotify and SendMessage
// (see the header).
#include "corebus/registration_message_commands.h"

#include <map>
#include <set>

#include "corebus/bus_envelope.h"
#include "corebus/bus_fields.h"
#include "corebus/contact_request_hooks.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"
#include "sip/sip_words.h"

namespace {

const str f_call_id = "CallID";
const str f_event = "Event";
const str f_type = "Type";
const str f_body = "Body";
const str f_id = "ID";
const str f_from = "From";
const str f_to = "To";
const str f_method = "Method";
const str f_other_header = "OtherHeader";
const str a_name = "name";

// RFC 3261 25.1: a header name and a method are tokens; anything else would
// end the header line or the request line somewhere we did not mean.
bool is_sip_token(const str& text)
{
    if (text.empty())
        return false;
    for (int i = 0; i < text.length(); i++)
        if (!is_token_char(text.data()[i]))
            return false;
    return true;
}

// The OtherHeader elements by their attribute name, a later element of a
// name (in any case) replacing the earlier one. False (logged) when a name is not a
// token or a value breaks the line.
bool read_other_headers(const str& content, std::map<str, str>& out_headers)
{
    str rest = content;
    while (!rest.empty()) {
        xml_tag element(xml_next_element(rest), 0);
        if (xml_local_name(element.name()) != f_other_header)
            continue;
        str name = element.attribute(a_name);
        if (!is_sip_token(name)) {
            if (log_enabled(8, 4))
                log_message(8, 4, str::format("SendMessage refused: OtherHeader name \"%s\" is not a token",
                                              xml_escape(name)),
                            str::null);
            return false;
        }
        str value = element.text();
        if (breaks_line(value))
            return !refuse_line_break("SendMessage", "OtherHeader");
        // Header names compare without case (RFC 3261 7.3.1): a later
        // element replaces an earlier one of any spelling.
        for (auto it = out_headers.begin(); it != out_headers.end();)
            it = it->first.equals_nocase(name) ? out_headers.erase(it) : std::next(it);
        out_headers[name] = value;
    }
    return true;
}

}  // namespace

void soap_send_notify(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (refuse_line_break("SendNotify", fields.first_line_break({"Event", "Type"})))
        return;
    str key = fields.get(f_call_id);
    bool found = contact_request_calls.send_notify &&
                 contact_request_calls.send_notify(key, fields.get(f_event), fields.get(f_type), fields.get(f_body));
    if (!found && log_enabled(0, 8))
        log_message(0, 8, str::format("Did not find call-id %s", key), str::null);
}

void soap_send_message(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (refuse_line_break("SendMessage", fields.first_line_break({"Method", "From", "To", "Type", "CallID"})))
        return;
    str method = fields.get(f_method);
    if (!is_sip_token(method)) {
        if (log_enabled(8, 4))
            log_message(8, 4, str::format("SendMessage refused: method \"%s\" is not a token", xml_escape(method)),
                        str::null);
        return;
    }
    contact_request request;
    if (!read_other_headers(content, request.headers))
        return;
    request.method = method;
    request.to = fields.get(f_to);
    request.from = fields.get(f_from);
    request.call_id = fields.get(f_call_id);
    request.content_type = fields.get(f_type);
    request.body = fields.get(f_body);
    std::list<str> ids = fields.get_all(f_id);
    std::set<str> targets(ids.begin(), ids.end());
    for (const str& id : targets) {
        bool found = contact_request_calls.send_request && contact_request_calls.send_request(id, request);
        if (!found && log_enabled(0, 8))
            log_message(0, 8, str::format("Send Message: Did not find call-id %s", id), str::null);
    }
}
