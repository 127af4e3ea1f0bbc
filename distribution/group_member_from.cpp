// distribution/group_member_from.cpp -- the display name of a group member's
// leg (see the header).
#include "distribution/group_member_from.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "sip/name_addr.h"

// Builds the From text for the legs of a group call: the caller's From is parsed, its display name
// replaced according to the mode, and the whole printed again. A mode that is no known word is
// expanded here as a template, copied character by character until a "$" selects a value from the
// call object.
str expand_from_template(int call_object, const str& display, const str& text)
{
    str out;
    int at = 0;
    while (at < text.length()) {
        int c = text.at(at);
        if (c != '$') {
            out.append((char)c);
            at++;
            continue;
        }
        switch (text.at(at + 1)) {
        case 'f': out.append(name_addr(cobjs.get(call_object, column::from)).uri().user()); break;
        case 't': out.append(name_addr(cobjs.get(call_object, column::to)).uri().user()); break;
        case 'g': out.append(display); break;
        case 'c': out.append(cobjs.get(call_object, column::cmc)); break;
        case '$': out.append('$'); break;
        default: break;
        }
        // Skips the "$" and its selector together, so replaced text is not scanned again for
        // further "$".
        at += 2;
    }
    return out;
}

str group_member_from(int call_object, const str& display, const str& mode)
{
    str caller_from = cobjs.get(call_object, column::from);
    if (mode.empty() || mode == "id")
        return caller_from;
    name_addr from(caller_from);
    str caller_name = from.display_name();
    str shown;
    if (mode == "display") {
        // With display "Sales" and caller name "Ann" the members see "Sales (Ann)"; without a name
        // there are no empty parentheses.
        shown = caller_name.empty() ? display : str::format("%s (%s)", display, caller_name);
    } else if (mode == "name") {
        shown = display;
    } else if (mode == "number") {
        str user = from.uri().user();
        shown = user.empty() ? display : str::format("%s (%s)", display, user);
    } else if (mode == "cmc1") {
        str cmc = cobjs.get(call_object, column::cmc);
        // Without a cmc the caller's From goes out unchanged.
        if (cmc.empty())
            return caller_from;
        shown = str::format("%s (%s)", caller_name, cmc);
    } else {
        shown = expand_from_template(call_object, display, mode);
    }
    from.set_display_name(shown);
    return from.print();
}
