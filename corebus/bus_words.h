// corebus/bus_words.h -- the element tags of the events the core writes, and
// the few ways a field goes into an event body.
// Owns:    the constants of corebus/bus_words.def, built at start-up, read only.
// Lock:    none.
// Runs on: any thread (events are built wherever they happen).
//
// Every text value goes through xml_escape, also the core's own words (where
// escaping changes nothing): a value taken from a peer can then never close
// its element and write elements of its own.
#pragma once

#include <initializer_list>

#include "runtime/str.h"

struct bus_tag {
    str open;    // "<name>"
    str close;   // "</name>"

    explicit bus_tag(const char* name);
};

#define BUS_TAG(name, text) extern const bus_tag name;
#include "corebus/bus_words.def"
#undef BUS_TAG

// One field of an event body: its tag, how it is written and its value.
struct bus_value {
    enum kind_t { text, text_if_any, number, unsigned_number, boolean };
    const bus_tag* tag;
    kind_t kind;
    str text_value;      // text and text_if_any
    long long number_value;   // number, unsigned_number, boolean (0 or 1)
};

// An escaped text; both tags also for an empty value.
inline bus_value bus_text(const bus_tag& tag, const str& value)
{
    return {&tag, bus_value::text, value, 0};
}
// An escaped text, left out when empty.
inline bus_value bus_text_if_any(const bus_tag& tag, const str& value)
{
    return {&tag, bus_value::text_if_any, value, 0};
}
// Decimal, no leading zeros.
inline bus_value bus_number(const bus_tag& tag, int value)
{
    return {&tag, bus_value::number, str(), value};
}
inline bus_value bus_unsigned(const bus_tag& tag, unsigned value)
{
    return {&tag, bus_value::unsigned_number, str(), value};
}
// "true" or "false".
inline bus_value bus_bool(const bus_tag& tag, bool value)
{
    return {&tag, bus_value::boolean, str(), value ? 1 : 0};
}

// The event's body element with the fields in the order given, posted with
// send_sns_event.
void bus_post_event(const bus_tag& event, std::initializer_list<bus_value> fields);
