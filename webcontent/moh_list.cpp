// webcontent/moh_list.cpp -- the music-on-hold list rows (see the header).
#include "webcontent/moh_list.h"

#include <map>

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/html_escape.h"

void emit_moh_list(str& out, const str& page)
{
    // Filed by the raw name, so that escaping does not change the order.
    std::map<str, str> rows;
    for (int row : mohs.list_rows(0x7fffffff, 0, false))
        rows[mohs.get(row, column::name)] =
            str::format("<td class=\"cText\"><a href=\"%s?editmoh=%d\">%s</a></td>", page, row,
                        html_escape(mohs.get(row, column::name)));
    for (const auto& row : rows)
        out.append(str::format("<tr>%s</tr>\r\n", row.second));
}
