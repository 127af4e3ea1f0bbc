// accounts/caller_identity.cpp -- display names, From texts, caller numbers
// and address-book names (see the header).
#include "accounts/caller_identity.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"

// Builds the texts that present an account or an incoming caller. An account's `users` row leads
// through `id` to a detail row with its names, and through `alias` to the `user_alias` row that
// gives its address. Caller numbers come from the ANI list, which is cut into entries, split into
// trunk and number, and normalized before any comparison or return. Incoming callers are rewritten
// to a known domain and global number first, since the address book is searched by that number.
static str join_names(const str& first, const str& second)
{
    // With one part empty the plain sum is enough and leaves no stray blank: "" and "Smith" give
    // "Smith".
    if (first.empty() || second.empty())
        return first + second;
    return first + " " + second;
}

str get_account_display_name(int account_id)
{
    str type = users.get(account_id, column::type);
    // `id` is a row number in the table that belongs to the account's type, so it means nothing
    // until the type is known.
    int detail = users.get(account_id, column::id).to_int();
    if (type == "extensions") {
        str name = join_names(extensions.get(detail, column::first_name), extensions.get(detail, column::display_name));
        return name.empty() ? get_account_name(account_id) : name;
    }
    // For these types the type text is also the name of the detail table.
    if (type == "srvflags" || type == "hoots" || type == "hunts" || type == "ivrnodes" ||
        type == "attendants" || type == "acds")
        return find_table(type).get(detail, column::display);
    if (type == "conferences" || type == "orbits")
        return find_table(type).get(detail, column::name);
    return str();
}

str get_adrbook_entry_name(int adrbook_row)
{
    return join_names(adrbook.get(adrbook_row, column::first), adrbook.get(adrbook_row, column::name));
}

str get_account_address(int account_id)
{
    // `alias` holds the row id of the primary alias; both name and domain are read from that row,
    // so the two parts of the address belong together.
    int alias = users.get(account_id, column::alias).to_int();
    return user_alias.get(alias, column::name) + "@" + get_domain_name(user_alias.get(alias, column::domain).to_int());
}

str get_account_uri(int account_id, int alias_id)
{
    int alias = alias_id != 0 ? alias_id : users.get(account_id, column::alias).to_int();
    sip_uri uri("sip", user_alias.get(alias, column::name),
                get_domain_name(user_alias.get(alias, column::domain).to_int()), str());
    return uri.get_text();
}

str get_account_name_addr(int account_id, const str& given)
{
    if (!given.empty() && domains.get(get_account_domain(account_id), column::canon) == "false")
        return given;
    name_addr out(sip_uri(get_account_uri(account_id, 0)));
    // The names are read directly here: get_account_display_name would put the account name in
    // place of two empty parts. Other account types get the bare URI.
    if (is_extension_account(account_id)) {
        int detail = users.get(account_id, column::id).to_int();
        out.set_display_name(join_names(extensions.get(detail, column::first_name),
                                        extensions.get(detail, column::display_name)));
    }
    return out.print();
}

// The account's ANI list: its own cell, else its domain's.
static str account_ani_list(int account_id, int domain_id)
{
    str list = users.get(account_id, column::ani);
    return list.empty() ? domains.get(domain_id, column::ani) : list;
}

// One entry of an ANI list: a trunk name and a number, or a plain number
// (empty trunk). A colon with nothing after it qualifies nothing.
struct ani_entry {
    str trunk;
    str number;
};

// Splits at the colon: "T1:42" gives trunk "T1" and number "42". "42:" stays whole as a plain
// entry, and ":42" gives an empty trunk, so it counts as plain too.
static ani_entry split_ani_entry(const str& entry)
{
    int colon = entry.find(":");
    if (colon < 0 || colon + 1 >= entry.length())
        return ani_entry{str(), entry};
    return ani_entry{entry.left(colon), entry.substr(colon + 1)};
}

// Runs of blanks, also at either end, produce no empty entries: " 41  T1:42 " gives "41" and
// "T1:42".
static std::vector<str> ani_entries(const str& list)
{
    std::vector<str> out;
    int i = 0;
    int n = list.length();
    while (i < n) {
        while (i < n && list.at(i) == ' ')
            i++;
        int start = i;
        while (i < n && list.at(i) != ' ')
            i++;
        if (i > start)
            out.push_back(list.substr(start, i - start));
    }
    return out;
}

str get_account_ani(int account_id)
{
    int domain_id = get_account_domain(account_id);
    for (const str& text : ani_entries(account_ani_list(account_id, domain_id))) {
        ani_entry entry = split_ani_entry(text);
        // Entries bound to a trunk are passed over, as no trunk is known here.
        if (entry.trunk.empty())
            return normalize_phone_number(domain_id, entry.number);
    }
    return str();
}

// A decimal digit from the CSPRNG: bytes of 250 and above are drawn again, so
// every digit is equally likely.
static char random_digit()
{
    for (;;) {
        int b = random_bytes(1).at(0);
        // 250 is the largest multiple of 10 a byte can reach, so 0 to 249 yield each digit 25
        // times; keeping 250 to 255 would give the digits 0 to 5 one extra chance each.
        if (b < 250)
            return (char)('0' + b % 10);
    }
}

str make_unique_epid()
{
    for (;;) {
        str epid;
        for (int i = 0; i < 10; i++)
            epid.append(random_digit());
        // The number is compared only with those already stored, so the caller must write it to
        // its row before another one is drawn.
        if (users.find_row(column::epid, epid) == 0)
            return epid;
    }
}

// The account's EPID, made and written at its first use.
static str account_epid(int account_id)
{
    // A stored EPID is reused, so the account presents the same one on later emergency calls.
    str epid = users.get(account_id, column::epid);
    if (!epid.empty())
        return epid;
    epid = make_unique_epid();
    users.set(account_id, column::epid, epid, true, false);
    if (log_enabled(0, 5))
        log_message(0, 5, str::format("Generated EPID %s for user %s", format_arg(epid),
                                      format_arg(get_account_name(account_id))),
                    str::null);
    return epid;
}

str get_trunk_caller_id(int account_id, int trunk_id, bool emergency, const str& presented)
{
    int domain_id = get_account_domain(account_id);
    // The emergency numbers are tried first; when the trunk does not use EPIDs and there is no
    // usable `eani`, the call falls through to the ordinary choice below.
    if (emergency) {
        if (trunks.get(trunk_id, column::use_epid) == "true")
            return account_epid(account_id);
        if (is_extension_account(account_id)) {
            str eani = normalize_phone_number(domain_id, get_extension_field(account_id, column::eani));
            if (!eani.empty())
                return eani;
        }
    }
    // The presented number is brought to the same form as the list entries, otherwise equal
    // numbers typed differently would not match.
    str wanted = normalize_phone_number(domain_id, presented);
    str trunk_name = trunk_id != 0 ? trunks.get(trunk_id, column::name) : str();
    str first;
    str matching;
    bool first_seen = false;
    // With the list "41 T1:42 43", and numbers that normalizing leaves alone, trunk T1 gets 42
    // whatever was presented. Another trunk gets 43 when 43 was presented, and 41 when 99 was.
    for (const str& text : ani_entries(account_ani_list(account_id, domain_id))) {
        ani_entry entry = split_ani_entry(text);
        if (!entry.trunk.empty()) {
            // An entry for this trunk ends the search at once, even after a plain entry has
            // matched; that is why a plain match is only remembered and not returned inside the
            // loop.
            if (trunk_id != 0 && entry.trunk.equals_nocase(trunk_name))
                return normalize_phone_number(domain_id, entry.number);
            continue;
        }
        str number = normalize_phone_number(domain_id, entry.number);
        // A flag marks the first plain entry instead of a test for empty text, so a first entry
        // that normalizes to nothing still holds that place.
        if (!first_seen) {
            first_seen = true;
            first = number;
        }
        if (matching.empty() && number == wanted)
            matching = number;
    }
    return matching.empty() ? first : matching;
}

str lookup_address_book(const str& text, int domain_id, int account_id, str& out_cmc)
{
    name_addr caller(text);
    caller.clear_tag();
    sip_uri& uri = caller.uri();
    str user_param = uri.get_param("user");
    // With user=phone the user part is a telephone number, so the given domain applies whatever
    // the host says; otherwise the host decides, and 0 means it is not one of the system's
    // domains.
    int number_domain = user_param.equals_nocase("phone") ? domain_id : find_domain(uri.host());
    if (number_domain != 0) {
        uri.set_host(get_domain_name(number_domain));
        if (domains.get(number_domain, column::canon) == "false")
            return caller.print();
    }
    str number = to_global_number_for_domain(number_domain, uri.user());
    if (number.empty())
        return caller.print();
    // The global number replaces the user part before the search, so the caller is shown in that
    // form even when no entry is found.
    uri.set_user(number);
    bool personal = true;
    int row = adrbook.find_row_2(column::number, number, column::user, str(account_id, 0));
    if (row == 0) {
        personal = false;
        // The empty `user` limits this search to entries without an owner, which keeps other
        // accounts' personal entries out of the result.
        row = adrbook.find_row_3(column::number, number, column::domain, str(number_domain, 0), column::user, str());
    }
    if (row == 0)
        return caller.print();
    str name = get_adrbook_entry_name(row);
    // An entry without a name leaves the caller's own display name in place, but its `cmc` is
    // still handed out below.
    if (!name.empty()) {
        caller.set_display_name(name);
        if (log_enabled(3, 8)) {
            if (personal)
                log_message(3, 8, str::format("Found %s in address book of user %s", format_arg(number),
                                              format_arg(get_account_address(account_id))),
                            str::null);
            else
                log_message(3, 8, str::format("Found %s in address book of domain %s", format_arg(number),
                                              format_arg(get_domain_name(number_domain))),
                            str::null);
        }
    }
    out_cmc = adrbook.get(row, column::cmc);
    return caller.print();
}

str format_name_with_detail(const str& text, const str& detail)
{
    if (detail.empty())
        return text;
    return str::format("%s (%s)", format_arg(text), format_arg(detail));
}
