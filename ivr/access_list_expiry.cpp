// ivr/access_list_expiry.cpp -- the expiry of access-list entries (see the
// header).
#include "ivr/access_list_expiry.h"

#include <cstdint>

#include "db/column_names.h"
#include "db/schema.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// Walks the stored rows once and, for a row older than the limit, first takes its address and mask
// off the running list and then deletes the row, which is where both values are read from.
void expire_access_list(const walltime& now)
{
    int64_t limit = get_setting(setting_blacklist_expires).to_int();
    int row = accesslist.first_row_id();
    while (row > 0) {
        // Fetched before the row may be deleted, because the walk continues from this row's id.
        int next = accesslist.next_row_id(row);
        str expires = accesslist.get(row, column::expires);
        if (!expires.empty()) {
            walltime stamp;
            stamp.from_text(expires);
            // Whole seconds, negative for a stamp in the future.
            int64_t age = ((int64_t)now.ms - (int64_t)stamp.ms) / 1000;
            if (age > limit) {
                access_list_remove(string_to_ip(accesslist.get(row, column::adr)),
                                   accesslist.get(row, column::mask).to_int());
                accesslist.delete_row(row);
            }
        }
        row = next;
    }
}
