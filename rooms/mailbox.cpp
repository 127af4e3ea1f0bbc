// rooms/mailbox.cpp -- the mailbox script object and its small pieces (see
// the header).
#include "rooms/mailbox.h"

#include "accounts/account_fields.h"
#include "accounts/destination_uri.h"
#include "calls/call_routing.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/call_diversion.h"
#include "rooms/mailbox_messages.h"
#include "sip/sip_uri.h"

// Keeps the mailbox state of one call in a short-lived object: the constructor loads seven cells
// of the call's `cobjs` row and the destructor writes back those that changed. The hooks at the
// end build a new object for each event, so the row carries the state from one event to the next.
// In between, the methods play prompts, arm the inactivity timer, route the call to an escape
// destination or end it, and count the owner's messages. Constructor and destructor address the
// cells by index, so their arrays must follow the order of these names.
static const char* const mailbox_columns[7] = {"is", "if", "i1", "i2", "i3", "i4", "i5"};

mailbox::mailbox(int call_object_id, int leg_id) : call_object(call_object_id)
{
    leg_row = leg_id != 0 ? leg_id : cobjs.get(call_object, column::leg).to_int();
    leg_name = legs.get(leg_row, column::id);
    owner = cobjs.get(call_object, column::iu).to_int();
    // Index 5 has no string member: it is the message number, converted to an int after the loop.
    str* values[7] = {&state, &prompts, &list, &digits, &counts, nullptr, &speed};
    for (int c = 0; c < 7; c++) {
        loaded[c] = cobjs.get(call_object, mailbox_columns[c]);
        if (values[c])
            *values[c] = loaded[c];
    }
    message = loaded[5].to_int();
}

mailbox::~mailbox()
{
    // Nothing is saved once call_object is 0 or the row has been deleted during the event.
    if (call_object == 0 || !cobjs.has_row(call_object))
        return;
    const str now[7] = {state, prompts, list, digits, counts, message != 0 ? str(message, 0) : str(), speed};
    bool changed = false;
    for (int c = 0; c < 7; c++) {
        // The message number is compared by value, so a stored "0" and the empty text written for
        // no message do not count as a change.
        if (now[c] == loaded[c] || (c == 5 && now[c].to_int() == loaded[c].to_int()))
            continue;
        cobjs.set(call_object, mailbox_columns[c], now[c], false, false);
        changed = true;
    }
    if (changed)
        cobjs.write_row(call_object, false);
}

void mailbox::stop_prompt()
{
    sns_set_dialog_state(leg_row, leg_name, str(), false, false, false, str(), true, 200, "Ok", str(), false);
}

bool mailbox::play_prompts()
{
    if (prompts.empty())
        return false;
    // With a speed set, these two states start one prompt at a time: of "a b c", a is played and
    // "b c" stays in prompts, which the destructor saves for a later call. Otherwise the whole
    // list is handed over at once and cleared, so that it is not played twice.
    if ((state == "read_short" || state == "read_env") && !speed.empty()) {
        str first = prompts.field(0, ' ');
        prompts = prompts.fields_from(1, ' ').trim(str::lws);
        sns_set_playfile_speed(leg_name, first, false, false, speed);
        return true;
    }
    sns_set_dialog_state(leg_row, leg_name, prompts, false, true, false, str(), true, 200, "Ok", str(), false);
    prompts = str();
    return true;
}

void mailbox::arm_inactivity_timer(int seconds)
{
    // Five minutes are added to the given time: 10 seconds become 310000 ms.
    sns_set_dialog_timeout(leg_name, str(seconds * 1000 + 300000, 0), "inactive", str());
}

int mailbox::domain() const
{
    return get_account_domain(owner);
}

int mailbox::max_duration() const
{
    int seconds = domains.get(domain(), column::max_mb_duration).to_int();
    return seconds > 0 ? seconds : 0;
}

str mailbox::escape_destination() const
{
    str escape = get_extension_field(owner, column::mailbox_escape);
    // The owner's own setting wins; the domain's applies only when that is empty.
    return escape.empty() ? domains.get(domain(), column::mailbox_escape) : escape;
}

bool mailbox::escape_to_operator()
{
    str escape = escape_destination();
    if (escape.empty())
        return false;
    sns_fax_detection(leg_name, false);
    set_call_segment(call_object, str());
    // The id is copied before hand_on, so the routing below does not depend on what that call
    // leaves in call_object.
    int handed = call_object;
    hand_on();
    route_call(0, handed, sip_uri(make_destination_uri(escape, domain())), str());
    return true;
}

void mailbox::end_the_call()
{
    set_call_segment(call_object, str());
    sns_set_dialog_state(leg_row, leg_name, str(), false, false, false, str(), false, 487, "Temporarily Unavailable",
                         str(), false);
}

void mailbox::load_message_list()
{
    user_message_counts c;
    list = count_user_messages(owner, c);
    // The order matters: new_count reads field 0 and saved_count field 1. "3 5 1 0" means 3 new
    // and 5 old messages, with 1 of the new ones urgent.
    counts = str::format("%d %d %d %d", c.new_count, c.old_count, c.new_urgent, c.old_urgent);
    list_loaded = true;
}

str mailbox::owner_start_state()
{
    load_message_list();
    return list.empty() ? str("menu") : str("read_messages");
}

int mailbox::new_count()
{
    // Loading also replaces the message list, not just the counts. The list_loaded flag is not
    // among the saved cells, so it holds for this object alone.
    if (!list_loaded)
        load_message_list();
    return counts.field(0, ' ').to_int();
}

int mailbox::saved_count()
{
    if (!list_loaded)
        load_message_list();
    return counts.field(1, ' ').to_int();
}

mailbox_script_hooks mailbox_script_entries()
{
    mailbox_script_hooks script = {};
    // Each temporary object is destroyed at the end of its statement, so changed cells are saved
    // before the hook returns.
    script.on_route = [](int call_object, bool owner) { mailbox(call_object).on_route(owner); };
    script.on_dtmf = [](int call_object, const str& key) { mailbox(call_object).on_dtmf(key); };
    script.on_hangup = [](int call_object) { mailbox(call_object).on_hangup(); };
    script.on_timeout = [](int call_object, const str& first, const str& second) {
        mailbox(call_object).on_timeout(first, second);
    };
    script.on_eof = [](int call_object) { mailbox(call_object).on_eof(); };
    script.start_from_star_code = [](int call_object) { mailbox(call_object).start_from_star_code(); };
    script.set_call_diversion = set_call_diversion;
    return script;
}
