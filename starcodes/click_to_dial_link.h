// starcodes/click_to_dial_link.h -- the base address of the web interface and
// the links to its click-to-dial page that address books and emails show.
// Owns:    nothing.
// Lock:    ctrl_run_mutex or the web's lock, held by the callers (the
//          listener list changes only at start-up and on a port change).
// Runs on: the web request threads and the HTTP worker.
#pragma once

#include "runtime/str.h"

// `c2d_root` when it is set (unchanged, "-" included). Otherwise scheme
// "://" host: the scheme is `pref_http_scheme`, where an empty value or
// "https" means "https" when an HTTPS listener is open and "http" when not;
// the host is our address toward the internet with the matching listener's
// port when that is not the default one.
str get_pbx_base_url();

// The link that starts a click-to-dial call to the number as the account:
// relative "pac_remote_call.htm?dest=" the encoded number (the user portal);
// otherwise the base address (nothing of it for "-"), "remote_call.htm",
// "?user=" the account's name "@" domain, encoded, and "&dest=" the encoded
// number.
str make_click_to_dial_link(int account_id, const str& number, bool relative);
