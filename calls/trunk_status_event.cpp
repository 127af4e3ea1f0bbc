// calls/trunk_status_event.cpp -- TrunkStatus: a trunk's registration state
// changed, or its registration metrics arrived.
#include "calls/system_events.h"

#include "accounts/email_notice_hooks.h"
#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/text_layout.h"
#include "settings/settings_catalogue.h"

// Takes one status message about a trunk, stores what changed in the trunk's row and mails those
// who asked for it. The status text decides the path: a new one is logged, stored with its minor
// text and may be mailed, while a new minor text alone is only stored. A metrics report is handled
// after that on its own, whether or not the status changed. The row's `send_email` picks the
// mails: "true" status changes, "metrics" reports, "all" both.
void soap_trunk_status(const str& content)
{
    expect_ctrl_run_mutex();
    bus_fields f(content);
    str message = f.get("Message");
    str minor = f.get("Minor");
    str report = f.get("Report");
    int id = f.get_int("Trunk");
    // A message for a trunk with no row is dropped before a column is read or written.
    if (!trunks.has_row(id))
        return;
    str send_email = trunks.get(id, column::send_email);
    str name = trunks.get(id, column::name);
    // The columns are written without the table's change callback: the core
    // told us this state, and a SetupTrunk back would restart the trunk's
    // registration.
    if (message != trunks.get(id, column::status)) {
        // Built before the columns are written and used by both the log line and the mail, for
        // example: Office (3) changed to "Registered".
        str change = minor.empty() ? str::format("%s (%d) changed to \"%s\"", name, id, message)
                                   : str::format("%s (%d) changed to \"%s\" (%s)", name, id, message, minor);
        if (log_enabled(8, 2))
            log_message(8, 2, str::format("Trunk status %s", change), str::null);
        trunks.set(id, column::status, message, false, false);
        trunks.set(id, column::minor, minor, true, false);
        if (send_email == "true" || send_email == "all")
            notify_system_event(
                setting_email_trunk_change, str::format("Status change on trunk %s", name),
                wrap_paragraphs(str::format("Trunk %s. This is a notification email. Do not reply.", change), 72),
                str());
    } else if (trunks.get(id, column::minor) != minor) {
        trunks.set(id, column::minor, minor, true, false);
    }
    if (!report.empty() && (send_email == "metrics" || send_email == "all"))
        notify_system_event(setting_email_trunk_change, str::format("Registration Metrics for trunk %s", name),
                                report, str());
}
