// trunkcalls/cdr_delivery.h -- handing a leg's record to the destinations of
// its call's domain: SOAP servers ("http", "https"), TCP receivers ("cdr"),
// mail addresses ("mailto") and files ("file"). The sends are only queued
// for the web client thread; nothing waits for an answer and nothing is sent
// twice.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers and by the completion handler.
// Runs on: the writer's thread; the completion on the HTTP worker.
#pragma once

#include "runtime/str.h"

struct cdr_record;

// Walks the blank-separated destination list; entries with another scheme
// (an empty one included) are skipped. domain_list: the list is the domain's
// own (its file names must stay inside the working directory), not the
// system's.
void deliver_cdr(const cdr_record& record, const str& destinations, bool domain_list);

// The request body element `sns:CDR` (without the envelope).
str cdr_soap_body(const cdr_record& record);

// The value right-aligned in width characters (blanks on the left); a longer
// value keeps its last width characters; width 0 leaves it as it is.
str pad_cdr_field(const str& value, int width);
// The TCP line of the record laid out by the format (without CR LF).
str expand_cdr_format(const str& format, const cdr_record& record);

// Completion of every TCP line: "SOAP: Response" on a 2xx status, else one
// line naming the destination that failed.
void calling_card_web_callback(const str& ident, const str& host, const str& path, int status, const str& body,
                               const str& content_type);
