// calls/registration_command_builders.cpp -- answers to the core's
// registration events, credentials, NOTIFY and MESSAGE requests.
#include "calls/command_body.h"
#include "calls/command_builders.h"

// Turns registration answers, credentials, NOTIFY and MESSAGE requests into command texts for the
// core. Each command has two functions: a builder that only composes and returns the text, and a
// sender that passes its arguments to that builder and the result to send_sns_command. The fields
// stand in the order in which the builder appends them, and finish() ends the text. Nothing is
// kept from one call to the next.
str set_register_policy_body(bool found, const str& call_id, const str& trusted, const str& realm,
                             const str& username, const str& password, const str& challenge_refresh)
{
    command_body b("SetRegisterPolicy");
    b.text("CallID", call_id).boolean("Found", found);
    // When found is false the body carries just CallID and Found; the realm and credentials passed
    // in are ignored, so a caller may leave them empty.
    if (found)
        b.text("Trusted", trusted)
            .text("Realm", realm)
            .text("Username", username)
            .text("Password", password)
            .text_if_set("ChallengeRefresh", challenge_refresh);
    return b.finish();
}

// Apart from found, the six parameters are str, so two swapped arguments still compile and would,
// for instance, put the password into Username.
void sns_set_register_policy(bool found, const str& call_id, const str& trusted, const str& realm,
                             const str& username, const str& password, const str& challenge_refresh)
{
    send_sns_command(set_register_policy_body(found, call_id, trusted, realm, username, password, challenge_refresh));
}

str register_response_body(const str& call_id, unsigned cseq, int code, const str& explanation, int expires)
{
    return command_body("RegisterResponse")
        .text("CallID", call_id)
        .unsigned_number("CSeq", cseq)
        .number("Code", code)
        .text("Explanation", explanation)
        .number("Expires", expires)
        .finish();
}

void sns_register_response(const str& call_id, unsigned cseq, int code, const str& explanation, int expires)
{
    send_sns_command(register_response_body(call_id, cseq, code, explanation, expires));
}

str set_password_body(const str& id, const str& password)
{
    return command_body("SetPassword").text("ID", id).text("Password", password).finish();
}

void sns_set_password(const str& id, const str& password)
{
    send_sns_command(set_password_body(id, password));
}

str send_password_body(const str& index, const str& username, const str& password)
{
    return command_body("SendPassword")
        .text("Index", index)
        .text_if_set("Username", username)
        .text_if_set("Password", password)
        .finish();
}

void sns_send_password(const str& index, const str& username, const str& password)
{
    send_sns_command(send_password_body(index, username, password));
}

str send_notify_body(const str& call_id, const str& event, const str& type, const str& body)
{
    return command_body("SendNotify")
        .text("CallID", call_id)
        .text("Event", event)
        .text("Type", type)
        .text("Body", body)
        .finish();
}

void sns_send_notify(const str& call_id, const str& event, const str& type, const str& body)
{
    send_sns_command(send_notify_body(call_id, event, type, body));
}

str send_message_body(const std::set<str>& ids, const str& method, const str& from, const str& to,
                      const str& call_id, const str& type, const str& body,
                      const std::map<str, str>& headers)
{
    command_body b("SendMessage");
    // One ID element per entry, so a single command can name several targets. The set gives them
    // in its sort order and holds an id added twice once; an empty set writes no ID element.
    for (const str& id : ids)
        b.text("ID", id);
    b.text("CallID", call_id)
        .text("From", from)
        .text("To", to)
        .text("Method", method)
        .text("Type", type)
        .text("Body", body);
    // Each map entry becomes its own OtherHeader element, with the key as its name attribute. The
    // map holds a header name once, so a header that must appear twice cannot be passed this way,
    // and the order is that of the keys, not of insertion.
    for (const auto& h : headers)
        b.attributed("OtherHeader", "name", h.first, h.second);
    return b.finish();
}

// The argument order differs from the order in the text: method comes before from and to here, but
// is written after To.
void sns_send_message(const std::set<str>& ids, const str& method, const str& from, const str& to,
                      const str& call_id, const str& type, const str& body, const std::map<str, str>& headers)
{
    send_sns_command(send_message_body(ids, method, from, to, call_id, type, body, headers));
}
