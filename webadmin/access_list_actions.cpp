// webadmin/access_list_actions.cpp -- the access list entries (see the
// header).
#include "webadmin/access_list_actions.h"

#include <arpa/inet.h>

#include "db/column_names.h"
#include "db/schema.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "webadmin/form_dispatch.h"

namespace {

// The address bytes of an IPv4 or IPv6 text (brackets allowed); empty when
// the text is neither.
str access_address_of(const str& text)
{
    // The brackets are cut only when both are there and something stands between them: "[::1]" has
    // five characters, and the three from index 1 give "::1".
    str bare = text.length() > 2 && text.at(0) == '[' && text.at(text.length() - 1) == ']'
                   ? text.substr(1, text.length() - 2)
                   : text;
    unsigned char bytes[16];
    if (inet_pton(AF_INET, bare.c_str(), bytes) == 1 || inet_pton(AF_INET6, bare.c_str(), bytes) == 1)
        return string_to_ip(bare);
    return str();
}

// A prefix length in decimal digits; -1 for anything else.
int access_prefix_of(const str& text)
{
    if (text.empty() || text.length() > 3)
        return -1;
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return -1;
    return text.to_int();
}

}   // namespace

bool add_access_action(http_request&, const str&, const std::map<str, str>& fields, const str&)
{
    str address = access_address_of(form_field(fields, "ip"));
    int prefix = access_prefix_of(form_field(fields, "netmask"));
    bool allow = form_field(fields, "type") == "true";
    // A text that did not parse has length 0 and fits neither family. Prefix 33 is refused for the
    // 4 bytes of IPv4 but accepted for the 16 of IPv6; 0 is valid for both.
    if (prefix < 0 || !((address.length() == 4 && prefix < 33) || (address.length() == 16 && prefix < 129)))
        return false;
    // Written back from the bytes, so two spellings of one address find the same row, and adding
    // it again changes that row instead of making a second.
    str address_text = ip_to_string(address, true);
    str mask_text = str(prefix, 0);
    int row = accesslist.find_row_2(column::adr, address_text, column::mask, mask_text);
    if (row <= 0) {
        row = accesslist.new_row(false);
        if (row <= 0)
            return false;
        accesslist.set(row, column::adr, address_text, false, false);
        accesslist.set(row, column::mask, mask_text, false, false);
    }
    access_list_set(address, prefix, allow ? 1 : 0);
    // An entry changed here loses the reason and expiry it had before.
    accesslist.set(row, column::reason, str(), false, false);
    accesslist.set(row, column::expires, str(), false, false);
    accesslist.set(row, column::type, allow ? "true" : "false", true, true);
    return false;
}

bool delete_access_action(http_request&, const str& action, const std::map<str, str>& fields, const str&)
{
    int row = form_field(fields, action).to_int();
    if (row <= 0 || !accesslist.has_row(row))
        return false;
    // The running list is addressed by address and prefix, which must be read from the row before
    // it is deleted.
    access_list_remove(string_to_ip(accesslist.get(row, column::adr)), accesslist.get(row, column::mask).to_int());
    accesslist.delete_row(row);
    return false;
}
