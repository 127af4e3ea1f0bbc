// distribution/acd_queues.cpp -- queues of a domain and their rows (see the header).
#include "distribution/acd_queues.h"

#include <algorithm>
#include <climits>

#include "db/column_names.h"
#include "db/schema.h"

namespace {

const str acd_queue_type = "acds";

}  // namespace

std::vector<int> domain_acd_queues(int domain_id)
{
    if (domain_id == 0)
        return {};
    // The index gives its rows in the order they were loaded: sorted here so
    // that every walk takes the queues by row id.
    std::vector<int> queues =
        users.select_rows_2(column::domain, str(domain_id, 0), column::type, acd_queue_type, INT_MAX, 0, false);
    std::sort(queues.begin(), queues.end());
    return queues;
}

int acd_queue_row(int queue_account_id)
{
    if (queue_account_id == 0 || users.get(queue_account_id, column::type) != acd_queue_type)
        return 0;
    int row = users.get(queue_account_id, column::id).to_int();
    return row != 0 && acds.has_row(row) ? row : 0;
}
