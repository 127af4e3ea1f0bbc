// webcontent/page_texts.cpp -- texts, links and includes (see the header).
#include "webcontent/page_texts.h"

#include <cstring>

#include "accounts/account_fields.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "runtime/html_escape.h"
#include "runtime/web_text.h"
#include "runtime/xml.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "webcontent/variable_command.h"
#include "webcontent/web_template.h"
#include "webcontent/web_texts.h"

namespace {

// Templates that include templates: deeper includes write nothing, so a file
// that includes itself ends instead of exhausting the stack.
const int max_include_depth = 8;
// Kept per thread, so that connections expanding pages at the same time count their own nesting
// and do not use up each other's depth.
thread_local int include_depth = 0;

const char* const address_placeholder = "{x-pre-http}";

// Expands the named file into the same page buffer, at the place of the marker. The depth is
// raised before the expansion and lowered after it, because an include inside the file comes back
// here before this call ends.
void include_file(http_request& request, const str& name)
{
    if (include_depth >= max_include_depth)
        return;
    include_depth++;
    expand_web_template(request, web_pages::get_text(name), name);
    include_depth--;
}

// Writes the setting that the word stands for. The text is appended as it is, so HTML in the
// setting acts as markup; an unknown word writes nothing.
void write_oem(http_request& request, const str& word)
{
    int id = word == "copyright" ? setting_app_footer
             : word == "login"   ? setting_app_login_text
             : word == "web"     ? setting_app_link
             : word == "help"    ? setting_app_help
                                 : -1;
    if (id >= 0)
        request.page_buffer.append(get_setting(id));
}

// Arguments are the help item, the image address and the dictionary item for the image's
// alternative text. An item without a link writes nothing, not even the image.
void write_help(http_request& request, const str& command)
{
    str item = command_field(command, 1);
    str link = help_link_of(item);
    if (link.empty())
        return;
    str alt = escape_html_entities(dict_translate_for_session(request, str(), command_field(command, 3)));
    request.page_buffer.append(str::format("<!-- Help Item %s --><a href=\"%s\" target=\"_blank\"><img src=\"%s\" alt=\"%s\" /></a>",
                                           item, link, command_field(command, 2), alt));
}

// Arguments are the label's dictionary item, the id (used as the name too), the tab index and the
// click handler. The last two may be missing, and their attributes are then left out.
void write_button(http_request& request, const str& command)
{
    str id = command_field(command, 2);
    str tab_index = command_field(command, 3);
    str on_click = command_field(command, 4);
    str label = dict_translate_for_session(request, "button", command_field(command, 1));
    str& out = request.page_buffer;
    out.append(str::format("<input type=\"submit\" class=\"cSubmit\" value=\"%s\" name=\"%s\" id=\"%s\"", label, id, id));
    if (!tab_index.empty())
        out.append(str::format(" tabindex=\"%s\"", tab_index));
    // A handler ending in ')' is taken as a complete call, any other as a bare function name:
    // "check(1)" gives "return check(1);" and "check" gives "return check();".
    if (!on_click.empty())
        out.append(str::format(on_click.at(on_click.length() - 1) == ')' ? " onclick=\"return %s;\"" : " onclick=\"return %s();\"",
                               on_click));
    out.append(" />");
}

// The page's address with Basic authentication asked for. The host is the
// request's Host header, so the link goes out escaped.
str basic_link(http_request& request, const str& command)
{
    // Without a file argument the link leads to the file that the session's "filename" variable
    // names.
    str file = command_field(command, 1);
    if (file.empty())
        file = request.session->variables["filename"];
    // The parts are joined without separators, so the scheme must bring its own "://" and the
    // second argument its own leading "&". The result is unescaped: expand_page_text escapes it
    // for HTML under "link" and for XML under "xml-link".
    return str::format("%s%s/%s?auth=basic%s", request.session->variables["scheme"], request.session->variables["host"],
                       file, command_field(command, 2));
}

// Writes the image of the account in the session's "id" variable; without an account or a picture
// it writes nothing.
void write_user_photo(http_request& request)
{
    int account = request.session->variables["id"].to_int();
    if (account == 0)
        return;
    str picture = get_extension_field(account, column::picture);
    if (picture.empty())
        return;
    // Replaces the first placeholder with the request's host: for host "pbx", "{x-pre-http}/a.png"
    // becomes "pbx/a.png". A picture without the placeholder is used as stored.
    int at = picture.find(address_placeholder);
    if (at >= 0) {
        str replaced = picture.left(at);
        replaced.append(request.session->variables["host"]);
        replaced.append(picture.substr(at + (int)strlen(address_placeholder)));
        picture = replaced;
    }
    // Escaping comes after the replacement, so that it covers the host as well as the stored
    // picture text.
    request.page_buffer.append(str::format("<img src=\"%s\">", escape_html_entities(picture)));
}

// The build time text "Mon, DD YYYY HH:MM:SS GMT" as "Mon DD YYYY HH:MM:SS".
str build_date()
{
    // Takes the first four words and drops the zone: "Jan, 05 2026 10:20:30 GMT" gives "Jan 05
    // 2026 10:20:30". The trim removes the comma after the month.
    const str& stamp = web_pages::build_time_text();
    return str::format("%s %s %s %s", stamp.field(0, ' ').trim(','), stamp.field(1, ' '), stamp.field(2, ' '),
                       stamp.field(3, ' '));
}

// Handles the names that take no arguments. False means that nothing was written and lets
// expand_web_variable go on to the next family.
bool expand_fixed_text(http_request& request, const str& name)
{
    str& out = request.page_buffer;
    if (name == "product")
        out.append(get_setting(setting_app_product));
    else if (name == "version")
        out.append(str::format("%s (Linux)", pbx_version));
    else if (name == "build_date")
        out.append(build_date());
    else if (name == "copyright")
        out.append("\xC2\xA9");
    else if (name == "copyright2")
        out.append("\xC2\xA9 2024-2026");
    else if (name == "userphoto")
        write_user_photo(request);
    else if (name == "xml-config") {
        // The export holds every password of the system.
        if (request.session->level == 0)
            out.append(html_escape(export_configuration_xml()));
    } else
        return false;
    return true;
}

}

bool expand_page_text(http_request& request, const str& name, const str& command, const str& group)
{
    // The first argument, whose meaning depends on the name. "file" expands the file it names,
    // while "templc" shows that file's source: its text is escaped and its markers are not run.
    // "web_width" subtracts it from the setting, so 900 with argument 200 gives 700.
    str a = command_field(command, 1);
    if (name == "li")
        dict_append_for_session(request, request.page_buffer, group, a);
    else if (name == "file")
        include_file(request, a);
    else if (name == "templc")
        request.page_buffer.append(escape_html_entities(web_pages::get_text(a)));
    else if (name == "oem")
        write_oem(request, a);
    else if (name == "help")
        write_help(request, command);
    else if (name == "button")
        write_button(request, command);
    else if (name == "link")
        request.page_buffer.append(escape_html_entities(basic_link(request, command)));
    else if (name == "xml-link")
        request.page_buffer.append(xml_escape(basic_link(request, command)));
    else if (name == "web_width")
        request.page_buffer.append(str::format("%d", get_setting_int(setting_web_width) - a.to_int()));
    else
        return expand_fixed_text(request, name);
    return true;
}
