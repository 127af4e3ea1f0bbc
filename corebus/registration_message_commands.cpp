// corebus/registration_message_commands.cpp -- SendNotify and SendMessage
// (see the header).
#include "corebus/registration_message_commands.h"

#include <map>
#include <set>

#include "corebus/bus_envelope.h"
#include "corebus/bus_fields.h"
#include "corebus/system_contact.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "runtime/xml.h"
#include "sip/sip_words.h"
#include "standins/registrar.h"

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
// name replacing the earlier value. False (logged) when a name is not a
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
        out_headers[name] = value;
    }
    return true;
}

// What both requests share: our Contact, Type and Body when given, and the
// registration's credentials to answer a challenge; then the request goes
// to the registration's phone.
void send_to_registration(const str& key, const registration_request_target& target, sip_packet& request,
                          const bus_fields& fields)
{
    request.contacts.push_back(system_contact());
    str body = fields.get(f_body);
    if (!body.empty() || fields.has(f_type)) {
        request.content_type = fields.get(f_type);
        request.bodies.push_back(body);
    }
    if (!target.auth_user.empty() || !target.auth_pass.empty()) {
        request.auth_user = target.auth_user;
        request.auth_pass = target.auth_pass;
    }
    route_request_to_registration(key, request);
}

void send_registration_notify(const str& key, const registration_request_target& subscription,
                              const bus_fields& fields)
{
    str event = fields.get(f_event);
    // The NOTIFY goes back to the subscriber: our side is its address of
    // record under a tag of ours.
    name_addr from(subscription.from.uri());
    from.set_tag(str(random_int(), 0));
    sip_packet notify(m_notify, from, subscription.from, subscription.call_id, str::null);
    notify.add_header(c_event, event);
    // Active only for the event subscribed to, while its timer runs.
    int left = subscription.event == event ? subscription.seconds_left : -1;
    if (left >= 0)
        notify.add_header(c_subscription_state, str::format("%s%d", c_subscription_state_active, left));
    else
        notify.add_header(c_subscription_state, c_subscription_state_terminated);
    send_to_registration(key, subscription, notify, fields);
}

void send_request_to_registration(const str& key, const registration_request_target& target,
                                  const bus_fields& fields, const std::map<str, str>& headers)
{
    name_addr from(fields.get(f_from));
    // RFC 3261 8.1.1.3: a request outside a dialog carries a From tag.
    if (from.tag().empty())
        from.set_tag(str(random_int(), 0));
    sip_packet request(fields.get(f_method), from, name_addr(fields.get(f_to)), fields.get(f_call_id), str::null);
    for (const auto& [name, value] : headers)
        request.add_header(name, value);
    send_to_registration(key, target, request, fields);
}

}  // namespace

void soap_send_notify(const str& content)
{
    bus_fields fields(content);
    if (refuse_line_break("SendNotify", fields.first_line_break({"Event", "Type"})))
        return;
    str key = fields.get(f_call_id);
    registration_request_target subscription;
    if (!find_registration_request_target(key, subscription)) {
        if (log_enabled(0, 8))
            log_message(0, 8, str::format("Did not find call-id %s", key), str::null);
        return;
    }
    send_registration_notify(key, subscription, fields);
}

void soap_send_message(const str& content)
{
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
    std::map<str, str> headers;
    if (!read_other_headers(content, headers))
        return;
    std::list<str> ids = fields.get_all(f_id);
    std::set<str> targets(ids.begin(), ids.end());
    for (const str& id : targets) {
        registration_request_target target;
        if (!find_registration_request_target(id, target)) {
            if (log_enabled(0, 8))
                log_message(0, 8, str::format("Send Message: Did not find call-id %s", id), str::null);
            continue;
        }
        send_request_to_registration(id, target, fields, headers);
    }
}
