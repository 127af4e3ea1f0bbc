// ivr/ivrnode_texts.cpp -- the texts an IVR node reads (see the header).
#include "ivr/ivrnode_texts.h"

#include "corebus/bus_envelope.h"
#include "runtime/web_text.h"
#include "runtime/xml.h"

// Plain parsing for the node script, with no state kept between calls. Malformed text raises no
// error: it yields a shorter list, an empty destination or a timer of 0.
static const str ivrnode_action_word = "action";

bool is_ivrnode_action_list(const str& target)
{
    return target.field(0, ':').equals_nocase(ivrnode_action_word);
}

static void add_ivrnode_parameter(ivrnode_action& action, const str& pair)
{
    int equals = pair.find("=");
    str key = equals < 0 ? pair : pair.left(equals);
    if (key.empty())
        return;
    // substr still starts at the "=", which trim_left then removes; "a=b=c" gives key "a" and
    // value "b=c".
    str value = equals < 0 ? str() : pair.substr(equals).trim_left('=');
    // Decoding comes after all splitting, so a value can carry a separator as "%3A" or "%26".
    action.parameters[key] = decode_query_to_lines(value);
}

std::vector<ivrnode_action> parse_ivrnode_actions(const str& target)
{
    std::vector<ivrnode_action> actions;
    // "action:set?name=x&value=1:bye" becomes set with two parameters, then bye with none.
    str list = target.fields_from(1, ':');
    for (int i = 0;; i++) {
        str item = list.field(i, ':');
        if (item.empty())
            break;
        int question = item.find("?");
        ivrnode_action action;
        action.name = question < 0 ? item : item.left(question);
        if (action.name.empty())
            continue;
        str pairs = question < 0 ? str() : item.substr(question + 1);
        for (int p = 0;; p++) {
            str pair = pairs.field(p, '&');
            if (pair.empty())
                break;
            add_ivrnode_parameter(action, pair);
        }
        actions.push_back(action);
    }
    return actions;
}

// The children of an element's content whose local name is name (any case).
static std::vector<xml_tag> ivrnode_children_named(const str& content, const char* name)
{
    std::vector<xml_tag> out;
    str rest = content;
    // The loop relies on xml_next_element taking the element it returns off the front of rest.
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        if (xml_local_name(child.name()).equals_nocase(name))
            out.push_back(child);
    }
    return out;
}

str ivr_output_destination(const str& body)
{
    xml_tag root(body, 1);
    if (!xml_local_name(root.name()).equals_nocase("Envelope"))
        return str();
    str destination;
    for (const xml_tag& soap_body : ivrnode_children_named(root.content(), "Body"))
        for (const xml_tag& output : ivrnode_children_named(soap_body.content(), "IVROutput"))
            for (const xml_tag& element : ivrnode_children_named(output.content(), "Destination"))
                destination = element.text();
    return destination;
}

str ivrnode_timer_expires(const str& timeout)
{
    const long long most = 86400000;
    long long seconds = 0;
    for (int i = 0; i < timeout.length(); i++) {
        char c = timeout.data()[i];
        if (c < '0' || c > '9')
            break;
        seconds = seconds * 10 + (c - '0');
        // Checked after each digit, so seconds cannot overflow however long the text is, and the
        // result fits an int. "90x" gives 90000, "86400" gives exactly the limit, and "86401" is
        // cut to it.
        if (seconds * 1000 > most)
            return str((int)most, 0);
    }
    return str((int)(seconds * 1000), 0);
}
