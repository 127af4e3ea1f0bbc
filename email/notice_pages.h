// email/notice_pages.h -- the steps every templated notice shares: the page
// expanded from the domain's template (or the built-in one), its subject and
// its body as mailed (UTF-8, base64 in lines of 72 characters).
// Owns:    nothing.
// Lock:    ctrl_run_mutex held by the caller (the template lookup).
// Runs on: the caller's thread.
#pragma once

#include "email/email_template.h"
#include "runtime/str.h"

str expand_notice_page(const str& template_name, int domain_id, email_template_vars& vars);
// The page's title as a header text: the character references of the party
// texts (htmvar) turned back, line breaks as blanks.
str notice_subject(const str& page);
str encoded_notice_page(const str& page);
