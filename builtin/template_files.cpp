// builtin/template_files.cpp -- the template test (see the header).
#include "builtin/template_files.h"

namespace {

struct page_extension {
    const char* extension;
    const char* content_type;
};

const page_extension page_extensions[] = {
    {"htm", "text/html"},
    {"html", "text/html"},
    {"xml", "text/xml"},
    {"txt", "text/plain"},
};

struct script_ending {
    const char* ending;
    const char* content_type;
};

const script_ending script_endings[] = {
    {".js", "application/x-javascript"},
    {".csv", "application/csv;charset=utf-8'"},
};

}

// The page test looks at the second dot-separated field, the script test at the real end of the
// name. So "a.b.htm" yields "b" and is no template, "a.b.js" is a script, and "a.htm.js" counts as
// a page because pages are tried first.
template_file_type template_type_of(const str& name)
{
    str extension = name.field(1, '.');
    for (const page_extension& e : page_extensions)
        if (extension == e.extension)
            return template_file_type{e.content_type, true};
    for (const script_ending& e : script_endings) {
        str ending(e.ending);
        // The length test keeps right() from being asked for more characters than the name has.
        if (name.length() >= ending.length() && name.right(ending.length()) == ending)
            return template_file_type{e.content_type, false};
    }
    return template_file_type{nullptr, false};
}

bool is_template_name(const str& name)
{
    return template_type_of(name).content_type != nullptr;
}
