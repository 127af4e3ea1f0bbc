// standins/registrar.cpp -- what later work owns of the registration code
// (see the header).
#include "standins/registrar.h"

#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "standins/standin_log.h"
#include "runtime/time.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"
#include "standins/calls_events.h"

void delete_button_profile(int profile_id)
{
    buttons.delete_rows("profile", str(profile_id, 0));
    button_lists.delete_row(profile_id);
}

void handle_registration_feature_code(int registration_row, const str& from, const str& to, const str& body)
{
    standin_called("handle_registration_feature_code");
    standin_tap("handle_registration_feature_code",
                str::format("<Registration>%d</Registration><From>%s</From><To>%s</To><Body>%s</Body>",
                            registration_row, xml_escape(from), xml_escape(to), xml_escape(body)));
}

void refresh_profile_buttons(int)
{
    standin_called("refresh_profile_buttons");
}

int account_button_profile(int account_id)
{
    int profile = button_lists.find_row("user", str(account_id, 0));
    if (profile != 0)
        return profile;
    str stored = extensions.get(users.get(account_id, "id").to_int(), "profile");
    return stored.is_number() ? stored.to_int() : 0;
}

void push_button_state(int, bool)
{
    standin_called("push_button_state");
}

void send_registration_buttons(int)
{
    standin_called("send_registration_buttons");
}

void set_call_type(int call_object, int account_id, const str& type)
{
    standin_called("set_call_type");
    if (!cobjs.has_row(call_object))
        return;
    int old_account = cobjs.get(call_object, "iu").to_int();
    cobjs.set(call_object, "iu", account_id == 0 ? str() : str(account_id, 0), false, false);
    cobjs.set(call_object, "type", type, false, false);
    if (old_account == account_id)
        return;
    if (old_account != 0)
        update_account_blf(old_account, 0);
    if (account_id != 0)
        update_account_blf(account_id, 0);
}
