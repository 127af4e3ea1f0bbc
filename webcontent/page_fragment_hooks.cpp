// webcontent/page_fragment_hooks.cpp -- the lookup of the delegated page
// variables (see the header).
#include "webcontent/page_fragment_hooks.h"

#include <cstring>

#include "runtime/log.h"

// Finds a page variable's generator by name and calls it through this table, whose entries are
// null until they are wired. PAGE_FRAGMENT_NAMES yields both the table's members and the rows of
// fragment_names, so a name and its member pointer stay in step.
page_fragment_hooks page_fragments;

namespace {

struct page_fragment_name {
    const char* name;
    page_fragment_fn page_fragment_hooks::*entry;
};

const page_fragment_name fragment_names[] = {
#define PAGE_FRAGMENT_ROW(name) {#name, &page_fragment_hooks::name},
    PAGE_FRAGMENT_NAMES(PAGE_FRAGMENT_ROW)
#undef PAGE_FRAGMENT_ROW
};

}  // namespace

bool expand_page_fragment(http_request& request, const str& name, const str& command, const str& group)
{
    for (const page_fragment_name& row : fragment_names) {
        if (name != row.name)
            continue;
        page_fragment_fn generate = page_fragments.*row.entry;
        if (generate != nullptr)
            generate(request, command, group);
        else if (log_enabled(5, 1))
            log_message(5, 1, str::format("Page variable %s has no generator", name), str::null);
        // The name is known even without a generator, so the answer is still true.
        return true;
    }
    return false;
}
