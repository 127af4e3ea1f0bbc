// tests/common/registration_row.h -- the `registrations` row of a granted
// binding, written as the application keeps it, for the programs that play
// the application (pbx_test_bus, the registration benchmark): found by
// `callid`, the reported values as the RegisterRequest carried them, `adr`
// its transport, `ad` and `date` the expiry on the wall clock and on the
// monotonic clock. Runs where the application runs (ctrl_run_mutex held).
#pragma once

#include <vector>

#include "db/schema.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "runtime/xml.h"

// The raw text of one field of an event's content, null when absent.
inline str registration_row_field(const str& fields, const char* name)
{
    str rest = fields;
    while (!rest.empty()) {
        xml_tag f(xml_next_element(rest), 0);
        if (f.name() == str(name))
            return f.content();
    }
    return str::null;
}

// The binding of the RegisterRequest whose content is fields, granted for
// expires seconds; 0 deletes its row. With write_file each change writes the
// row file; without, the row stays in memory only.
inline void registration_row_store(const str& fields, int expires, bool write_file = true)
{
    str call_id = registration_row_field(fields, "Call-ID");
    std::vector<int> rows = registrations.select_rows(str("callid"), call_id, 1, 0, false);
    if (expires == 0) {
        if (!rows.empty())
            registrations.delete_row(rows[0]);
        return;
    }
    int row = rows.empty() ? registrations.new_row(false) : rows[0];
    if (row == 0)
        return;
    const char* const reported[][2] = {{"callid", "Call-ID"}, {"from", "From"},         {"to", "To"},
                                       {"contact", "Contact"}, {"event", "Event"},     {"parameter", "Parameters"},
                                       {"instance", "Instance"}, {"www", "WWW"},        {"user_agent", "UserAgent"},
                                       {"adr", "Transport"}};
    for (const auto& column : reported)
        registrations.set(row, str(column[0]), registration_row_field(fields, column[1]), false, false);
    walltime until;
    until.set_now();
    until.add_seconds(expires);
    registrations.set(row, str("ad"), until.to_text(), false, false);
    uint64_t deadline = (uint64_t)(rtimestamp::now().ns + rtimestamp::from_seconds(expires).ns);
    registrations.set(row, str("date"), u64_to_hex(deadline), write_file, true);
}
