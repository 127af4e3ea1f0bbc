// corebus/bus_fields.h -- the fields of one command, read the one way every
// command handler reads them.
// Owns:    nothing global; a bus_fields value keeps the command's text and
//          where each field lies in it (no copy of a field is made until
//          it is asked for).
// Lock:    none.
// Runs on: the SIP worker, inside a command handler.
//
// A field is a child element of the command, matched by its local name
// (case-sensitive); its value is the element's text with the five entities
// decoded. A field given twice keeps its last value; a missing one is empty.
#pragma once

#include <initializer_list>
#include <list>
#include <utility>
#include <vector>

#include "runtime/str.h"

class bus_fields {
public:
    // Reads the raw inner text of a command element.
    explicit bus_fields(const str& content);

    // Local name and decoded value of each child element, in document order.
    std::vector<std::pair<str, str>> items() const;

    // The last value of the field; empty when it is missing.
    str get(const str& name) const;
    // Every value of a field that may repeat, in document order.
    std::list<str> get_all(const str& name) const;
    bool has(const str& name) const;
    // str::to_int of the value: 0 without a digit.
    int get_int(const str& name) const;
    unsigned get_unsigned(const str& name) const;
    // A conference mixer's key: a decimal number with an optional "-", no
    // leading zero, within int and not 0. Anything else is 0 (no mixer), so
    // that two texts never name one mixer ("0042" and "42", "7x" and "7").
    int get_conference_id(const str& name) const;
    // "true" in any letter case.
    bool get_bool(const str& name) const;
    // Exactly "true": the fields whose handlers ask for the lower-case word.
    bool get_exact_bool(const str& name) const;
    // The first of the named fields whose value holds CR, LF or NUL, or null:
    // such a value bound for a SIP header or URI could add a header line.
    const char* first_line_break(std::initializer_list<const char*> names) const;

private:
    // A field's local name and raw value, in block offsets of text.
    struct span {
        int name_from, name_to, value_from, value_to;
    };
    str text;
    std::vector<span> spans;

    bool is(const span& s, const str& name) const;
    // The last field of that name, null when there is none.
    const span* last(const str& name) const;
    const span* last(const char* name) const;
    str value(const span& s) const;
};

// True when the text holds CR, LF or NUL.
bool breaks_line(const str& text);

// True when broken names a field (from first_line_break): then the command
// is refused with the log line "<command> refused: <field> holds a line
// break or NUL" (category 8, level 4) and the attachment.
bool refuse_line_break(const char* command, const char* broken, const str& attachment = str::null);
