// webcontent/moh_list.h -- the rows of the music-on-hold list page: one link
// per `mohs` entry of every domain, in byte order of the entry names.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (tables).
// Runs on: the web connection threads, while a page is built.
#pragma once

#include "runtime/str.h"

// Appends "<tr><td ...><a href=page?editmoh=id>name</a></td></tr>" rows;
// page is the page's own name (its links point back to it). Two entries of
// one name show once (the later row); the name is escaped for HTML.
void emit_moh_list(str& out, const str& page);
