// libFuzzer target: the XML element tree over arbitrary bytes. The input is
// parsed as a document and every element is descended into, at most 64 levels
// deep (each level's content is strictly shorter than its parent's, so the
// walk ends). Names, pieces and content must lie inside their text, and any
// value must survive escaping and attribute quoting byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/xml.h"

namespace {

const int max_depth = 64;

void check(bool ok)
{
    if (!ok)
        abort();
}

void walk(const xml_tag& tag, int parent_length, int depth)
{
    check(tag.content().length() < parent_length || tag.content().empty());
    for (const str& piece : tag.attributes) {
        check(!piece.empty());
        tag.attribute(piece.field(0, '='));
    }
    tag.text();
    if (depth >= max_depth)
        return;
    str content = tag.content();
    while (!content.empty()) {
        int before = content.length();
        xml_tag child(xml_next_element(content), 0);
        check(content.length() < before);
        if (!child.name().empty())
            walk(child, tag.content().length(), depth + 1);
    }
}

void check_round_trips(const str& value)
{
    check(xml_unescape(xml_escape(value)) == value);
    str quoted = xml_quote_attribute(value);
    check(xml_unquote_attribute(quoted) == value);
    check(xml_tag(str("<e k=") + quoted + "/>", 0).attribute("k") == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str text(data, (int)size);
    xml_tag document(text, 1);
    if (!document.name().empty())
        walk(document, text.length() + 1, 0);
    str rest = text;
    while (!rest.empty()) {
        int before = rest.length();
        if (xml_first_element(rest).empty()) {
            check(rest.length() == before);
            break;
        }
        check(rest.length() < before);
    }
    check_round_trips(text);
    return 0;
}
