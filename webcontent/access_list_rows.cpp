// webcontent/access_list_rows.cpp -- the access list page's rows (see the header).
#include "webcontent/access_list_rows.h"

#include <map>

#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/web_text.h"

namespace {

// The mask with at least two digits, then the address: masks sort by value.
str row_key(int mask, const str& address)
{
    str key = mask >= 0 && mask < 10 ? str::format("0%d", mask) : str::format("%d", mask);
    key.append(address);
    return key;
}

}

void access_list_rows(str& out, const str& page_name, const str& language)
{
    // Translations already looked up, by type, so that the dictionary is asked once per type and
    // not once per entry.
    std::map<str, str> labels;
    std::map<str, str> rows;
    // Row ids are positive; a result of 0 or less ends the walk.
    for (int id = accesslist.first_row_id(); id > 0; id = accesslist.next_row_id(id)) {
        str address = accesslist.get(id, column::adr);
        int mask = accesslist.get(id, column::mask).to_int();
        str type = accesslist.get(id, column::type);
        str reason = accesslist.get(id, column::reason);
        auto label = labels.find(type);
        if (label == labels.end())
            label = labels.emplace(type, dict_translate(page_name, type, language)).first;
        // The leading blank belongs to this text, so an entry without a reason gets neither blank
        // nor parentheses.
        str reason_text = reason.empty() ? str() : str::format(" (%s)", escape_html_entities(reason));
        rows[row_key(mask, address)] = str::format(
            "<td class=\"cText\">%s/%d</td><td class=\"cText\">%s%s</td><td><a href=\"%s?da=%d\"><img src=\"img/delete.gif\"></a></td>",
            escape_html_entities(address), mask, label->second, reason_text, page_name, id);
    }
    for (const auto& row : rows)
        out.append(str::format("<tr>%s</tr>\r\n", row.second));
}
