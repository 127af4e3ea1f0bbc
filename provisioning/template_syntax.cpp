// provisioning/template_syntax.cpp -- escaping for the file's encoding (see
// the header).
#include "provisioning/template_syntax.h"

#include "runtime/xml.h"

str escape_for_encoding(const str& value, const str& encoding)
{
    return encoding == "xml" ? xml_escape(value) : value;
}
