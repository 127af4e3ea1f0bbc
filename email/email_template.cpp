// email/email_template.cpp -- the email template processor (see the header).
#include "email/email_template.h"

#include <vector>

#include "accounts/account_fields.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "email/email_log.h"
#include "email/email_senders.h"
#include "email/usage_history.h"
#include "net/http_client.h"
#include "runtime/html_escape.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "starcodes/click_to_dial_link.h"

namespace {

// One expansion: its variables, group, language and skipped block depth.
struct expansion {
    // A reference to the caller's map, not a copy: content ids that add_image appends to "images"
    // are still there for the composer after the expansion.
    email_template_vars& vars;
    str group;
    str language;
    // Counts the hidden blocks that enclose the current position. Text is copied and markers
    // produce output only at 0.
    int skip_depth = 0;
};

// The blank-separated words of text (a word also ends at CR or LF).
std::vector<str> marker_words(const str& text)
{
    std::vector<str> words;
    int n = text.length();
    for (int i = 0; i < n;) {
        while (i < n && (text.at(i) == ' ' || text.at(i) == '\r' || text.at(i) == '\n'))
            i++;
        int start = i;
        while (i < n && text.at(i) != ' ' && text.at(i) != '\r' && text.at(i) != '\n')
            i++;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool has_var(const expansion& e, const str& key)
{
    // Tells a variable that is set but empty from one that is missing, which var() cannot do
    // because it returns an empty text for both.
    return e.vars.find(key) != e.vars.end();
}

str var(const expansion& e, const str& key)
{
    // Uses find rather than operator[], so that asking for an unknown variable does not add an
    // empty one to the composer's map.
    auto it = e.vars.find(key);
    return it == e.vars.end() ? str() : it->second;
}

void add_image(expansion& e, const str& image)
{
    // operator[] creates the entry on first use, so a composer need not set "images" beforehand.
    str& images = e.vars["images"];
    if (!images.empty())
        images += " ";
    images += image;
}

str enum_text(const expansion& e, const std::vector<str>& words)
{
    // words[0] is the command itself, so the variable name is words[1] and the choices start at
    // words[2]. With "enum x a=One b=Two" and x set to "B", the second choice matches regardless
    // of case and "Two" is decoded and returned. An unset variable reads as empty and therefore
    // matches a choice written "=TEXT".
    str value = var(e, words[1]);
    for (size_t i = 2; i < words.size(); i++) {
        const str& item = words[i];
        int equals = item.find("=");
        str key = equals < 0 ? item : item.left(equals);
        // The substring still begins with the equals sign, so trim_left removes it, along with
        // further equals signs that follow directly. A choice without one yields an empty text.
        str rest = equals < 0 ? str() : item.substr(equals).trim_left('=');
        if (key.equals_nocase(value))
            return decode_query_to_lines(rest);
    }
    return str();
}

str click_to_dial(expansion& e, const std::vector<str>& words, bool code_only)
{
    // Both the variable and "user" have to be present in the map; otherwise the marker vanishes
    // without even showing the value.
    if (words.size() < 2 || !has_var(e, words[1]) || !has_var(e, "user"))
        return str();
    str value = var(e, words[1]);
    int account = var(e, "user").to_int();
    // Without an account there is nobody to place the call for, so the value is shown as plain
    // escaped text, the same as for c2dcode.
    if (code_only || account == 0)
        return html_escape(value);
    str link = make_click_to_dial_link(account, value, 0);
    str out;
    if (words.size() > 2) {
        // The cid: reference below resolves only if the mail carries an image with that content
        // id, so the id is also recorded in "images".
        add_image(e, words[2]);
        out = str::format("<a href=\"%s\"><img src=\"cid:%s\"></a>", link, words[2]);
    } else {
        out = str::format("<a href=\"%s\">%s</a>", link, html_escape(value));
    }
    // A fourth word adds a second link, which opens the address book form filled in with the names
    // and alias of the "user" account, not with those of the value being dialled.
    if (words.size() > 3) {
        str first = get_extension_field(account, column::first_name);
        str last = get_extension_field(account, column::display_name);
        str number = user_alias.get(users.get(account, column::alias).to_int(), column::name);
        add_image(e, words[3]);
        // The values go into an attribute: URL-encoded, they cannot end it.
        out += str::format("<a href=\"%s/usr_adrbook.htm?first=%s&last=%s&number=%s&speed=&cmc=&addadrbook=Create\">"
                           "<img src=\"cid:%s\"></a>",
                           url_base(link), url_encode(first), url_encode(last), url_encode(number), words[3]);
    }
    return out;
}

str oem_text(const str& which)
{
    if (which == "copyright")
        return get_setting(setting_app_footer);
    if (which == "login")
        return get_setting(setting_app_login_text);
    if (which == "web")
        return get_setting(setting_app_link);
    if (which == "help")
        return get_setting(setting_app_help);
    return str();
}

// The text of an "ssi" marker after its first word.
str expand_ssi(expansion& e, const str& text)
{
    std::vector<str> words = marker_words(text);
    if (words.empty())
        return str();
    const str& command = words[0];
    if (command == "start" || command == "stop") {
        // The same test runs at start and at stop. A shown block leaves the depth alone at both
        // ends, and a hidden one adds 1 and later takes it off again, so a stop must repeat the
        // variable and value of its start. With a=0 and b=2, "start a 1" gives depth 1, "start b
        // 2" and "stop b 2" keep it at 1, and "stop a 1" returns it to 0.
        bool shown = words.size() > 2 && has_var(e, words[1]) && var(e, words[1]) == words[2];
        if (!shown)
            e.skip_depth += command == "start" ? 1 : -1;
        // A surplus stop would otherwise leave -1, and since the output checks compare with
        // exactly 0, the rest of the page would disappear.
        if (e.skip_depth < 0)
            e.skip_depth = 0;
        return str();
    }
    // Placed after start and stop, which must be counted inside hidden blocks as well, and before
    // the other commands, so that a hidden one does no lookups and adds no images.
    if (e.skip_depth > 0)
        return str();
    str arg = words.size() > 1 ? words[1] : str();
    if (command == "li")
        return dict_translate(e.group, arg, e.language);
    if (command == "file")
        return web_pages::get_text(arg);
    // Inserted as it is, so the value may contain HTML; htmvar is the form for plain text.
    if (command == "variable")
        return var(e, arg);
    if (command == "htmvar")
        return html_escape(var(e, arg));
    // enum_text reads words[1] unchecked, hence the size test here.
    if (command == "enum")
        return words.size() > 1 ? enum_text(e, words) : str();
    if (command == "c2d" || command == "c2dcode")
        return click_to_dial(e, words, command == "c2dcode");
    if (command == "oem")
        return oem_text(arg);
    if (command == "max_calls")
        return str(max_calls_of(arg), 0);
    if (command == "max_registrations")
        return str(max_registrations_today(), 0);
    return str();
}

}  // namespace

str expand_email_template(const str& text, email_template_vars& vars, const str& name)
{
    auto lang = vars.find("lang");
    // The language is fixed once, before the first marker is handled.
    expansion e{vars, name, lang == vars.end() ? str("en") : lang->second};
    str out;
    // Replacement texts go to out and never back into rest, so braces inside a variable's value or
    // an included file are not expanded again.
    str rest = text;
    for (;;) {
        int open = rest.find("{");
        if (open < 0)
            break;
        // Searching from the opening brace ignores a stray closing one before it. The marker ends
        // at the first closing brace, so an ssi marker nested inside other braces, as in a style
        // rule, is not recognised.
        int close = rest.substr(open).find("}");
        if (close < 0)
            break;
        // Turns the offset back into a position in rest. For "ab{lng X}c", open is 2 and the
        // relative offset 6, so close becomes 8 and the marker is the 5 characters "lng X".
        close += open;
        if (open > 0 && e.skip_depth == 0)
            out += rest.left(open);
        str marker = rest.substr(open + 1, close - open - 1);
        std::vector<str> words = marker_words(marker);
        str kind = words.empty() ? str() : words[0];
        if (kind.equals_nocase("ssi")) {
            int first = marker.find(words[0]);
            // Called even within a hidden block, because expand_ssi has to see the start and stop
            // markers there.
            out += expand_ssi(e, marker.substr(first + kind.length()));
        } else if (kind.equals_nocase("lng")) {
            if (e.skip_depth == 0)
                out += dict_translate(e.group, words.size() > 1 ? words[1].trim(str::lws) : str(), e.language);
        } else if (e.skip_depth == 0) {
            out += rest.substr(open, close - open + 1);
        }
        rest = rest.substr(close + 1);
    }
    // Covers the text after the last marker, or from a brace that is never closed. A block still
    // hidden at this point swallows it.
    if (e.skip_depth == 0)
        out += rest;
    return out;
}

str extract_html_title(const str& html)
{
    int n = html.length();
    int title = -1;
    for (int i = 0; i < n; i++) {
        if (html.at(i) != '<')
            continue;
        // Only the bare tag matches, not one with attributes. For "<title>Hi</title>", title
        // becomes 7 and the closing tag is met at 9, which gives the two characters "Hi".
        if (html.substr(i, 7).equals_nocase("<title>")) {
            title = i + 7;
        } else if (html.substr(i, 8).equals_nocase("</title>")) {
            // An empty title has i equal to title, fails this test and is reported as missing. The
            // first closing tag ends the search either way.
            if (title >= 0 && i > title)
                return html.substr(title, i - title);
            break;
        }
    }
    log_email(5, "Could not find title tag in html document");
    return str();
}

str url_base(const str& url)
{
    str scheme, host, path;
    parse_http_url(url, scheme, host, path);
    return str::format("%s://%s", scheme, host);
}

email_template_hooks email_template_entries()
{
    return email_template_hooks{expand_email_template, split_email_address, contains_at_sign};
}
