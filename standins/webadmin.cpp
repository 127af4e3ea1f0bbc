// standins/webadmin.cpp -- the button profiles until the web administration
// lands.
#include "standins/webadmin.h"

#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "sip/name_addr.h"
#include "standins/standin_log.h"

void resolve_button_users(int domain_id)
{
    standin_called("resolve_button_users");
    (void)domain_id;
}

void delete_dial_plan(int plan_id)
{
    for (int entry : dial_plan_entry.select_rows(column::id, str(plan_id, 0), 0x7fffffff, 0, false))
        delete_dial_plan_entry(entry);
    dial_plan.delete_row(plan_id);
}

str format_party_address(const str& party, int domain_id)
{
    standin_called("format_party_address");
    name_addr address(party);
    const sip_uri& uri = address.uri();
    str domain_name = domains.get(domain_id, column::name);
    if (uri.scheme().equals_nocase("tel") || uri.get_param("user").equals_nocase("phone") ||
        uri.host().equals_nocase(domain_name))
        return uri.user();
    return str::format("%s@%s", uri.user(), domain_name);
}

str format_party_display(const str& party, int, bool)
{
    name_addr parsed(party);
    str number = parsed.uri().user();
    str display = parsed.display_name();
    return display.empty() ? number : format_name_with_detail(display, number);
}

bool form_action_standin(http_request&, const str& action, const std::map<str, str>& fields, const str&)
{
    str names;
    for (const auto& field : fields) {
        if (!names.empty())
            names.append(", ");
        names.append(field.first);
    }
    str line = str::format("%s (fields: %s)", action, names);
    standin_called(line.c_str());
    return false;
}

str format_duration_hms(const str& seconds)
{
    if (seconds.empty())
        return seconds;
    int value = seconds.to_int();
    if (value / 3600 > 0)
        return str::format("%d:%02d:%02d", value / 3600, value / 60 % 60, value % 60);
    return str::format("%02d:%02d", value / 60 % 60, value % 60);
}
