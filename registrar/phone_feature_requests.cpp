// registrar/phone_feature_requests.cpp -- feature codes sent by phones that
// take button lists (see the header).
#include "registrar/phone_feature_requests.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/button_lists.h"
#include "registrar/presence_publishing.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "sip/name_addr.h"
#include "accounts/acd_agent_hooks.h"
#include "registrar/auto_callback_hooks.h"

namespace {

// Matches the text a phone dialled against its domain's feature codes and carries out the first
// match. The handler reads the codes from the domain row and gives the rest of the text to one
// helper as a line name, queue name or forwarding target. The helpers store the new state first
// and publish afterwards, so that watchers are told the new value. Shared lines are freed and
// seized by line name, the other features act on the registration's `tuser` account.
const str word_true = "true";
const str word_false = "false";
const str type_colines = "colines";

// An empty code would be a prefix of every text, so it is refused before the comparison.
bool starts_with_code(const str& text, const str& code)
{
    return !code.empty() && text.length() >= code.length() && text.left(code.length()) == code;
}

bool equals_code(const str& text, const str& code)
{
    return !code.empty() && text == code;
}

// The line's `colines` row when the account is a CO line account, else 0.
int co_line_row(int account_id)
{
    // The type is checked before `id` is used, because the `id` of another account type is a row
    // number in a different table.
    if (account_id == 0 || users.get(account_id, column::type) != type_colines)
        return 0;
    return users.get(account_id, column::id).to_int();
}

void do_not_disturb(int account_id, const str& dialled, const str& code_on, const str& code_off)
{
    // Equal codes make one toggle, decided by the stored value: anything but "true" turns it on.
    // With two codes the dialled one decides.
    bool on = code_on == code_off ? get_extension_field(account_id, column::dnd) != word_true : dialled == code_on;
    set_extension_field(account_id, column::dnd, on ? word_true : word_false);
    // Switching do-not-disturb off can make the extension reachable again, so waiting callbacks
    // are started, but only while it has no call leg.
    if (!on && count_account_legs(account_id) == 0)
        start_auto_callbacks(account_id);
    notify_extension_status(account_id);
}

// With one toggling code the agent's current login decides; with two codes
// the code decides, and a queue name after either code names the queue (the
// login code followed by a name logs in to that queue). When both codes
// begin the text, the longer one was dialled.
void agent_login(int account_id, int domain_id, const str& dialled, const str& code_in, const str& code_out)
{
    bool matched_in = starts_with_code(dialled, code_in);
    bool matched_out = starts_with_code(dialled, code_out);
    // With "*5" for login and "*55" for logout, "*55100" begins with both; the longer code wins,
    // so this is a logout and the rest is "100". Equal codes have equal length and count as the
    // login code, which cuts off the same text.
    bool by_in = matched_in && !(matched_out && code_out.length() > code_in.length());
    str rest = dialled.substr(by_in ? code_in.length() : code_out.length());
    int queue = rest.empty() ? 0 : find_account(domain_id, rest, false);
    bool login;
    // A toggle for a named queue looks at the login in that queue alone; without a queue it asks
    // whether the account is an agent at all.
    if (code_in == code_out)
        login = queue != 0 ? !hooked_acd_lists_agent(account_id, queue) : !hooked_is_acd_agent(account_id);
    else
        login = by_in;
    if (login) {
        if (queue != 0)
            hooked_acd_agent_login(account_id, queue);
        else
            hooked_acd_agent_login_all(account_id);
        // As with do-not-disturb, an agent who logs in without a call leg may now be reached by
        // waiting callbacks.
        if (count_account_legs(account_id) == 0)
            start_auto_callbacks(account_id);
    } else if (queue != 0) {
        hooked_acd_agent_logout(account_id, queue);
    } else {
        hooked_acd_agent_logout_all(account_id);
    }
    notify_extension_status(account_id);
}

void forward_always(int account_id, const str& target)
{
    // An empty target is how the forwarding is cleared; both forwarding codes end here.
    set_extension_field(account_id, column::cfa, target);
    notify_extension_status(account_id);
    refresh_profile_buttons(account_id);
}

}  // namespace

void seize_line(int domain_id, int registration_row, const str& line_name)
{
    expect_ctrl_run_mutex();
    int line = co_line_row(find_account(domain_id, line_name, false));
    if (line == 0 || !colines.has_row(line)) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Seize line: Cannot find line %s", line_name), str::null);
        return;
    }
    // The seizing account is the registration's `fuser`, whereas the other features act on its
    // `tuser`.
    colines.set(line, column::user, registrations.get(registration_row, column::fuser), false, false);
    colines.set(line, column::ts, u64_to_hex((uint64_t)rtimestamp::now().ns), false, false);
    // The line's row number is turned back into its account, and 0 publishes to all subscribers of
    // that account rather than to one.
    update_account_blf(users.find_row_2(column::type, type_colines, column::id, str(line, 0)), 0);
}

void handle_registration_feature_code(int registration_row, const str& from, const str& to, const str& body)
{
    expect_ctrl_run_mutex();
    (void)from;
    (void)body;
    // Without a registration row there is neither a domain to read codes from nor an account to
    // change.
    if (registration_row == 0 || !registrations.has_row(registration_row))
        return;
    int domain = registrations.get(registration_row, column::domain).to_int();
    int account = registrations.get(registration_row, column::tuser).to_int();
    str dialled = name_addr(to).uri().user();
    auto code = [domain](const char* column) { return domains.get(domain, column); };
    str seize = code("code_seize");
    str unseize = code("code_unseize");
    str dnd_on = code("code_dnde");
    str dnd_off = code("code_dndd");
    str agent_in = code("code_agent_login");
    str agent_out = code("code_agent_logout");
    str forward_on = code("code_cfae");
    str forward_off = code("code_cfad");
    if (starts_with_code(dialled, seize)) {
        str line = dialled.substr(seize.length());
        // Freeing comes first and publishes the line as free; the seizure then writes the new
        // holder and publishes again. In the reverse order the release would wipe the fresh
        // seizure.
        free_co_line_by_name(domain, line);
        seize_line(domain, registration_row, line);
    } else if (starts_with_code(dialled, unseize)) {
        free_co_line_by_name(domain, dialled.substr(unseize.length()));
    } else if (equals_code(dialled, dnd_on) || equals_code(dialled, dnd_off)) {
        do_not_disturb(account, dialled, dnd_on, dnd_off);
    } else if (starts_with_code(dialled, agent_in) || starts_with_code(dialled, agent_out)) {
        // At least one of the two codes is known to begin the text here, which agent_login relies
        // on when it cuts the code off.
        agent_login(account, domain, dialled, agent_in, agent_out);
    } else if (starts_with_code(dialled, forward_on)) {
        // With the code "*72", "*72200" forwards to "200"; the bare code leaves an empty target
        // and so clears the forwarding.
        forward_always(account, dialled.substr(forward_on.length()));
    } else if (equals_code(dialled, forward_off)) {
        forward_always(account, str());
    }
}
