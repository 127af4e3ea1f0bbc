// webcontent/navigation_menus.cpp -- the navigation menus (see the header).
#include "webcontent/navigation_menus.h"

#include <set>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "db/column_names.h"
#include "runtime/files.h"
#include "runtime/text_tools.h"
#include "runtime/web_text.h"
#include "web/http_request.h"
#include "webcontent/feature_tests.h"
#include "webcontent/variable_command.h"
#include "webcontent/web_texts.h"

namespace {

// Writes the menu HTML straight into request.page_buffer. expand_navigation_menu picks the writer
// by name and turns the marker's fields into a flat list that entry_at reads two at a time as ITEM
// and LINK. The writers leave out entries whose feature test fails and, outside header2_v4, mark
// the current entry with the help of the session variable that the marker names. header2 also runs
// '$' items, which append further pairs to the list while it is being walked, and hands a
// sub_menu_state from entry to entry.
const char* const external_application_file = "calyx-external-application.txt";
const char* const spaces30 = "                              ";

// One pair of the marker: ITEM (a value, optionally '/' and a feature) and LINK.
struct menu_entry {
    str value;
    str feature;
    str link;
};

// Fields 0 and 1 of the marker are its name and the session variable, so the pairs start at 2. The
// first empty field ends the list, whatever follows it.
std::vector<str> menu_fields(const str& command)
{
    std::vector<str> fields;
    for (int i = 2;; i++) {
        str field = command_field(command, i);
        if (field.empty())
            break;
        fields.push_back(field);
    }
    return fields;
}

// Past the end it gives empty strings, which the writers take as the end of the menu. Only the
// first '/' splits: "a/b/c" gives value "a" and feature "b/c".
menu_entry entry_at(const std::vector<str>& fields, size_t at)
{
    menu_entry entry;
    str item = at < fields.size() ? fields[at] : str();
    entry.link = at + 1 < fields.size() ? fields[at + 1] : str();
    int slash = item.find("/");
    entry.value = slash < 0 ? item : item.left(slash);
    entry.feature = slash < 0 ? str() : item.substr(slash + 1);
    return entry;
}

bool entry_shown(http_request& request, const menu_entry& entry)
{
    return entry.feature.empty() || feature_test(request, entry.feature);
}

bool variable_equals(const http_request& request, const str& name, const str& value)
{
    auto it = request.session->variables.find(name);
    return it != request.session->variables.end() && it->second == value;
}

// An empty translation falls back to the value unless translation_as_is is set, as header1 does.
str entry_label(http_request& request, const str& value, bool translation_as_is)
{
    str label = dict_translate_for_session(request, "menu", value);
    return label.empty() && !translation_as_is ? value : label;
}

// Picks the image left of an entry from its own state and its left neighbour's. With entries A, B,
// C and B selected, A gets sel0, B sel1 and C sel2.
const char* edge_image(const char* prefix_sel1, const char* sel2, const char* sel0, bool selected, bool previous)
{
    if (selected && !previous)
        return prefix_sel1;
    if (previous && !selected)
        return sel2;
    return sel0;
}

void write_cell(str& out, const char* edge, const char* background, const str& link, const char* css, const str& label)
{
    out.append(str::format("<td><img src=\"%s\"></td><td background=\"%s\"><a href=\"%s\"><span class=\"%s\"><nobr>%s</nobr></span></a></td>",
                           edge, background, link, css, label));
}

void header1(http_request& request, const str& variable, const std::vector<str>& fields)
{
    bool previous = false;
    // The bound lies one past the list so that its end is seen as an empty pair: with 4 fields, at
    // takes 0, 2 and 4, and at 4 the closing image is written if the last shown entry was
    // selected.
    for (size_t at = 0; at < fields.size() + 1; at += 2) {
        menu_entry entry = entry_at(fields, at);
        if (!entry_shown(request, entry))
            continue;
        if (entry.value.empty() || entry.link.empty()) {
            if (previous)
                request.page_buffer.append("<td><img src=\"img/main_sel2.gif\"></td>");
            return;
        }
        bool selected = variable_equals(request, variable, entry.value);
        write_cell(request.page_buffer, edge_image("img/main_sel1.gif", "img/main_sel2.gif", "img/main_sel0.gif", selected, previous),
                   selected ? "img/main_slice2.gif" : "img/main_slice1.gif", entry.link, selected ? "menuText2" : "menuText1",
                   entry_label(request, entry.value, true));
        // Only shown entries get here; a left-out one must not change previous, or the next edge
        // image would not fit its visible neighbour.
        previous = selected;
    }
}

void header1_v4(http_request& request, const str& variable, const std::vector<str>& fields)
{
    for (size_t at = 0; at < fields.size() + 1; at += 2) {
        menu_entry entry = entry_at(fields, at);
        if (!entry_shown(request, entry))
            continue;
        if (entry.value.empty() || entry.link.empty())
            return;
        bool selected = variable_equals(request, variable, entry.value);
        // The icon is named after the link up to its first dot: "users.htm" uses img/users.gif, or
        // img/sel_users.gif when selected.
        str stem = entry.link.field(0, '.');
        str icon = str::format(selected ? "img/sel_%s.gif" : "img/%s.gif", stem);
        const char* prefix = selected ? "sel_" : "";
        request.page_buffer.append(str::format(
            "<td class=\"%stab_menu_start\"><img border=\"0\" src=\"%s\" valign=\"bottom\" /></td>%s"
            "<td class=\"%stab_menu_middle\"><a class=\"top_nav\" href=\"%s\"><nobr>%s</nobr></a></td>%s"
            "<td class=\"%stab_menu_end\"><img src=\"%s\" /></td>",
            prefix, icon, spaces30, prefix, entry.link, entry_label(request, entry.value, false), spaces30, prefix,
            selected ? "img/sel_tab_end.gif" : "img/tab_end.gif"));
    }
}

// The words of the extension's `showacd` column, each once, in byte order.
std::set<str> shown_queues(int account)
{
    std::set<str> queues;
    str words = get_extension_field(account, column::showacd);
    for (int i = 0;; i++) {
        str word = field_of_runs(words, i, ' ');
        if (word.empty())
            return queues;
        queues.insert(word);
    }
}

struct external_application {
    str vendor;
    str url;
    str target = "_blank";
};

// The file's keys (the first two words of a line); a later line with the
// same key wins. True when it names both a vendor and an address.
bool read_external_application(external_application& out)
{
    if (!file_exists(external_application_file))
        return false;
    str text = read_file(external_application_file, true);
    while (!text.empty()) {
        int end = text.find("\n");
        str line = end < 0 ? text : text.left(end);
        text = end < 0 ? str() : text.substr(end + 1);
        // Only a space parts key and value; a tab between them would leave one word that matches
        // no key. The trim drops the carriage return of a CR LF line end.
        str key = field_of_runs(line, 0, ' ').trim(" \t\r");
        str value = field_of_runs(line, 1, ' ').trim(" \t\r");
        if (key == "vendor")
            out.vendor = value;
        else if (key == "url")
            out.url = value;
        else if (key == "target")
            out.target = value;
    }
    return !out.vendor.empty() && !out.url.empty();
}

// Lives for one walk of header2. previous serves the edge images of the older layout; external,
// once set by "$pstngw", stays set for the rest of the walk.
struct sub_menu_state {
    bool previous = false;
    bool external = false;
    external_application application;
};

// Runs a generator item ('$'); its entries go to the end of the list.
void run_generator(http_request& request, const str& item, const str& link, bool v4, std::vector<str>& fields,
                   sub_menu_state& state)
{
    int account = request.session->variables["id"].to_int();
    // Additions go in as ITEM and LINK together, so fields must hold whole pairs here, or they
    // would be read shifted by one.
    if (item == "$acds") {
        if (!is_extension_account(account))
            return;
        for (const str& queue : shown_queues(account)) {
            // Queue "70" with link "queue.htm" adds "#70" and "queue.htm?sq=70"; the '#' makes
            // header2 show the name itself instead of a dictionary text.
            fields.push_back("#" + queue);
            fields.push_back(str::format("%s?sq=%s", link, queue));
        }
    } else if (v4 && item == "$wac") {
        if (get_extension_field(account, column::show_wac) == "true") {
            fields.push_back("#WAC");
            fields.push_back(link);
        }
    } else if (v4 && item == "$pstngw") {
        external_application application;
        if (!read_external_application(application))
            return;
        fields.push_back("#" + application.vendor);
        fields.push_back(application.url);
        state.external = true;
        state.application = application;
    }
}

// A queue entry can be selected only while the marker's variable is missing or empty. Its name is
// then looked up in the session's domain and compared with the session's queue; the test for 0
// keeps a name without an account, which gives 0 too, from matching when no queue is set.
bool queue_entry_selected(http_request& request, const str& variable, const str& queue_name)
{
    auto it = request.session->variables.find(variable);
    if (it != request.session->variables.end() && !it->second.empty())
        return false;
    int queue = request.session->variables["queue"].to_int();
    int domain = request.session->variables["domain"].to_int();
    return queue != 0 && find_account(domain, queue_name, false) == queue;
}

// The older layout needs the neighbour's state for its edge image; the v4 layout writes plain
// links, ignores selected and leaves state.previous alone. label must arrive ready for HTML.
void write_sub_entry(http_request& request, bool v4, const str& link, const str& label, bool selected,
                     sub_menu_state& state)
{
    str& out = request.page_buffer;
    if (!v4) {
        write_cell(out, edge_image("img/sub_sel1.gif", "img/sub_sel2.gif", "img/sub_sel0.gif", selected, state.previous),
                   selected ? "img/sub_slice2.gif" : "img/sub_slice1.gif", link, selected ? "submenuText2" : "submenuText1",
                   label);
        state.previous = selected;
    } else if (!state.external) {
        out.append(str::format("<a class=\"subnav\" href=\"%s\"><img src=\"img/pointer.png\" height=\"8\" width=\"7\" />%s</a>",
                               link, label));
    } else {
        out.append(str::format("<a class=\"subnav\" href=\"%s\" target=\"%s\"><img src=\"img/pointer.png\" height=\"8\" width=\"7\" />%s</a>",
                               escape_html_entities(state.application.url), escape_html_entities(state.application.target),
                               label));
    }
}

// fields is a copy because run_generator adds to it. The loop asks for the size anew each round,
// so the additions are reached after the marker's own entries.
void header2(http_request& request, const str& variable, std::vector<str> fields, bool v4)
{
    sub_menu_state state;
    for (size_t at = 0; at < fields.size(); at += 2) {
        menu_entry entry = entry_at(fields, at);
        // Tested first, so that at(0) below has a character to read; break rather than return, as
        // the closing image may still be due.
        if (entry.value.empty() || entry.link.empty())
            break;
        if (!entry_shown(request, entry))
            continue;
        if (entry.value.at(0) == '$') {
            run_generator(request, entry.value, entry.link, v4, fields, state);
            continue;
        }
        bool selected;
        str label;
        if (entry.value.at(0) == '#') {
            label = escape_html_entities(entry.value.substr(1));
            selected = queue_entry_selected(request, variable, entry.value.substr(1));
        } else {
            label = entry_label(request, entry.value, false);
            selected = variable_equals(request, variable, entry.value);
        }
        write_sub_entry(request, v4, entry.link, label, selected, state);
    }
    if (!v4 && state.previous)
        request.page_buffer.append("<td><img src=\"img/sub_sel2.gif\"></td>");
}

}

bool expand_navigation_menu(http_request& request, const str& name, const str& command)
{
    str variable = command_field(command, 1);
    if (name == "header1")
        header1(request, variable, menu_fields(command));
    else if (name == "header1_v4")
        header1_v4(request, variable, menu_fields(command));
    else if (name == "header2")
        header2(request, variable, menu_fields(command), false);
    else if (name == "header2_v4")
        header2(request, variable, menu_fields(command), true);
    else
        return false;
    return true;
}
