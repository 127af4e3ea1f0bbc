// email/email_template.h -- the email template processor: braced markers in
// a built-in template ("email_missed.htm" ...) replaced by the composer's
// variables, translations, blocks shown only when a variable has a value,
// click-to-dial links; and the subject taken from the document's title.
// Owns:    nothing: the depth of skipped blocks lives in one expansion.
// Lock:    ctrl_run_mutex, held by the caller (settings, tables, pages).
// Runs on: the application threads.
//
// Markers: {ssi COMMAND ARGS...} and {lng ITEM} (the first word in any case);
// any other braced text passes unchanged (style sheets, scripts). Commands:
// start/stop VAR VALUE (a block shown when VAR equals VALUE; blocks nest),
// li KEY, file NAME, variable VAR, htmvar VAR, enum VAR KEY=TEXT...,
// c2d VAR [IMG [ADRIMG]], c2dcode VAR, oem copyright|login|web|help,
// max_calls KEY, max_registrations.
#pragma once

#include <map>

#include "accounts/email_template_hooks.h"
#include "runtime/str.h"

// The composer's variables. "lang" (translations, default "en"), "user" (the
// account of the click-to-dial links) and "images" (content ids the links
// use, blank-separated, appended to) mean something to the processor.
typedef std::map<str, str> email_template_vars;

// The expanded text; name is the dictionary group of the translations.
str expand_email_template(const str& text, email_template_vars& vars, const str& name);
// The text of the document's <title> element (any case); empty and logged
// when there is none.
str extract_html_title(const str& html);
// "scheme://host:port" of a web address.
str url_base(const str& url);

// The template processor and the address forms of email/ for the composers
// below it (accounts/email_template_hooks.h).
email_template_hooks email_template_entries();
