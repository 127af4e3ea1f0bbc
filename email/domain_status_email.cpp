// email/domain_status_email.cpp -- the domain status report (see the header).
#include "email/domain_status_email.h"

#include "accounts/alias_index.h"
#include "accounts/date_texts.h"
#include "accounts/domains.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/email_log.h"
#include "email/email_senders.h"
#include "email/system_event_email.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "runtime/lock_check.h"

namespace {

// The count lines after "Total", in order: the label and the account type.
struct account_kind {
    const char* label;
    const char* type;
};
const account_kind account_kinds[] = {
    {"Extensions", "extensions"},     {"Attendants", "attendants"}, {"Conferences", "conferences"},
    {"Park Orbits", "orbits"},        {"HuntGroups", "hunts"},      {"ACDs", "acds"},
    {"CallingCards", "callingcards"}, {"Paging", "hoots"},          {"ServiceFlags", "srvflags"},
    {"IVRnodes", "ivrnodes"},         {"COlines", "colines"},
};

}  // namespace

str report_date(const str& zone)
{
    uint32_t t = (uint32_t)(walltime_now().ms / 1000 - 43200);
    str local = format_local_date_time(t, zone);
    return local.field(0, ' ') + "/" + local.field(1, ' ') + "/" + local.field(2, ' ');
}

str domain_report_name(int domain_id)
{
    str name = get_domain_name(domain_id);
    const str& display = domains.cell(domain_id, column::display);
    return display.empty() ? name : str::format("%s (%s)", display, name);
}

str domain_status_text(int domain_id, const str& subject, const str& date)
{
    str domain(domain_id, 1);
    str name = domain_report_name(domain_id);
    str text = str::format("%s on %s\n\n", subject, date);
    text.append(str::format("Domain Name: %s\r\n\r\n", name));
    text.append(str::format("Total: %d\r\n\r\n", users.count_rows(column::domain, domain)));
    for (const account_kind& k : account_kinds) {
        text.append(str::format("%s: %d\r\n", k.label, users.count_rows_2(column::domain, domain, column::type, k.type)));
    }
    text.append("\r\n");
    text.append(str::format("Registrations: %d\r\n", count_domain_registrations(domain_id)));
    return text;
}

void send_domain_status_email(int domain_id, const str& recipients)
{
    expect_ctrl_run_mutex();
    str subject = str::format("Status of %s", domain_report_name(domain_id));
    str date = report_date(get_domain_timezone(domain_id));
    str attachment = domain_status_text(domain_id, subject, date);
    str text = str::format("Please find the attached text file for the accounts & registration status on %s", date);
    for (const str& piece : split_to_list(recipients, ';')) {
        str address_name, address;
        if (!split_email_address(piece.trim(str::lws), address_name, address))
            continue;
        str to = format_email_address(address_name, address);
        log_email(6, "Sending CDR email to %s", to);
        send_text_with_attachment(to, subject, text, attachment);
    }
}
