// corebus/bus_words.cpp -- the event tags and the writing of an event body.
#include "corebus/bus_words.h"

#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "runtime/xml.h"

// Builds the opening and closing text of a tag once, so that posting an event only appends ready
// pieces and field values to one string. That string begins as an open envelope and is closed
// before it is queued.
bus_tag::bus_tag(const char* name)
{
    open.append('<');
    open.append(name);
    open.append('>');
    close.append("</");
    close.append(name);
    close.append('>');
}

// The header expands the same list into extern declarations, so one entry there both declares and
// defines a tag.
#define BUS_TAG(name, text) const bus_tag name(text);
#include "corebus/bus_words.def"
#undef BUS_TAG

static const str word_true = "true";
static const str word_false = "false";

static void put(str& out, const bus_value& v)
{
    if (v.kind == bus_value::text_if_any && v.text_value.empty())
        return;
    out.append(v.tag->open);
    switch (v.kind) {
    case bus_value::text:
    case bus_value::text_if_any: out.append(xml_escape(v.text_value)); break;
    case bus_value::number: out.append(str((int)v.number_value, 1)); break;
    // The cast keeps large values positive: 4000000000 fits the long long and is written as
    // 4000000000, not as a negative int.
    case bus_value::unsigned_number: out.append(str((unsigned)v.number_value, 1)); break;
    case bus_value::boolean: out.append(v.number_value ? word_true : word_false); break;
    }
    out.append(v.tag->close);
}

// The event's body is written into its envelope's text directly.
void bus_post_event(const bus_tag& event, std::initializer_list<bus_value> fields)
{
    str text = bus_envelope_start();
    text.append(event.open);
    for (const bus_value& v : fields)
        put(text, v);
    text.append(event.close);
    bus_close_envelope(text);
    queue_ctrl_message(text);
}
