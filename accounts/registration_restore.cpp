// accounts/registration_restore.cpp -- saved registrations and the access
// list after a (re)load of the configuration (see the header).
#include "accounts/registration_restore.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "accounts/registration_rows.h"

// No binding lasts decades; the bound keeps the nanosecond sum in range.
static const int64_t longest_expiry_seconds = 0x7fffffff;

// `date` is an expiry on the monotonic clock of the process that wrote it,
// meaningless now; `ad`, the same expiry in wall-clock time, is written only
// while the setting save_registration is on. A binding with less than a
// second left is not worth keeping.
static void restore_registration(int row, const walltime& now, const rtimestamp& clock_now)
{
    if (registrations.get(row, column::date).empty())
        return;
    str saved = registrations.get(row, column::ad);
    if (saved.empty()) {
        delete_registration_row(row);
        return;
    }
    walltime expiry;
    expiry.from_text(saved);
    int64_t left_seconds = ((int64_t)expiry.ms - (int64_t)now.ms) / 1000;
    if (left_seconds < 1) {
        delete_registration_row(row);
        return;
    }
    if (left_seconds > longest_expiry_seconds)
        left_seconds = longest_expiry_seconds;
    rtimestamp date(clock_now.ns + left_seconds * 1000000000);
    // In memory only: the row file keeps the old value until the row is next
    // written, and that value means nothing to the next process either.
    registrations.set(row, column::date, u64_to_hex((uint64_t)date.ns), false, false);
}

// After a configuration restore the table may have lost entries: the list is
// built again from nothing, so a removed entry stops applying now rather than
// at the next process start. Rows may come from configuration documents: a
// mask that is no number would read as prefix 0 and block every address, so
// such a row is left out (the list itself ignores lengths it does not keep
// and texts that are no address).
static void reload_access_list()
{
    access_list_reset();
    for (int row : accesslist.list_rows(all_rows, 0, false)) {
        str mask = accesslist.get(row, column::mask);
        if (!mask.is_number()) {
            if (log_enabled(0, 3))
                log_message(0, 3, str::format("Access list row %d: mask %s is no number, row left out", row, mask),
                            str::null);
            continue;
        }
        access_list_set(string_to_ip(accesslist.get(row, column::adr)), mask.to_int(),
                        accesslist.get(row, column::type) == "true" ? 1 : 0);
    }
}

void restore_registrations()
{
    walltime now = walltime_now();
    rtimestamp clock_now = rtimestamp::now();
    for (int row : registrations.list_rows(all_rows, 0, false))
        restore_registration(row, now, clock_now);
    regidx.clear();
    for (int row : extensions.list_rows(all_rows, 0, false))
        extensions.set(row, column::avail, str(), true, true);
    reload_access_list();
}
