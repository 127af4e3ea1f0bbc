// webcontent/users_csv.cpp -- the CSV export of a domain's accounts (see the header).
#include "webcontent/users_csv.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/web_text.h"

namespace {

// Names up to 10 characters padded on the left, so numbers sort by value.
str sort_key(const str& name)
{
    str key;
    // "42" gets eight blanks and "100" seven, and a blank sorts before a digit, so 42 comes first.
    // A name of 10 or more characters is its own key.
    for (int i = name.length(); i < 10; i++)
        key.append(' ');
    key.append(name);
    return key;
}

}

void get_users_csv(str& out, int domain_id, const std::map<str, str>& type_labels)
{
    // The map keyed by sort_key does the ordering, so the lines are appended only after every
    // account has been read.
    std::map<str, str> lines;
    for (int account : users.select_rows(column::domain, str::format("%d", domain_id), 1 << 30, 0, false)) {
        str name = get_account_name(account);
        str type = users.get(account, column::type);
        // A type without a label leaves that column empty; the account is still exported.
        auto label = type_labels.find(type);
        bool extension = type == "extensions";
        str mac = extension ? get_extension_field(account, column::mac) : str();
        str epid = extension ? users.get(account, column::epid) : str();
        lines[sort_key(name)] = str::format("%s;%s;%s;\"%s\";\"%s\"\r\n", csv_quote(name, ';'),
                                            csv_quote(get_account_display_name(account), ';'),
                                            label == type_labels.end() ? str() : label->second, mac, epid);
    }
    for (const auto& line : lines)
        out.append(line.second);
}
