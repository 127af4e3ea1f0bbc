// provisioning/pnp_loader.cpp -- reading pnp.xml (see the header).
#include "provisioning/pnp_loader.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "provisioning/provisioning_definitions.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "provisioning/xml_children.h"

namespace {

// Turns the text of pnp.xml into provisioning definitions and pnp_parms rows. load_pnp_entries
// checks the root, fills a copy of the current definitions from its child elements and installs
// that copy at the end, so current_definitions does not give a half-read set. The pnp_parms rows
// are changed in place instead: all are made inactive first, then read_parameter revives or adds
// those the text declares. A parameter takes its vendor from the file entry being read, so the
// order of elements inside an entry counts.
int count_items(const str& list)
{
    int count = 1;
    for (int i = 0; i < list.length(); i++)
        if (list.at(i) == ',')
            count++;
    return count;
}

void read_protocols(pnp_entry& entry, const str& list)
{
    // The list replaces the protocols set before, so a second "protocol" element overrides the
    // first. A list without a known name leaves all three off.
    entry.tftp = entry.http = entry.https = false;
    int count = count_items(list);
    for (int i = 0; i < count; i++) {
        // An empty list still counts as one item, which matches no protocol here. Blanks around a
        // name are dropped, so "tftp, http" sets both.
        str item = list.field(i, ',').trim(str::lws);
        if (item.equals_nocase("tftp"))
            entry.tftp = true;
        else if (item.equals_nocase("http"))
            entry.http = true;
        else if (item.equals_nocase("https"))
            entry.https = true;
    }
}

// A known parameter only comes back to life; a new one becomes a row when it
// has a display text and its entry a vendor.
void read_parameter(const xml_tag& element, const pnp_entry& entry)
{
    str name = element.attribute("name");
    if (name.empty())
        return;
    int row = pnp_parms.find_row(column::name, name);
    if (row > 0) {
        // Only the active flag changes. The row keeps its value, display text and vendor, even
        // when the text now gives others.
        pnp_parms.set(row, column::active, str::t, true, true);
        return;
    }
    str value, display;
    for_each_child(element, [&](const xml_tag& child) {
        str child_name = child.name().to_lower();
        if (child_name == "value")
            value = child.text();
        else if (child_name == "display")
            display = child.text();
    });
    if (display.empty())
        return;
    // entry holds what read_file_entry has gathered so far, so the vendor must have been read
    // before this parameter; otherwise a new parameter is logged and dropped.
    if (entry.vendor.empty()) {
        if (log_enabled(0, 2))
            log_message(0, 2, str::format("No vendor specified for parameter %s", display), str::null);
        return;
    }
    row = pnp_parms.new_row(false);
    pnp_parms.set(row, column::name, name, false, false);
    pnp_parms.set(row, column::value, value, false, false);
    pnp_parms.set(row, column::display, display, false, false);
    pnp_parms.set(row, column::vendor, entry.vendor, false, false);
    // Set last, when the other columns of the new row are filled.
    pnp_parms.set(row, column::active, str::t, true, true);
}

void read_file_entry(const xml_tag& element, provisioning_definitions& next)
{
    // Starts from a fresh entry, not from the one installed under this name, so a child element
    // left out does not keep its earlier value.
    pnp_entry entry;
    entry.encoding = element.attribute("encoding");
    for_each_child(element, [&](const xml_tag& child) {
        str name = child.name().to_lower();
        if (name == "pattern")
            entry.pattern = child.text();
        else if (name == "vendor")
            entry.vendor = child.text();
        else if (name == "anonymous")
            entry.anonymous = child.text().equals_nocase("true");
        else if (name == "protocol")
            read_protocols(entry, child.text());
        else if (name == "pnp-vendor")
            entry.pnp_vendor = child.text();
        else if (name == "pnp-model")
            entry.pnp_model = child.text();
        else if (name == "pnp-version")
            entry.pnp_version = child.text();
        else if (name == "pnp-url")
            entry.pnp_url = child.text();
        else if (name == "pnp-content-type")
            entry.pnp_content_type = child.text();
        else if (name == "parameter")
            read_parameter(child, entry);
    });
    // Replaces an entry of the same name whole; when the text repeats a name, the later element
    // wins.
    next.pnp_entries[element.attribute("name")] = entry;
}

// Prefixes are separated by spaces; a line break inside a piece ends its
// prefix, and the rest of the piece up to the next space is no prefix.
void add_mac_prefix(str piece, const str& vendor, provisioning_definitions& next)
{
    // Trimmed before the search for a line break, so a break in front of the prefix does not cut
    // it to nothing: "\nAABBCC\nDDEEFF" gives "AABBCC".
    piece = piece.trim(str::lws);
    for (int i = 0; i < piece.length(); i++)
        if (piece.at(i) == '\n' || piece.at(i) == '\r') {
            piece = piece.left(i);
            break;
        }
    if (!piece.empty())
        next.mac_vendors[piece] = vendor;
}

void read_mac_range(const xml_tag& element, provisioning_definitions& next)
{
    str vendor = element.attribute("vendor");
    // Without a vendor there is nothing to map the prefixes to, so the element is skipped.
    if (vendor.empty())
        return;
    str list = element.text();
    int from = 0;
    // i runs one past the last character, so the last piece is closed without a space after it.
    // Two spaces in a row give an empty piece, which add_mac_prefix drops.
    for (int i = 0; i <= list.length(); i++)
        if (i == list.length() || list.at(i) == ' ') {
            add_mac_prefix(list.substr(from, i - from), vendor, next);
            from = i + 1;
        }
}

} // namespace

void load_pnp_entries(const str& text)
{
    expect_ctrl_run_mutex();
    xml_tag root(false);
    // Leaves before anything is cleared, so a text that fails here keeps the definitions and the
    // active rows as they are.
    if (!xml_document_root(text, root) || root.name() != "plug-and-play")
        return;
    // Works on a copy, so whatever this text does not touch carries over, such as the ring tones
    // and the entries it does not name. Only the patterns and the MAC prefixes start empty.
    provisioning_definitions next = *current_definitions();
    next.ua_patterns.clear();
    next.mac_vendors.clear();
    // Must come before the children are read: read_parameter sets the flag again for the
    // parameters it finds, and running this afterwards would switch those off too.
    for (int row = pnp_parms.first_row_id(); row > 0; row = pnp_parms.next_row_id(row))
        pnp_parms.set(row, column::active, str::f, true, true);
    for_each_child(root, [&](const xml_tag& child) {
        str name = child.name().to_lower();
        if (name == "file") {
            read_file_entry(child, next);
        } else if (name == "http") {
            for_each_child(child, [&](const xml_tag& ua) {
                if (ua.name().to_lower() == "ua")
                    next.ua_patterns.push_back(ua.text());
            });
        } else if (name == "mac-range") {
            read_mac_range(child, next);
        }
    });
    // Installed once, after the last child, so the new patterns, prefixes and entries take effect
    // together.
    install_definitions(next);
}
