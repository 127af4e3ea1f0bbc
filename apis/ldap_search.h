// apis/ldap_search.h -- the address-book search of the LDAP server: the
// bound account's personal book, its domain's shared book and the domain's
// extensions whose first or last name begins with the filter's prefix,
// merged and sorted, each as one entry with cn, telephoneNumber and (for an
// extension with a mobile number) mobileTelephoneNumber.
// Owns:    nothing: reads adrbook, users and extensions.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection thread of the LDAP connection.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "apis/ldap_server.h"
#include "runtime/str.h"

// One found row: its source and its row id.
struct ldap_candidate {
    bool extension;     // a users row; else an adrbook row
    int row;
};
// The first entries by sort key (lower-case first and last name, row id,
// kind letter); rows without a name are never kept. With a limit only the
// first `limit` keys stay, so a search over many rows holds few of them.
struct ldap_candidates {
    std::map<str, ldap_candidate> by_key;
    uint64_t limit = 0;     // 0: all
};

// The prefix of a substrings filter on cn (the filter's tag and content);
// empty for every other filter, which then matches every entry.
str ldap_filter_prefix(int tag, const str& content);

void ldap_add_address_book_matches(const str& prefix, const std::vector<int>& rows, ldap_candidates& out);
void ldap_add_extension_matches(const str& prefix, const std::vector<int>& rows, ldap_candidates& out);

// Answers one searchRequest: an entry per match up to the size limit, then
// the searchResultDone.
void ldap_search_request(ldap_connection& connection, uint64_t message_id, const str& content);
