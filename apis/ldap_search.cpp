// apis/ldap_search.cpp -- the address-book search (see the header).
#include "apis/ldap_search.h"

#include <climits>
#include <iterator>

#include "accounts/account_fields.h"
#include "apis/ldap_elements.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"

namespace {

// Answers an address-book search in two passes over the tables. The first pass gathers the rows
// whose names match the filter's prefix into one sorted map shared by the three sources, which
// holds only row ids and is cut back to the size limit as it grows. The second pass walks that map
// in key order, reads the full fields of each row kept and appends one entry message to the
// connection's replies. The closing message follows the entries, and is the whole answer when no
// account is bound.
const int tag_set = 0x31;
const int tag_substrings = 0xA4;
const int tag_entry = 0x64;
const int tag_done = 0x65;

// The first n bytes of the name part are the prefix, ASCII case ignored.
bool begins_with(const str& part, const str& prefix)
{
    // An empty prefix passes both checks and matches every name, which is how a search without a
    // usable filter lists everything.
    int n = prefix.length();
    if (part.length() < n)
        return false;
    for (int i = 0; i < n; i++) {
        int a = part.at(i), b = prefix.at(i);
        // Upper and lower case ASCII letters lie 32 apart, so 'A' (65) matches 'a' (97); bytes
        // outside A to Z and a to z must be equal.
        if (a != b && !(a >= 'A' && a <= 'Z' && a + 32 == b) && !(b >= 'A' && b <= 'Z' && b + 32 == a))
            return false;
    }
    return true;
}

// The row id and kind letter keep keys unique, so two people of the same name, or a users row and
// an adrbook row with the same id, do not overwrite each other. An empty first name leaves no
// leading blank: last name Smith in adrbook row 12 gives "smith 12 a" and sorts under s. Row ids
// compare as text, so 10 comes before 9.
str sort_key(const str& first, const str& last, int row, char kind)
{
    return str::format("%s %s %d %c", first, last, row, kind).to_lower().trim(str::lws);
}

// A row without a name gives no entry and does not count against the limit:
// it is left out here already.
void add_match(const str& prefix, const str& first, const str& last, bool extension, int row, ldap_candidates& out)
{
    if (!begins_with(first, prefix) && !begins_with(last, prefix))
        return;
    if (first.trim(str::lws).empty() && last.trim(str::lws).empty())
        return;
    out.by_key[sort_key(first, last, row, extension ? 'e' : 'a')] = ldap_candidate{extension, row};
    // The key dropped may be the one just added: with limit 2 and keys a and c, adding b drops c,
    // while adding d drops d again.
    if (out.limit != 0 && out.by_key.size() > out.limit)
        out.by_key.erase(std::prev(out.by_key.end()));
}

// The id column of a users row holds the row number in the extensions table, where the names and
// the mobile number are kept.
int extension_row(int account)
{
    return users.get(account, column::id).to_int();
}

void append_attribute(str& out, const char* type, const str& value)
{
    // An empty value leaves the whole attribute out, so an entry without a mobile number does not
    // carry an empty one.
    if (value.empty())
        return;
    // Each attribute is a sequence of its type and a set of values; the set is filled first
    // because it is wrapped into the attribute, and that into out.
    str values, attribute;
    ber_append_element(values, ber_tag_octets, value);
    ber_append_element(attribute, ber_tag_octets, str(type));
    ber_append_element(attribute, tag_set, values);
    ber_append_element(out, ber_tag_sequence, attribute);
}

// The entry of the candidate; empty when its name is empty (it is skipped).
str entry_content(const ldap_candidate& c)
{
    str first, last, number, mobile;
    if (c.extension) {
        // For an extension c.row is the users row: the account name is looked up by it directly,
        // the other fields through the extensions row.
        int row = extension_row(c.row);
        first = extensions.get(row, column::first_name);
        last = extensions.get(row, column::display_name);
        number = get_account_name(c.row);
        // Only the part of the cell before its first space is used as the mobile number.
        mobile = extensions.get(row, column::cell_dis).field(0, ' ');
    } else {
        first = adrbook.get(c.row, column::first);
        last = adrbook.get(c.row, column::name);
        number = adrbook.get(c.row, column::display_number);
    }
    str cn = str::format("%s %s", first, last).trim(str::lws);
    if (cn.empty())
        return str();
    str attributes;
    append_attribute(attributes, "cn", cn);
    append_attribute(attributes, "telephoneNumber", number);
    append_attribute(attributes, "mobileTelephoneNumber", mobile);
    str content;
    ber_append_element(content, ber_tag_octets, str::format("CN=%s", cn));
    ber_append_element(content, ber_tag_sequence, attributes);
    return content;
}

// The candidates of the account's own book, its domain's book and its
// domain's extensions.
void collect(int account, const str& prefix, ldap_candidates& out)
{
    str domain = str::format("%d", get_account_domain(account));
    ldap_add_address_book_matches(prefix, adrbook.select_rows(column::user, str::format("%d", account), INT_MAX, 0,
                                                              false), out);
    std::vector<int> shared;
    for (int row : adrbook.select_rows(column::domain, domain, INT_MAX, 0, false))
        if (adrbook.cell(row, column::user).empty())
            shared.push_back(row);
    ldap_add_address_book_matches(prefix, shared, out);
    ldap_add_extension_matches(prefix, users.select_rows_2(column::domain, domain, column::type, "extensions",
                                                           INT_MAX, 0, false), out);
}

}  // namespace

str ldap_filter_prefix(int tag, const str& content)
{
    if (tag != tag_substrings)
        return str();
    ldap_cursor c{content, 0, content.length()};
    ber_element e;
    while (ldap_next(c, e)) {
        if (e.tag != ber_tag_octets || !ldap_content(c, e).equals_nocase("cn"))
            continue;
        ber_element substrings, first;
        // This moves the cursor past the element after "cn" even when it is no sequence, so the
        // walk goes on behind it.
        if (!ldap_next(c, substrings))
            break;
        if (substrings.tag != ber_tag_sequence)
            continue;
        // The offsets in substrings count from the start of content, so the inner cursor runs over
        // the same string and is only bounded by the sequence's end.
        ldap_cursor inner{content, substrings.content, substrings.end};
        return ldap_next(inner, first) ? ldap_content(inner, first) : str();
    }
    return str();
}

void ldap_add_address_book_matches(const str& prefix, const std::vector<int>& rows, ldap_candidates& out)
{
    for (int row : rows)
        add_match(prefix, adrbook.cell(row, column::first), adrbook.cell(row, column::name), false, row, out);
}

void ldap_add_extension_matches(const str& prefix, const std::vector<int>& rows, ldap_candidates& out)
{
    for (int account : rows) {
        int row = extension_row(account);
        // The account is stored rather than the extensions row, because entry_content finds that
        // row again from it and needs the account for the number.
        add_match(prefix, extensions.cell(row, column::first_name), extensions.cell(row, column::display_name), true,
                  account, out);
    }
}

void ldap_search_request(ldap_connection& connection, uint64_t message_id, const str& content)
{
    // baseObject, scope, derefAliases, sizeLimit, timeLimit, typesOnly,
    // filter, attributes: only the size limit and the filter count.
    ldap_cursor c{content, 0, content.length()};
    ber_element fields[8];
    int read = 0;
    // A short or damaged request leaves read below 8. The tests on read below then fall back to no
    // limit and an empty prefix instead of using fields that were not filled.
    while (read < 8 && ldap_next(c, fields[read]))
        read++;
    uint64_t size_limit = read > 3 ? ldap_unsigned(ldap_content(c, fields[3])) : 0;
    str prefix = read > 6 ? ldap_filter_prefix(fields[6].tag, ldap_content(c, fields[6])) : str();
    if (log_enabled(14, 6))
        log_message(14, 6, str::format("Received searchRequest, cn=%s", prefix), str::null);
    // No account bound: nothing but the end of the search.
    if (connection.account != 0) {
        ldap_candidates candidates;
        // Must be set before collect, since add_match trims the map against it while the rows come
        // in.
        candidates.limit = size_limit;
        collect(connection.account, prefix, candidates);
        uint64_t sent = 0;
        for (const auto& candidate : candidates.by_key) {
            if (size_limit != 0 && sent >= size_limit)
                break;
            str entry = entry_content(candidate.second);
            // Skipped before sent is raised, so a candidate without a name takes no place under
            // the size limit.
            if (entry.empty())
                continue;
            connection.replies.append(ldap_reply(message_id, tag_entry, entry));
            sent++;
        }
    }
    connection.replies.append(ldap_reply(message_id, tag_done, ldap_result_content(0)));
}
