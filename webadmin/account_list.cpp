// webadmin/account_list.cpp -- the account list page's generators (see the
// header).
#include "webadmin/account_list.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "accounts/account_fields.h"
#include "accounts/alias_index.h"
#include "accounts/html_builders.h"
#include "accounts/http_session.h"
#include "accounts/mailbox_message_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "ivr/service_flags.h"
#include "registrar/registration_lookups.h"
#include "rooms/mailbox_messages.h"
#include "runtime/html_escape.h"
#include "runtime/log.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"
#include "trunkcalls/co_lines.h"
#include "web/http_request.h"
#include "webcontent/web_texts.h"

namespace {

bool starts_with_nocase(const str& text, const char* prefix)
{
    int n = (int)strlen(prefix);
    return text.length() >= n && text.left(n).equals_nocase(prefix);
}

// Escaping keeps an address inside its href attribute but says nothing about its scheme, so the
// scheme is tested separately before a link is made.
bool is_web_address(const str& www)
{
    return starts_with_nocase(www, "http://") || starts_with_nocase(www, "https://");
}

// The detail table of the types that show one cell of it.
struct detail_column {
    const char* type;
    table* rows;
    const char* column;
};

// A type listed here gets its detail cell from other_cells without further code. CO lines are
// absent because their text comes from the trunk, two lookups away; other types keep an empty
// detail.
const detail_column detail_columns[] = {
    {"srvflags", &srvflags, column::display},       {"hoots", &hoots, column::display},
    {"hunts", &hunts, column::display},             {"ivrnodes", &ivrnodes, column::display},
    {"attendants", &attendants, column::display},   {"acds", &acds, column::display},
    {"conferences", &conferences, column::name},    {"orbits", &orbits, column::name},
};

// Two kinds of text meet here: detail, mac, cell and email are raw and are escaped by
// emit_user_list, while status is finished HTML that is output unchanged. Whatever is appended to
// status must therefore be escaped on the spot.
struct account_cells {
    str detail;
    str status;
    str mac;
    str cell;
    str email;
    bool registered = false;
};

struct domain_columns {
    bool hide_user_alias;
    bool hyper_link;
    bool show_mac;
    bool show_cell;
    bool show_email;
};

// The defaults differ: hiding aliases needs an explicit "true", while the links and the three
// columns stay on unless the cell says "false", so a domain with empty cells shows them.
domain_columns read_domain_columns(int domain_id)
{
    domain_columns d;
    d.hide_user_alias = domains.get(domain_id, column::hide_user_alias) == "true";
    d.hyper_link = domains.get(domain_id, column::hyper_link) != "false";
    d.show_mac = domains.get(domain_id, column::display_mac) != "false";
    d.show_cell = domains.get(domain_id, column::display_cell) != "false";
    d.show_email = domains.get(domain_id, column::display_email) != "false";
    return d;
}

// Count and numbered links of the account's registrations.
void append_registrations(str& status, const std::set<int>& regs)
{
    if (regs.empty())
        return;
    status.append(str::format("%d Regs", (int)regs.size()));
    str links;
    int number = 0;
    // The number counts every registration, also one that gets no link. Three registrations of
    // which the second has no web address give "3 Regs (1 3)".
    for (int reg : regs) {
        number++;
        str www = registrations.get(reg, column::www);
        if (www.empty() || !is_web_address(www))
            continue;
        if (!links.empty())
            links.append(" ");
        links.append(str::format("<a href=\"%s\" target=\"_blank\">%d</a>", format_arg(escape_html_entities(www)),
                                 number));
    }
    if (!links.empty())
        status.append(" (" + links + ")");
}

// Fills the cells of an extension row. The registered flag set here is what emit_user_list tests
// for the "r_extensions" and "u_extensions" views, so this must run before that test.
void extension_cells(int account_id, const domain_columns& d, account_cells& out)
{
    str first = get_extension_field(account_id, column::first_name);
    str last = get_extension_field(account_id, column::display_name);
    out.detail = first;
    // The blank is added only between two names, so a lone first or last name has no stray space.
    if (!first.empty() && !last.empty())
        out.detail.append(" ");
    out.detail.append(last);
    str& status = out.status;
    // Either password being empty is enough for the warning picture.
    if (get_extension_field(account_id, column::password).empty() ||
        get_extension_field(account_id, column::web_pass).empty())
        status.append("<img src=\"img/urgent.gif\" alt=\"!\"> ");
    std::set<int> regs = find_subscriptions(account_id, str());
    out.registered = !regs.empty();
    append_registrations(status, regs);
    user_message_counts counts;
    count_user_messages(account_id, counts);
    // Without messages nothing is shown, not "0/0". New ones come first: one new and three old
    // after two registrations read "2 Regs, 1/3 Msg".
    if (counts.new_count + counts.old_count > 0) {
        if (!status.empty())
            status.append(", ");
        status.append(str::format("%d/%d Msg", counts.new_count, counts.old_count));
    }
    str cfr = get_extension_field(account_id, column::cfr);
    if (!cfr.empty())
        status.append(" @:" + html_escape(cfr));
    str cfa = get_extension_field(account_id, column::cfa);
    if (!cfa.empty())
        status.append(" R:" + html_escape(cfa));
    if (extension_is_dnd(account_id, 0))
        status.append(" <img src=\"img/dnd.gif\" alt=\"DND\">");
    // A hidden column is not read at all; emit_user_list tests the same flags before it prints the
    // cells.
    if (d.show_mac)
        out.mac = get_extension_field(account_id, column::mac);
    if (d.show_cell)
        out.cell = get_extension_field(account_id, column::cell_dis);
    if (d.show_email)
        out.email = get_extension_field(account_id, column::email_address);
}

// Three results: the two parties of the call while the line has a leg, the holder's name in
// brackets while the line is seized without one, otherwise an empty text.
str coline_status(int line, const str& alias_display)
{
    str leg_text = colines.get(line, column::leg);
    if (leg_text.empty()) {
        int holder = colines.get(line, column::user).to_int();
        // The holder counts only as long as check_coline_seize_timeout returns false; after that
        // the line is shown as free.
        if (holder != 0 && !check_coline_seize_timeout(line))
            return "[" + html_escape(get_account_name(holder)) + "]";
        return str();
    }
    int leg = leg_text.to_int();
    // A leg number can be stored without a matching row in `legs`, so the row is tested before its
    // `ref` is followed.
    if (!legs.has_row(leg)) {
        if (log_enabled(0, 2))
            log_message(0, 2, str::format("Clearing CO line %s", format_arg(alias_display)), str::null);
        return str();
    }
    // The way goes from the leg through `ref` to the call in `cobjs`, whose From and To are parsed
    // as name-addr. Only the user parts are shown: a call from 40 to 41 reads "40 41". They are
    // escaped once, after joining.
    int call = legs.get(leg, column::ref).to_int();
    name_addr from(cobjs.get(call, column::from));
    name_addr to(cobjs.get(call, column::to));
    return html_escape(from.uri().user() + " " + to.uri().user());
}

void other_cells(int account_id, const str& type, const str& alias_display, account_cells& out)
{
    // The account's `id` cell is the row number in the detail table of its type, so it means
    // nothing without the type; for "colines" it is the row of the line itself.
    int detail_row = users.get(account_id, column::id).to_int();
    for (const detail_column& c : detail_columns)
        if (type == c.type)
            out.detail = c.rows->get(detail_row, c.column);
    if (type == "srvflags")
        out.status = get_service_flag_state(account_id) == "true" ? "Set" : "Clear";
    if (type == "colines") {
        out.detail = trunks.get(colines.get(detail_row, column::trunk).to_int(), column::name);
        out.status = coline_status(detail_row, alias_display);
    }
}

// found tells a missing key from one stored with an empty text, which the returned value alone
// cannot do.
str find_or_empty(const std::map<str, str>& map, const str& key, bool& found)
{
    auto it = map.find(key);
    found = it != map.end();
    return found ? it->second : str();
}

// The counter test of the filtered views: true when the row lies before skip.
bool before_skip(int& matched, int skip)
{
    return matched++ < skip;
}

// These three names are views and not account types: their rows all have the type "extensions", so
// comparing type with view_type cannot find them.
bool is_extension_view(const str& view)
{
    return view == "a_extensions" || view == "r_extensions" || view == "u_extensions";
}

}

// An unusable size is replaced and not clamped: "24" and "5001" both give 25, "100" gives 100.
// Rows, index and previous/next links all take their step from here and so agree.
int account_page_size(int domain_id)
{
    str size = domains.get(domain_id, column::acct_list_size);
    int n = size.to_int();
    return size.is_number() && n >= 25 && n <= 5000 ? n : 25;
}

// Walks the domain's alias index from the start, passes over the rows before skip and those
// outside the view, and builds rows until the page is full. The HTML is collected in a map first,
// as the output order is by name and not by index position.
void emit_user_list(str& out, http_request& request, const std::map<str, str>& pages,
                    const std::map<str, str>& labels, const str& view_type)
{
    const http_session& session = *request.session;
    int domain_id = session.number("domain");
    count_domain_accounts(domain_id, str());    // brings a stale entry up to date
    auto entry = domain_alias_index.find(domain_id);
    if (entry == domain_alias_index.end())
        return;
    // A copy, so that the walk does not depend on the index entry staying as it is while the
    // helpers below run.
    const std::vector<int> aliases = entry->second;
    int skip = session.number("skip");
    bool unfiltered = view_type.empty() || view_type == "all";
    bool check_boxes = session.level == level_system_admin || get_setting(setting_ac_dom_admin) != "false";
    domain_columns d = read_domain_columns(domain_id);
    int page_size = account_page_size(domain_id);
    std::map<str, str> rows;
    int produced = 0;
    int matched = 0;
    // The limit counts rows produced and not aliases looked at, so an alias dropped by a filter
    // does not use up a place on the page.
    for (size_t position = 0; position < aliases.size() && produced < page_size; position++) {
        int alias = aliases[position];
        int account_id = user_alias.get(alias, column::user).to_int();
        str type = users.get(account_id, column::type);
        bool extension = type == "extensions";
        if (unfiltered) {
            // Without a filter skip is a position in the alias index, the same count
            // emit_user_index puts in its links: skip=25 passes over positions 0 to 24.
            if ((int)position < skip)
                continue;
        } else if ((extension && view_type == "a_extensions") || type == view_type) {
            if (before_skip(matched, skip))
                continue;
        }
        str name = user_alias.get(alias, column::name);
        str display = user_alias.get(alias, column::display);
        str account_name = get_account_name(account_id);
        bool disabled = is_account_disabled(account_id);
        // An alias whose name differs from the account's name is an additional one; this domain
        // option leaves it out of the list.
        if (d.hide_user_alias && name != account_name)
            continue;
        // Rows of other types leave here, before their cells are looked up. An extension passes
        // for any of the three extension views, any other account only when its type is the view.
        if (!unfiltered && (extension ? !is_extension_view(view_type) : type != view_type))
            continue;
        account_cells cells;
        if (extension) {
            extension_cells(account_id, d, cells);
            // The registration state is tested before before_skip, so that a row of the opposite
            // view is not counted towards skip.
            if (view_type == "r_extensions" && !cells.registered)
                continue;
            if (view_type == "u_extensions" && cells.registered)
                continue;
            if ((view_type == "r_extensions" || view_type == "u_extensions") && before_skip(matched, skip))
                continue;
        } else {
            other_cells(account_id, type, display, cells);
        }
        bool known = false;
        // The type must be a key of pages for its row to be shown; an entry "-" keeps the row but
        // without a link.
        str page = find_or_empty(pages, type, known);
        if (!known) {
            if (log_enabled(0, 5))
                log_message(0, 5, str::format("Unknown account type %s", format_arg(type)), str::null);
            continue;
        }
        str row;
        // The box carries the alias row and not the account, e.g. hunts_12 for alias row 12, since
        // the operations on ticked rows work on aliases.
        if (check_boxes)
            row.append(str::format("<td><input type=\"checkbox\" name=%s_%d aria-label=\"%s\" /></td>",
                                   format_arg(type), alias, format_arg(escape_html_entities(name))));
        row.append("<td>" + html_escape(display));
        // An additional alias also shows its account's name. The angle brackets are joined on
        // before escaping, so the browser prints them instead of reading a tag.
        if (name != account_name)
            row.append(" " + html_escape("<" + account_name + ">"));
        if (extension && get_extension_field(account_id, column::admin) == "true")
            row.append("*");
        row.append("</td>");
        // The empty cell keeps the later cells under their headers.
        if (page == "-") {
            row.append("<td></td>");
        } else {
            bool labelled = false;
            str label = find_or_empty(labels, type, labelled);
            str text = label;
            if (!cells.detail.empty())
                text.append(" (" + html_escape(cells.detail) + ")");
            // The link names the account, so every alias of one account opens the same page.
            str link = str::format("<a href=\"%s?id=%d\">", format_arg(escape_html_entities(page)), account_id);
            // A disabled account is struck through; `hyper_link` decides whether it can still be
            // opened from the list.
            if (!disabled)
                row.append("<td>" + link + text + "</a></td>");
            else if (d.hyper_link)
                row.append("<td><strike>" + link + text + "</a></strike></td>");
            else
                row.append("<td><strike>" + text + "</strike></td>");
        }
        row.append("<td>" + cells.status + "</td>");
        // The order MAC, cell, email and the three conditions must match emit_column_headers, or
        // cells and headers drift apart.
        if (d.show_mac)
            row.append("<td>" + html_escape(cells.mac) + "</td>");
        if (d.show_cell)
            row.append("<td>" + html_escape(cells.cell) + "</td>");
        if (d.show_email)
            row.append("<td>" + html_escape(cells.email) + "</td>");
        // The map sorts by alias name, but only within this page: which aliases are on the page
        // was settled by the index order. A second row with the same name would replace the first.
        rows[name] = row;
        produced++;
    }
    out.append(append_row_list(rows, true));
}

void emit_column_headers(str& out, http_request& request, const str& group, int domain_id)
{
    if (domain_id == 0)
        return;
    domain_columns d = read_domain_columns(domain_id);
    // shown and keys run in parallel: entry i of one belongs to entry i of the other, in the order
    // of the cells in emit_user_list.
    const bool shown[] = {d.show_mac, d.show_cell, d.show_email};
    const char* const keys[] = {"col_mac", "col_cell", "col_email"};
    for (int i = 0; i < 3; i++)
        if (shown[i])
            out.append("<td>" + dict_translate_for_session(request, group, keys[i]) + "</td>");
}

void emit_user_index(str& out, http_request& request, const str& page)
{
    int domain_id = request.session->number("domain");
    count_domain_accounts(domain_id, str());    // brings a stale entry up to date
    auto entry = domain_alias_index.find(domain_id);
    if (entry == domain_alias_index.end())
        return;
    const std::vector<int>& aliases = entry->second;
    int n = (int)aliases.size();
    int s = account_page_size(domain_id);
    // Each step is one page. With 60 aliases and a size of 25, i is 0, 25 and 50 and last is 24,
    // 49 and 59; the min keeps the short final page inside the index.
    for (int i = 0; i < n; i += s) {
        int last = std::min(i + s - 1, n - 1);
        if (i > 0)
            out.append(" ");
        str first_display = html_escape(user_alias.get(aliases[(size_t)i], column::display));
        // A page of a single alias, such as the last one of 51 aliases at size 25, shows one name
        // instead of the same name twice.
        if (aliases[(size_t)i] == aliases[(size_t)last])
            out.append(str::format("<a href=%s?skip=%d>%s</a>", format_arg(page), i, format_arg(first_display)));
        else
            out.append(str::format("<a href=%s?skip=%d>%s...%s</a>", format_arg(page), i, format_arg(first_display),
                                   format_arg(html_escape(user_alias.get(aliases[(size_t)last], column::display)))));
    }
}

void emit_accounts_nav(str& out, http_request& request, const str& page, const str& filter)
{
    const http_session& session = *request.session;
    int domain_id = session.number("domain");
    int skip = session.number("skip");
    str view = session.variable("view_type");
    // The count must be of the list being paged: the given filter, or the session's view when
    // filter is empty.
    int count = count_domain_accounts(domain_id, filter.empty() ? view : filter);
    str next = dict_translate_for_session(request, "button", "next");
    str prev = dict_translate_for_session(request, "button", "prev");
    int size = account_page_size(domain_id);
    // With 60 entries and a size of 25, skip 0 gives only the next link, skip 25 both (60 <= 50 is
    // false) and skip 50 only the previous one (60 <= 75). A list that fits on one page is first
    // and last at once and gets no links.
    bool first = skip <= 0;
    bool last = count <= skip + size;
    // A skip smaller than the page size goes back to 0: skip 10 with size 25 would otherwise give
    // -15.
    str prev_link = str::format("<a href=%s?skip=%d><img class=\"arrow_p\" src=\"img/prev.gif\" alt=\"\">%s</a>",
                                format_arg(page), std::max(skip - size, 0), format_arg(prev));
    str next_link = str::format("<a href=%s?skip=%d>%s<img class=\"arrow_n\" src=\"img/next.gif\" alt=\"\"></a>",
                                format_arg(page), skip + size, format_arg(next));
    if (first && last)
        return;
    if (first)
        out.append(next_link);
    else if (last)
        out.append(prev_link);
    else
        out.append(prev_link + "                            " + next_link);
}
