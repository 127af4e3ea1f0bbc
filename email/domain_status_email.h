// email/domain_status_email.h -- the nightly status report of one domain for
// the operator of a hosted system: its accounts counted by kind and its
// registrations, as an attached text file from the global sender.
// Owns:    nothing.
// Lock:    ctrl_run_mutex held by the caller (table and setting reads);
//          email_spool_mutex inside queue_email.
// Runs on: the housekeeping thread.
#pragma once

#include "runtime/str.h"

// "YYYY/MM/DD" of the time twelve hours before now in the zone: the day a
// report sent around midnight is about.
str report_date(const str& zone);
// The domain's name, or "<display> (<name>)" when it has a display name.
str domain_report_name(int domain_id);
// The attached text: heading, "Domain Name" and the count lines.
str domain_status_text(int domain_id, const str& subject, const str& date);
// One message per address of the ";" list (each trimmed; a piece that is no
// address is skipped), subject "Status of <name>" or "Status of <display>
// (<name>)".
void send_domain_status_email(int domain_id, const str& recipients);
