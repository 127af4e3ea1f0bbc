// accounts/destination_uri.cpp -- the destination URI of a dialled text (see
// the header).
#include "accounts/destination_uri.h"

#include "accounts/domains.h"
#include "sip/sip_uri.h"

str make_destination_uri(const str& number, int domain_id)
{
    int at = number.find("@");
    if (at >= 0 && at + 1 < number.length()) {
        // A colon before the "@" ends the scheme.
        int colon = number.find(":");
        sip_uri uri(colon >= 0 && colon < at ? number : "sip:" + number);
        return uri.get_text();
    }
    sip_uri uri("sip", number, get_domain_name(domain_id), str());
    return uri.get_text();
}
