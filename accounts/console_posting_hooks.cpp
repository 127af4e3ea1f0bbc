// accounts/console_posting_hooks.cpp -- the web console's posting entries
// (see the header).
#include "accounts/console_posting_hooks.h"

#include "accounts/account_fields.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// Forwards extension, call and orbit changes to the web console through a table of function
// pointers that starts out all null. The three update functions share one path: test that the
// builder and the poster are there and the console is not disabled, look up the account's domain,
// ask whether anybody watches, and only then build the text and hand it to post_state_change. The
// two call-state functions depend on nothing but their own entry.
console_posting_hooks console_postings = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

const str kind_extensions = "extensions";
const str kind_calls = "calls";
const str kind_orbit = "orbit";

// Whether an update of this builder reaches the consoles at all.
template <typename builder_t>
bool console_postable(builder_t builder)
{
    // The poster is tested along with the builder, since a built text would have nowhere to go
    // without it. is_watched is left out because it may be null.
    return builder != nullptr && console_postings.post_state_change != nullptr &&
           !setting_equals(setting_web_console_disabled, str::t);
}

bool console_watches(int account_id, int domain_id)
{
    return console_postings.is_watched == nullptr || console_postings.is_watched(account_id, domain_id);
}

}  // namespace

void post_console_extension_update(int account_id, const str& column, const str& value)
{
    if (!console_postable(console_postings.build_console_extension_update))
        return;
    // The cheap tests come first; the domain found here serves both the watch test and the post.
    int domain_id = get_account_domain(account_id);
    if (!console_watches(account_id, domain_id))
        return;
    str update = console_postings.build_console_extension_update(account_id, column, value);
    if (!update.empty())
        console_postings.post_state_change(account_id, domain_id, update, kind_extensions);
}

void post_console_call_update(int account_id, int call_object, int leg_id, bool inbound)
{
    if (!console_postable(console_postings.build_console_call_update))
        return;
    int domain_id = get_account_domain(account_id);
    if (!console_watches(account_id, domain_id))
        return;
    str update = console_postings.build_console_call_update(account_id, call_object, leg_id, inbound);
    console_postings.post_state_change(account_id, domain_id, update, kind_calls);
}

void post_console_orbit_update(int orbit_account, int call_object, int leg_id)
{
    if (orbit_account == 0 || !console_postable(console_postings.build_console_orbit_update))
        return;
    int domain_id = get_account_domain(orbit_account);
    if (!console_watches(orbit_account, domain_id))
        return;
    str update = console_postings.build_console_orbit_update(orbit_account, call_object, leg_id, true);
    console_postings.post_state_change(orbit_account, domain_id, update, kind_orbit);
}

void post_console_call_state_change()
{
    if (console_postings.post_call_state_change)
        console_postings.post_call_state_change();
}

str console_call_state_token()
{
    // "0" is still a decimal count, so the caller gets a token of the usual form.
    if (!console_postings.call_state_token)
        return "0";
    return console_postings.call_state_token();
}
