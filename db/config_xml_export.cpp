// db/config_xml_export.cpp -- writing tables as configuration document commands.
// The text has no line breaks or indentation between elements, so a document
// of a large system stays one compact text.
#include "db/config_xml.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/xml.h"

// The 19 tables that make a configuration, in the order that applying needs:
// domains before the accounts that name them, dial plans before their entries.
static table* const exported_tables[] = {
    &domains,  &domain_alias, &users,   &user_alias,  &extensions, &attendants, &callingcards,
    &hunts,    &hoots,        &srvflags, &ivrnodes,   &acds,       &conferences, &dial_plan,
    &dial_plan_entry, &adrbook, &trunks, &colines,    &mohs,
};

static_assert(sizeof exported_tables / sizeof exported_tables[0] == 19);

// A value in double quotes: written as it stands unless it holds a double
// quote, which only the five entities can carry.
static str quote_value(const str& value)
{
    str out = "\"";
    out.append(value.contains('"') ? xml_escape(value) : value);
    out.append('"');
    return out;
}

str table::export_xml() const
{
    str name = quote_value(dir);
    str out = "<DeleteTable table=";
    out.append(name);
    out.append("/>");
    for (auto& row : rows) {
        out.append("<SetEntry table=");
        out.append(name);
        out.append(str::format(" row=\"%d\">", row.first));
        for (auto& c : columns) {
            out.append("<Column name=");
            out.append(quote_value(c.first));
            out.append('>');
            out.append(xml_escape(row.second.cells[(size_t)c.second]));
            out.append("</Column>");
        }
        out.append("</SetEntry>");
    }
    return out;
}

str export_tables_xml()
{
    expect_ctrl_run_mutex();
    str out;
    for (const table* t : exported_tables)
        out.append(t->export_xml());
    return out;
}
