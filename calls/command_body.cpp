// calls/command_body.cpp -- writing the fields of a command body.
#include "calls/command_body.h"

#include "calls/sns_bus.h"
#include "runtime/xml.h"

// Builds one XML command by appending to a single string. The constructor writes the opening tag,
// each field call adds its element at the end and returns the same object for chaining, and finish
// closes the command. The order of calls is thus the order of elements.
static const str word_true = "true";

// Only the pointer is kept, and finish reads it again, so the command text must outlive this
// object.
command_body::command_body(const char* command) : name(command)
{
    body.append("<sns:");
    body.append(command);
    body.append('>');
}

// Takes the value already escaped and writes the field name as it is.
static void append_element(str& body, const char* field, const str& escaped)
{
    body.append('<');
    body.append(field);
    body.append('>');
    body.append(escaped);
    body.append("</");
    body.append(field);
    body.append('>');
}

command_body& command_body::text(const char* field, const str& value)
{
    append_element(body, field, xml_escape(value));
    return *this;
}

command_body& command_body::text_if_set(const char* field, const str& value)
{
    if (!value.empty())
        text(field, value);
    return *this;
}

command_body& command_body::boolean(const char* field, bool value)
{
    append_element(body, field, bool_text(value));
    return *this;
}

// Absence stands for false here, whereas boolean writes the word.
command_body& command_body::flag(const char* field, bool set)
{
    if (set)
        append_element(body, field, word_true);
    return *this;
}

command_body& command_body::number(const char* field, int value)
{
    append_element(body, field, str(value, 0));
    return *this;
}

command_body& command_body::unsigned_number(const char* field, unsigned value)
{
    append_element(body, field, str::format("%u", format_arg(value)));
    return *this;
}

command_body& command_body::attributed(const char* field, const char* attribute, const str& attribute_value,
                                       const str& content)
{
    body.append('<');
    body.append(field);
    body.append(' ');
    body.append(attribute);
    body.append("=\"");
    body.append(xml_escape(attribute_value));
    body.append("\">");
    body.append(xml_escape(content));
    body.append("</");
    body.append(field);
    body.append('>');
    return *this;
}

command_body& command_body::open(const char* field)
{
    body.append('<');
    body.append(field);
    body.append('>');
    return *this;
}

// No stack of open fields is kept: the caller names the field again and closes inner ones first.
command_body& command_body::close(const char* field)
{
    body.append("</");
    body.append(field);
    body.append('>');
    return *this;
}

// Appends to the stored body, so call it once, last.
str command_body::finish()
{
    body.append("</sns:");
    body.append(name);
    body.append('>');
    return body;
}
