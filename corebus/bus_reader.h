// corebus/bus_reader.h -- walking the elements of a bus text in place: the
// envelope, its Body, the commands and their fields are found as offsets into
// the text's block, so reading a command makes no handle until a value is
// asked for.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread, on its own str values.
//
// The rules are runtime/xml's (xml_element_end and xml_read_piece, as
// xml_next_element and xml_tag use them), names without prefix as
// xml_local_name gives them.
#pragma once

#include "runtime/str.h"

// One element cut from a text, in block offsets of that text.
struct bus_element {
    int stop = 0;                        // where the next element's search starts
    int name_from = 0, name_to = 0;      // the local name (prefix dropped); empty when unnamed
    int content_from = 0, content_to = 0;  // the raw content; empty when none
};

// Cuts the next element out of the block bytes b between the offsets at and
// end (a piece that holds no complete element runs to end). False when at is
// end already.
bool bus_next_element(const char* b, int at, int end, bus_element& out);

// The text's root: its first named element (declarations and comments
// before it skipped). False when it has none.
bool bus_root_element(const str& text, bus_element& root);

// True when the element's local name is the given name (case-sensitive).
bool bus_element_is(const char* b, const bus_element& e, const str& name);
