// corebus/bus_fields.cpp -- reading a command's child elements.
#include "corebus/bus_fields.h"

#include "corebus/bus_envelope.h"
#include "runtime/log.h"
#include "runtime/xml.h"

static const str word_true = "true";

bus_fields::bus_fields(const str& content)
{
    str rest = content;
    while (!rest.empty()) {
        xml_tag element(xml_next_element(rest), 0);
        if (!element.name().empty())
            items.emplace_back(xml_local_name(element.name()), element.text());
    }
}

str bus_fields::get(const str& name) const
{
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->first == name)
            return it->second;
    return str();
}

std::list<str> bus_fields::get_all(const str& name) const
{
    std::list<str> out;
    for (const auto& item : items)
        if (item.first == name)
            out.push_back(item.second);
    return out;
}

bool bus_fields::has(const str& name) const
{
    for (const auto& item : items)
        if (item.first == name)
            return true;
    return false;
}

int bus_fields::get_int(const str& name) const
{
    return get(name).to_int();
}

unsigned bus_fields::get_unsigned(const str& name) const
{
    return get(name).to_uint();
}

bool bus_fields::get_bool(const str& name) const
{
    return get(name).equals_nocase(word_true);
}

bool bus_fields::get_exact_bool(const str& name) const
{
    return get(name) == word_true;
}

bool breaks_line(const str& text)
{
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++)
        if (p[i] == '\r' || p[i] == '\n' || p[i] == '\0')
            return true;
    return false;
}

const char* bus_fields::first_line_break(std::initializer_list<const char*> names) const
{
    for (const char* name : names)
        if (breaks_line(get(name)))
            return name;
    return nullptr;
}

bool refuse_line_break(const char* command, const char* broken, const str& attachment)
{
    if (!broken)
        return false;
    if (log_enabled(8, 4))
        log_message(8, 4, str::format("%s refused: %s holds a line break or NUL", command, broken), attachment);
    return true;
}
