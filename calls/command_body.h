// calls/command_body.h -- the one way every command builder writes its body:
// "<sns:Command>", one child element per field in call order, "</sns:Command>".
// Owns:    nothing global; a command_body owns the text it builds.
// Lock:    none.
// Runs on: any thread.
//
// Every text value goes through xml_escape, the values of fields that only
// ever carry tokens or numbers too: a configured "<" or "&" must not add
// elements to the command. An empty value is an opening and a closing tag,
// never the self-closing form.
#pragma once

#include "runtime/str.h"

class command_body {
public:
    explicit command_body(const char* command);

    command_body& text(const char* field, const str& value);
    // Left out when the value is empty.
    command_body& text_if_set(const char* field, const str& value);
    // "true" or "false".
    command_body& boolean(const char* field, bool value);
    // "true" when set; left out otherwise.
    command_body& flag(const char* field, bool set);
    command_body& number(const char* field, int value);
    command_body& unsigned_number(const char* field, unsigned value);
    // An element with one attribute: <field attribute="value">content</field>,
    // both escaped.
    command_body& attributed(const char* field, const char* attribute, const str& attribute_value,
                             const str& content);

    // An element that holds further fields: every field added between open
    // and close goes inside it.
    command_body& open(const char* field);
    command_body& close(const char* field);

    // The closing tag appended; the body is done.
    str finish();

private:
    const char* name;
    str body;
};

