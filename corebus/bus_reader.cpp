// corebus/bus_reader.cpp -- cutting and reading elements by offsets (see the
// header).
#include "corebus/bus_reader.h"

#include "runtime/xml.h"

namespace {

// The part after the first run of ':' when there is one (up to the next
// ':'), else the whole name, as xml_local_name reads it.
void local_name(const char* b, int& from, int& to)
{
    int p = from;
    while (p < to && b[p] == ':')
        p++;
    while (p < to && b[p] != ':')
        p++;
    while (p < to && b[p] == ':')
        p++;
    if (p >= to)
        return;
    int q = p;
    while (q < to && b[q] != ':')
        q++;
    from = p;
    to = q;
}

} // namespace

bool bus_next_element(const char* b, int at, int end, bus_element& out)
{
    if (at >= end)
        return false;
    int stop = xml_element_end(b, at, end);
    out.stop = stop < 0 ? end : stop;
    xml_piece piece;
    xml_read_piece(b, at, out.stop, piece);
    out.name_from = piece.name_from;
    out.name_to = piece.name_to;
    if (piece.tag)
        local_name(b, out.name_from, out.name_to);
    else
        out.name_to = out.name_from;
    out.content_from = piece.content_from;
    out.content_to = piece.content_to;
    return true;
}

bool bus_element_is(const char* b, const bus_element& e, const str& name)
{
    return e.name_to > e.name_from && name.equals(b + e.name_from, e.name_to - e.name_from);
}

bool bus_root_element(const str& text, bus_element& root)
{
    if (text.empty())
        return false;
    const char* b = text.block_bytes();
    for (int at = text.start; bus_next_element(b, at, text.end, root); at = root.stop)
        if (root.name_to > root.name_from)
            return true;
    return false;
}
