// webadmin/account_list.h -- the paged account list of a domain: its rows,
// the headers of its optional columns, the index of its pages and the
// previous/next links.
//
// A page lists at most the domain's `acct_list_size` aliases (25 when it is
// not a number from 25 to 5000) from position `skip` of the domain's alias
// index, optionally filtered by `view_type`: "all" or empty (every alias),
// "a_extensions", "r_extensions", "u_extensions" (extensions; with, without
// registrations) or an account type. What phones and users wrote (display
// names, account names, forwarding targets, MAC, cell, email) is escaped; a
// phone's web address is linked only when it is an http(s) URL.
// Owns:    nothing; reads the session variables "domain", "skip",
//          "view_type", the domain's row and the accounts' rows.
// Lock:    ctrl_run_mutex, held by the caller (the page expansion).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The page size of the domain.
int account_page_size(int domain_id);
// The rows of one page, each "<tr>...</tr>\r\n" in byte-wise alias order.
// pages: account type -> the page that edits it ("-": no link); labels:
// type -> its label. A type missing from pages drops its row (logged).
void emit_user_list(str& out, http_request& request, const std::map<str, str>& pages,
                    const std::map<str, str>& labels, const str& view_type);
// "<td>label</td>" for each optional column the domain shows (MAC, cell,
// email), labels from the page's group.
void emit_column_headers(str& out, http_request& request, const str& group, int domain_id);
// One link per page of the unfiltered list: "<a href=page?skip=N>first...last</a>",
// separated by blanks.
void emit_user_index(str& out, http_request& request, const str& page);
// The previous and next links of the list filtered by filter; the previous
// link never points below skip 0.
void emit_accounts_nav(str& out, http_request& request, const str& page, const str& filter);
