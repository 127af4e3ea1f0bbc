// provisioning/xml_children.h -- walking the child elements of a definition
// file's element.
// Owns:    nothing.
// Lock:    none.
// Runs on: the caller's thread.
#pragma once

#include "runtime/xml.h"

// visit(child) for each named child element in order; comments and the text
// between elements are skipped.
template <typename visit_t>
void for_each_child(const xml_tag& parent, visit_t visit)
{
    str rest = parent.content();
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        if (!child.name().empty() && child.name().at(0) != '!' && child.name().at(0) != '?')
            visit(child);
    }
}
