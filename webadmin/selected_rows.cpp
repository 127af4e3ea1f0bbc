// webadmin/selected_rows.cpp -- the row ids of ticked check boxes (see the
// header).
#include "webadmin/selected_rows.h"

#include <algorithm>

int selected_row_id(const str& field_name)
{
    return field_name.field(1, '_').to_int();
}

std::vector<int> selected_row_ids(const std::map<str, str>& fields)
{
    std::vector<int> ids;
    for (const auto& field : fields) {
        int id = selected_row_id(field.first);
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}
