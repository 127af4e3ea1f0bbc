// apis/soap_log_text.cpp -- masking a SOAP body for the log (see the header).
#include "apis/soap_log_text.h"

#include <algorithm>
#include <vector>

#include "apis/soap_dispatch.h"
#include "corebus/bus_envelope.h"
#include "db/table_cell_address.h"
#include "runtime/xml.h"

namespace {

// A slice of the body to mask, in block offsets.
struct masked_range {
    int from, to;
};

// The tables whose columns the administration requests take as parameters
// named after them (CreateExtension's password, CreateTrunk's reg_pass ...).
const char* const parameter_tables[] = {"extensions", "users", "domains", "trunks", "hoots"};

bool is_secret_parameter(const str& name)
{
    str column = name.to_lower();
    for (const char* t : parameter_tables)
        if (is_secret_column(t, column))
            return true;
    return false;
}

// The Value slices of the request's Column parameters whose Name is a
// secret column of its Table, and the content of parameters named after a
// secret column.
void secret_values(const str& request, std::vector<masked_range>& out)
{
    str table_name;
    std::vector<soap_element> columns;
    str rest = request;
    soap_element e;
    while (soap_next_element(rest, e)) {
        if (e.name.equals_nocase("Table"))
            table_name = soap_text(e.content);
        else if (e.name.equals_nocase("Column"))
            columns.push_back(e);
        else if (!e.content.empty() && is_secret_parameter(e.name))
            out.push_back(masked_range{e.content.start, e.content.end});
    }
    for (const soap_element& column : columns) {
        str name, value;
        str inner = column.content;
        soap_element c;
        while (soap_next_element(inner, c)) {
            if (c.name.equals_nocase("Name"))
                name = soap_text(c.content);
            else if (c.name.equals_nocase("Value"))
                value = c.content;
        }
        if (!value.empty() && is_secret_column(table_name, name))
            out.push_back(masked_range{value.start, value.end});
    }
}

// The text with the ranges (in block offsets, ascending) replaced by
// asterisks, and Password elements masked as on the bus.
str masked_text(const str& text, const std::vector<masked_range>& masked)
{
    if (masked.empty())
        return bus_text_for_log(text);
    str out;
    int copied = text.start;
    for (const masked_range& m : masked) {
        if (m.from < copied)
            continue;
        out.append(text.slice_at(copied, m.from));
        out.append("********");
        copied = m.to;
    }
    out.append(text.slice_at(copied, text.end));
    return bus_text_for_log(out);
}

}  // namespace

str soap_request_text_for_log(const str& content)
{
    std::vector<masked_range> masked;
    secret_values(content, masked);
    std::sort(masked.begin(), masked.end(), [](const masked_range& a, const masked_range& b) { return a.from < b.from; });
    return masked_text(content, masked);
}

str soap_text_for_log(const str& body)
{
    std::vector<masked_range> masked;
    str parts;
    soap_element root, part, request;
    str whole = body;
    if (soap_next_element(whole, root))
        parts = root.content;
    while (soap_next_element(parts, part)) {
        str requests = part.content;
        while (soap_next_element(requests, request))
            secret_values(request.content, masked);
    }
    std::sort(masked.begin(), masked.end(), [](const masked_range& a, const masked_range& b) { return a.from < b.from; });
    return masked_text(body, masked);
}
