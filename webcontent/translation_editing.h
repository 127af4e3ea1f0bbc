// webcontent/translation_editing.h -- the system administrator's editor of
// the web texts: the texts of one page group in one language, or a file's raw
// text, for the editing page; and saving an edited group back into the
// dictionary, its stored copy (the `webpages` row "dict.txt") and, with
// setting write_dict, the file dict.txt of the working directory.
// Owns:    nothing; reads and writes the dictionary and the `webpages` row.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The console envelope with "<content>" holding one "item: text\r\n" line per
// item of the page group in the language (the built-in or override file when
// from_default, else the stored copy first); empty below level 0 or for a
// language the dictionary has no column for.
str ajax_load_translation(const str& page, bool from_default, const str& language, int session_level);

// The console envelope with the page's raw text in "<content>" for domain 0
// and level 0; with another domain the envelope alone; empty below level 0.
str ajax_load_template(int domain_id, int account_id, const str& page, bool from_default, int session_level);

// Stores the translation text ("item: text" lines) of the page group in the
// language: in the dictionary at once, and rewritten into the whole
// dictionary text, saved to the `webpages` row and, when write_dict is
// "true", to dict.txt. A language without a column changes the dictionary
// in memory only (logged).
void save_web_page_edit(const str& translation, const str& page, const str& language);
