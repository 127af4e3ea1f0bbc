// builtin/web_pages.h -- the file store: every page, template, script, image
// and data file the system carries, by file name, with the two ways to
// replace one without a new program (a `webpages` row, a file in html/), and
// the help links of the pages.
// Owns:    the store's entries (name -> bytes in the program image), the help
//          links, the cache of html/ files read (by name, checked by a stat
//          at every use, under its own lock).
// Lock:    ctrl_run_mutex held by the callers of get_file and get_text (they
//          read the `webpages` table); the entries are written only at start-up.
//          get_text_without_lock needs no lock: it reads the built-in entries
//          (fixed after start-up), html/ through the cache (own lock) and a
//          copy of the global row names (own lock), which a row watch on
//          `webpages` marks stale at every change and get_file makes again.
// Runs on: main at start-up; the web connection threads and the application.
#pragma once

#include "runtime/str.h"

namespace web_pages {

// Registers every built-in file (builtin/file_lists.txt, packed by the
// build), then filters the vendor sections of "pnp.xml" and "ringtones.xml".
void init();

// Enters one file (bytes that live as long as the process) under its name.
void register_file(const str& name, const char* location, int length);

// The file: the account's `webpages` row (domain and account given), the
// domain's row, the global row, html/<name> (safe names that stay inside
// html/, not empty), the built-in file; else empty and a log line. The time
// stamp is the row's `timestamp`, or the build time text for html/ and the
// built-in files.
str get_file(const str& name, str& time_stamp, int domain_id, int account_id);
// get_file without a leading UTF-8 byte-order mark.
str get_text(const str& name, str& time_stamp, int domain_id, int account_id);
str get_text(const str& name);
// get_text(name, stamp, 0, 0) for a caller that does not hold ctrl_run_mutex:
// true with the html/ or built-in file when no global `webpages` row names it.
// False (nothing logged) when a row may name it, the copy of the row names is
// stale (no get_file since the last change of the table), or there is no such
// file or it is empty: the caller then takes the lock and asks get_text.
bool get_text_without_lock(const str& name, str& content, str& time_stamp);
// Reads html/<name> or the built-in file for the calling thread's next
// get_file of that name with domain 0, without a lock: a web connection
// thread reads the page it is about to answer before it takes ctrl_run_mutex,
// so that the stat and the read of html/ do not keep other connections waiting
// for the lock. get_file takes the text (once) when no global `webpages` row
// names the file by the copy of the row names it has just made current, and
// reads as usual otherwise. Nothing is kept when a row may name the file or
// there is no such file. forget_read_ahead drops what is kept; the thread
// calls it at the end of every request.
void read_ahead(const str& name);
void forget_read_ahead();
// html/<name> or the built-in file only (no rows); a built-in file loses its
// byte-order mark.
str read_raw_file(const str& name);

// Drops the lines of the maker's vendor sections marked off from the stored
// file (the text read through get_text), and points the entry at the result.
void filter_vendor_sections(const str& name);

// The build time text ("Mon, DD YYYY HH:MM:SS GMT", five words), the time
// stamp of html/ and built-in files; init sets it.
const str& build_time_text();
void set_build_time_text(const str& text);

}

// The help link of a page: the help path and the page's link from
// "helplinks.txt"; empty when the page has none. An unknown page reloads the
// file.
str help_link_of(const str& page);

// The built-in logo (a PNG image, the built-in "img/l11.gif"), served when
// setting app_logo names nothing readable.
str get_default_logo();
