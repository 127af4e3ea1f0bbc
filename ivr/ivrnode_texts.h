// ivr/ivrnode_texts.h -- the texts an IVR node reads: its action lists
// ("action:name?key=value&...:name..."), the IVROutput answer of an outside
// application, and its input timer column.
// Owns:    nothing.
// Lock:    none: plain text functions.
// Runs on: any thread.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// One item of an action list: its name and its parameters, each value
// decoded (decode_query_to_lines: "+" a blank, "%XX" a byte).
struct ivrnode_action {
    str name;
    std::map<str, str> parameters;
};

// True when the text before the first run of colons (leading colons skipped)
// is "action" in any case.
bool is_ivrnode_action_list(const str& target);

// The items of the list after the first run of colons, in the order written.
// Items are separated by runs of colons; an item is a name, then "?" and pairs
// separated by runs of "&"; a pair is a key, "=" and the value (everything
// after the first run of "="). A pair without a key is skipped, a key given
// twice keeps its last value; an item without a name is skipped.
std::vector<ivrnode_action> parse_ivrnode_actions(const str& target);

// The destination of an IVROutput answer: the text (entities decoded) of the
// last Destination of an IVROutput in a Body of the root Envelope, names
// compared by their local part and without regard to case. Empty when the
// body is no envelope or names no destination.
str ivr_output_destination(const str& body);

// The input timer's Expires: the decimal number at the start of the column
// times 1000, as decimal text (0 when it starts with no digit). Numbers too
// large for a day's worth of milliseconds are held at 86400000.
str ivrnode_timer_expires(const str& timeout);
