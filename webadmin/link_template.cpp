// webadmin/link_template.cpp -- expanding a link list's row template (see the header).
#include "webadmin/link_template.h"

// Copies the template in runs between dollar signs; inserted text is not scanned again, so a "$1"
// inside name stays literal.
str& expand_link_template(str& out, const str& row_template, const str& id, const str& name)
{
    int length = row_template.length();
    int copied = 0;
    for (int i = 0; i < length; i++) {
        if (row_template.at(i) != '$')
            continue;
        out.append(row_template.substr(copied, i - copied));
        if (i + 1 < length) {
            int next = row_template.at(i + 1);
            if (next == '1')
                out.append(id);
            else if (next == '2')
                out.append(name);
            else if (next == '$')
                out.append('$');
        }
        // Steps over the byte after "$", so "$$1" yields "$1"; after a final "$", copied becomes
        // length + 1 and no tail follows.
        i++;
        copied = i + 1;
    }
    if (copied < length)
        out.append(row_template.substr(copied, length - copied));
    return out;
}
