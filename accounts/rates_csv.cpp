// accounts/rates_csv.cpp -- import and export of a trunk's rates as CSV text
// (see accounts/rates.h).
#include "accounts/rates.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/web_text.h"

// Turns CSV text into rows of `rates` and back. Import takes the text apart from the front: lines
// starting with "#" may change the currency, the others are split into fields, checked and stored,
// and the currency is written to the trunk after the loop. Export walks the trunk's rows and
// quotes with the same separator, so its text can be imported again.
static const char csv_separator = ',';
static const str default_currency = "USD";
static const str c_cur = "cur";
// The order is that of the fields in a CSV line, and the index constants below point into it, so
// both have to change together.
static const char* const rate_columns[] = {"name", "prefix", "price", "period", "upfront"};
static const int rate_column_count = 5;
static const int name_field = 0, prefix_field = 1, price_field = 2, period_field = 3, upfront_field = 4;

static bool is_digits(const str& s)
{
    if (s.empty())
        return false;
    for (int i = 0; i < s.length(); i++)
        if (s.at(i) < '0' || s.at(i) > '9')
            return false;
    return true;
}

// Digits, "+" and digits, or "*": anything else would never match a number.
static bool is_rate_prefix(const str& s)
{
    if (s == "*")
        return true;
    // A lone "+" leaves an empty rest, which is_digits refuses.
    return s.at(0) == '+' ? is_digits(s.substr(1)) : is_digits(s);
}

// Digits, optionally a point and digits.
static bool is_rate_price(const str& s)
{
    int point = -1;
    for (int i = 0; i < s.length() && point < 0; i++)
        if (s.at(i) == '.')
            point = i;
    if (point < 0)
        return is_digits(s);
    // Both sides need digits: "0.05" passes, ".5" and "5." fail, and "1.2.3" fails because its
    // second point lands in the right part.
    return is_digits(s.left(point)) && is_digits(s.substr(point + 1));
}

// A comment line: "#currency: XYZ" (any case, blanks around) names the currency.
static void read_comment_line(const str& line, str& currency)
{
    str text = line.trim_left('#');
    // Each currency line overwrites the value, so the last one in the text wins.
    if (text.field(0, ':').trim(str::lws).equals_nocase("currency"))
        currency = text.field(1, ':').trim(str::lws);
}

static bool add_rate_row(int trunk, const str* fields)
{
    int row = rates.new_row(false);
    if (!row)
        return false;
    rates.set(row, column::trunk, str(trunk, 0), false, false);
    // The fourth argument writes the row's file; it is true for the last field alone, so the file
    // is written once with the row complete.
    for (int f = 0; f < rate_column_count; f++)
        rates.set(row, rate_columns[f], fields[f], f == rate_column_count - 1, false);
    return true;
}

int import_rates_csv(int trunk, const str& text)
{
    if (!trunks.has_row(trunk)) {
        if (log_enabled(0, 4))
            log_message(0, 4, str::format("Rates: no trunk %d to import rates for", trunk), str::null);
        return -1;
    }
    str rest = text;
    str currency = default_currency;
    int added = 0;
    while (!rest.empty()) {
        if (rest.at(0) == '#') {
            read_comment_line(rest.get_line(), currency);
            continue;
        }
        str line = take_csv_line(rest, csv_separator);
        str fields[rate_column_count];
        for (int f = 0; f < rate_column_count; f++)
            fields[f] = take_csv_field(line, csv_separator);
        // The check comes before a row is made, so a refused line leaves nothing behind. A heading
        // line such as "name,prefix,price" drops out here too, as "prefix" is not digits.
        if (!is_rate_prefix(fields[prefix_field]) || !is_rate_price(fields[price_field]))
            continue;
        // Without a new row the import ends early: rows added so far stay, the currency is still
        // set and the count covers just those rows.
        if (!add_rate_row(trunk, fields))
            break;
        added++;
    }
    trunks.set(trunk, c_cur, currency, true, false);
    return added;
}

str export_rates_csv(int trunk)
{
    str out;
    str currency = trunks.get(trunk, c_cur);
    if (!currency.empty())
        out = str::format("#Currency: %s\r\n", currency);
    for (int row : rates.select_rows(column::trunk, str(trunk, 0), table_max_row_id, 0, false)) {
        str line = csv_quote(rates.get(row, rate_columns[name_field]), csv_separator);
        // A line that starts with "#" would read back as a comment.
        if (line.at(0) == '#')
            line = str("\"") + line + "\"";
        // Covers prefix and price, relying on their indexes being neighbours; both are written
        // even when empty, which keeps later fields in their columns.
        for (int f = prefix_field; f <= price_field; f++)
            line += str::format(",%s", csv_quote(rates.get(row, rate_columns[f]), csv_separator));
        str period = rates.get(row, rate_columns[period_field]);
        str upfront = rates.get(row, rate_columns[upfront_field]);
        // An upfront amount keeps its column even without a period, so that the
        // text reads back into the same cells.
        if (!period.empty() || !upfront.empty())
            line += str::format(",%s", csv_quote(period, csv_separator));
        if (!upfront.empty())
            line += str::format(",%s", csv_quote(upfront, csv_separator));
        out += line;
        out += str::crlf;
    }
    return out;
}
