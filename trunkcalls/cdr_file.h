// trunkcalls/cdr_file.h -- the "file" destination of the call records: one
// line per leg appended to a file whose name is a pattern ("$c/$m/$d.csv":
// one file per domain and day), relative to the working directory.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers (tables, settings, the file).
// Runs on: the thread that ends the leg.
#pragma once

#include "runtime/str.h"

struct cdr_record;

// The pattern with "$$" as "$", "$c" "cdr", "$m" the domain's name ("/" as
// "_"), "$d" today's date (YYYYMMDD) and "$h" the hour (2 digits) in the zone;
// "$" with any other character gives nothing.
str expand_cdr_file_name(const str& pattern, const str& domain_id, const str& zone);

// The record as one line of 18 fields (19 with the setting
// cdr_call_quality_report "true") joined by cdr_field_seperator, ended by CR
// LF; a value holding the separator or '"' is quoted with '"' (inner '"'
// doubled), CR and LF inside a value become blanks. Empty without a domain.
str cdr_file_line(const cdr_record& record);

// Appends the record's line to the file the entry (the text after "file:")
// names, else the one of cdr_file_name. The name of a domain's own entry must
// stay inside the working directory (relative, no ".." part): otherwise
// nothing is written and one line is logged. The global list's entries are
// the administrator's and are used as written.
void append_cdr_file(const str& entry, const cdr_record& record, bool domain_entry);
