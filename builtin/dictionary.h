// builtin/dictionary.h -- the translation dictionary: every user-visible web
// text by group (normally the page's file name), item and language, loaded
// from "dict.txt" of the file store, with fallbacks to the item's own page
// group, the empty group and English.
// Owns:    the three name tables (groups, items, languages) and the text map.
// Lock:    ctrl_run_mutex, held by the callers; loading runs at start-up.
// Runs on: main at start-up; the web connection threads and the application.
#pragma once

#include <map>

#include "runtime/str.h"

// Empties the texts and loads "dict.txt" (TAB-separated; first line: two
// titles, then the language codes); sets and saves setting languages_web to
// the codes.
void load_dictionary();

// The number of a name in its table (names are compared lower-cased); an
// unknown name is entered with the next number unless lookup_only (then 0).
int dict_intern(std::map<str, int>& table, const str& name, bool lookup_only);
// language | item << 6 | group << 20; 0 in lookup-only mode when a name is
// unknown.
unsigned dict_key(const str& group, const str& item, const str& language, bool lookup_only);

// The text with the fallbacks; empty (and a log line) when none has it.
str dict_lookup(const str& group, const str& item, const str& language);
// dict_lookup with an empty language taken as "en".
str dict_translate(const str& group, const str& item, const str& language);
// Appends dict_translate's text to out without copying the text's handle.
void dict_append_translation(str& out, const str& group, const str& item, const str& language);
// One exact lookup, no fallback, no log; empty when absent.
str dict_try_translate(const str& group, const str& item, const str& language);
// Stores the text, or removes the entry when the text is empty.
void dict_set_translation(const str& group, const str& item, const str& language, const str& text);
