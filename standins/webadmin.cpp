// standins/webadmin.cpp -- the button profiles until the web administration
// lands.
#include "standins/webadmin.h"

#include "db/schema.h"
#include "standins/standin_log.h"

void resolve_button_users(int domain_id)
{
    standin_called("resolve_button_users");
    (void)domain_id;
}

void delete_dial_plan(int plan_id)
{
    for (int entry : dial_plan_entry.select_rows("id", str(plan_id, 0), 0x7fffffff, 0, false))
        delete_dial_plan_entry(entry);
    dial_plan.delete_row(plan_id);
}

#include "accounts/caller_identity.h"
#include "sip/name_addr.h"

str format_party_display(const str& party, int, bool)
{
    name_addr parsed(party);
    str number = parsed.uri().user();
    str display = parsed.display_name();
    return display.empty() ? number : format_name_with_detail(display, number);
}
