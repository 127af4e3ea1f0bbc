// corebus/registration_commands.cpp -- SetRegisterPolicy, RegisterResponse,
// SetPassword and SendPassword (see the header).
#include "corebus/registration_commands.h"

#include "corebus/bus_fields.h"
#include "sip/publish.h"

registration_command_hooks registration_command_calls = {};

void soap_set_register_policy(const str& content)
{
    bus_fields fields(content);
    if (refuse_line_break("SetRegisterPolicy", fields.first_line_break({"Realm", "Username"})))
        return;
    if (!registration_command_calls.set_policy)
        return;
    // "Found" counts only in lower case: "TRUE" is not found.
    registration_command_calls.set_policy(fields.get(str("CallID")), fields.get_exact_bool(str("Found")),
                                          fields.get(str("Trusted")), fields.get(str("Realm")),
                                          fields.get(str("Username")), fields.get(str("Password")),
                                          fields.get_exact_bool(str("ChallengeRefresh")));
}

void soap_register_response(const str& content)
{
    bus_fields fields(content);
    if (refuse_line_break("RegisterResponse", fields.first_line_break({"Explanation"})))
        return;
    if (!registration_command_calls.answer)
        return;
    int code = fields.has(str("Code")) ? fields.get_int(str("Code")) : 200;
    registration_command_calls.answer(fields.get(str("CallID")), fields.get_unsigned(str("CSeq")), code,
                                      fields.get(str("Explanation")), fields.get_int(str("Expires")));
}

void soap_set_password(const str& content)
{
    bus_fields fields(content);
    if (registration_command_calls.set_password)
        registration_command_calls.set_password(fields.get(str("ID")), fields.get(str("Password")));
}

void soap_send_password(const str& content)
{
    bus_fields fields(content);
    complete_publish(fields.get(str("Index")), fields.get(str("Username")), fields.get(str("Password")));
}
