// corebus/registration_commands.cpp -- SetRegisterPolicy, RegisterResponse,
// SetPassword and SendPassword (see the header).
#include "corebus/registration_commands.h"

#include "corebus/bus_fields.h"
#include "runtime/lock_check.h"
#include "sip/publish.h"

registration_command_hooks registration_command_calls = {};

namespace {

// The field names, made once: a text made from a literal at each look-up
// takes a block and the allocator's lock, twice a registration per field.
const str rc_call_id = "CallID";
const str rc_found = "Found";
const str rc_trusted = "Trusted";
const str rc_realm = "Realm";
const str rc_username = "Username";
const str rc_password = "Password";
const str rc_challenge_refresh = "ChallengeRefresh";
const str rc_code = "Code";
const str rc_cseq = "CSeq";
const str rc_explanation = "Explanation";
const str rc_expires = "Expires";
const str rc_id = "ID";
const str rc_index = "Index";

} // namespace

void soap_set_register_policy(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (refuse_line_break("SetRegisterPolicy", fields.first_line_break({"Realm", "Username"})))
        return;
    if (!registration_command_calls.set_policy)
        return;
    // "Found" counts only in lower case: "TRUE" is not found.
    registration_command_calls.set_policy(fields.get(rc_call_id), fields.get_exact_bool(rc_found),
                                          fields.get(rc_trusted), fields.get(rc_realm), fields.get(rc_username),
                                          fields.get(rc_password), fields.get_exact_bool(rc_challenge_refresh));
}

void soap_register_response(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (refuse_line_break("RegisterResponse", fields.first_line_break({"Explanation"})))
        return;
    if (!registration_command_calls.answer)
        return;
    int code = fields.has(rc_code) ? fields.get_int(rc_code) : 200;
    registration_command_calls.answer(fields.get(rc_call_id), fields.get_unsigned(rc_cseq), code,
                                      fields.get(rc_explanation), fields.get_int(rc_expires));
}

void soap_set_password(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (registration_command_calls.set_password)
        registration_command_calls.set_password(fields.get(rc_id), fields.get(rc_password));
}

void soap_send_password(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    complete_publish(fields.get(rc_index), fields.get(rc_username), fields.get(rc_password));
}
