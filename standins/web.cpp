// standins/web.cpp -- the file store, dictionary and waiters until they land (see the header).
#include "standins/web.h"

#include "accounts/timezones_builtin.h"
#include "standins/standin_log.h"
#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "settings/settings_hooks.h"

namespace web_pages {

void init()
{
    standin_called("web_pages::init");
}

static str builtin_text(const str& name)
{
    if (name == "timezones.xml")
        return str(builtin_timezones_xml, builtin_timezones_xml_length);
    return builtin_file_text(name);
}

// The name comes from settings and callers, but a file read stays inside html/.
static bool plain_file_name(const str& name)
{
    return !name.empty() && name.at(0) != '.' && !name.contains('/') && !name.contains('\\');
}

str get_text(const str& name)
{
    str text;
    int row = webpages.has_column("name") ? webpages.find_row_3("name", name, "domain", "", "user", "") : 0;
    if (row != 0)
        text = webpages.get(row, "content");
    else if (!plain_file_name(name) || read_file_status("html/" + name, true, text) != read_ok)
        text = builtin_text(name);
    if (text.left(3) == "\xEF\xBB\xBF")
        text = text.substr(3);
    return text;
}

}

str dict_translate(const str&, const str& item, const str&)
{
    return item;
}

void load_dictionary()
{
    standin_called("load_dictionary");
}

void post_state_change(int, int, const str&, const str&)
{
    standin_called("post_state_change");
}

int call_state_token = 0;

void post_call_state_change()
{
    call_state_token++;
}
