// provisioning/ringtone_loader.cpp -- reading ringtones.xml (see the header).
#include "provisioning/ringtone_loader.h"

#include "provisioning/provisioning_definitions.h"
#include "provisioning/xml_children.h"
#include "runtime/lock_check.h"

namespace {

// Maps a vendor's header type to the number kept in ringtone_vendor::kind. The comparison expects
// lower case, which read_tone provides.
int header_kind(const str& type)
{
    if (type == "call-info")
        return 1;
    if (type == "answer-mode")
        return 2;
    return 0;
}

void read_tone(const xml_tag& element, provisioning_definitions& next)
{
    str name = element.attribute("name");
    str type = element.attribute("type");
    ringtone_entry tone;
    tone.intercom = type == "intercom";
    for_each_child(element, [&](const xml_tag& child) {
        if (child.name() != "vendor")
            return;
        ringtone_vendor v;
        v.ua = child.attribute("ua");
        v.kind = header_kind(child.attribute("type").to_lower());
        v.text = child.text();
        tone.vendors.push_back(v);
    });
    // A tone without a name is dropped before it can become one of the defaults.
    if (name.empty())
        return;
    // Replaces an entry of the same name as a whole, its vendors included.
    next.ringtone_entries[name] = tone;
    if (type == "intercom")
        next.call_info_auto_answer = name;
    else if (type == "internal")
        next.default_internal_ringtone = name;
    else if (type == "external")
        next.default_external_ringtone = name;
}

} // namespace

void load_ringtones(const str& text)
{
    expect_ctrl_run_mutex();
    xml_tag root(false);
    if (!xml_document_root(text, root) || root.name() != "ringtones")
        return;
    // Works on a copy because readers may hold the current set. ctrl_run_mutex keeps another
    // loader from installing a set between this copy and the swap, which would then be lost.
    provisioning_definitions next = *current_definitions();
    for_each_child(root, [&](const xml_tag& child) {
        if (child.name() == "tone")
            read_tone(child, next);
    });
    install_definitions(next);
}
