// webadmin/adrbook_list_actions.cpp -- the address-book list actions and the
// unique speed-dial codes (see the header).
#include "webadmin/adrbook_list_actions.h"

#include <vector>

#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "web/http_request.h"
#include "webadmin/adrbook_access.h"
#include "webadmin/selected_rows.h"

namespace {

// Each action filters the ticked row ids through adrbook_row_changeable, then writes or deletes
// the rows that pass. The ids are gathered into a vector before the first change, so no row is
// altered while the selection is still being checked. White and black listing share one setter and
// differ only in the word stored in the type column. make_speed_dial_unique stands apart from the
// ticked rows and expects the entry to be saved already.
std::vector<int> changeable_selected_rows(const http_request& request, const std::map<str, str>& fields,
                                          const str& current_domain)
{
    std::vector<int> rows;
    for (int row : selected_row_ids(fields))
        if (adrbook_row_changeable(*request.session, row, current_domain))
            rows.push_back(row);
    return rows;
}

bool set_selected_type(http_request& request, const std::map<str, str>& fields, const str& current_domain,
                       const str& type)
{
    for (int row : changeable_selected_rows(request, fields, current_domain))
        adrbook.set(row, column::type, type, true, true);
    return false;
}

}

bool white_list_action(http_request& request, const str&, const std::map<str, str>& fields,
                       const str& current_domain)
{
    return set_selected_type(request, fields, current_domain, "white");
}

bool black_list_action(http_request& request, const str&, const std::map<str, str>& fields,
                       const str& current_domain)
{
    return set_selected_type(request, fields, current_domain, "black");
}

bool delete_address_action(http_request& request, const str&, const std::map<str, str>& fields,
                           const str& current_domain)
{
    for (int row : changeable_selected_rows(request, fields, current_domain))
        adrbook.delete_row(row);
    return false;
}

void make_speed_dial_unique(const str& domain_id, int entry, const str& code)
{
    // An empty code would select the domain's entries that have no code, and each would be logged
    // and rewritten.
    if (code.empty())
        return;
    for (int row : adrbook.select_rows_2(column::speed, code, column::domain, domain_id, 0x7fffffff, 0, false)) {
        // The entry already holds the code and must keep it. With code *5 on rows 7 and 12 and
        // entry 12, only row 7 is cleared.
        if (row == entry)
            continue;
        if (log_enabled(5, 5))
            log_message(5, 5, str::format("Setting speed dial number: %s is ambiguous, erasing old entry", code),
                        str::null);
        adrbook.set(row, column::speed, str(), true, true);
    }
}
