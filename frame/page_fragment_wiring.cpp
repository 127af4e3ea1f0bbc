// frame/page_fragment_wiring.cpp -- the delegated page variables' generators
// (see the header).
#include "frame/page_fragment_wiring.h"

#include "webadmin/page_fragments.h"

page_fragment_hooks page_fragment_entries()
{
    return page_fragment_hooks{
#define PAGE_FRAGMENT_ENTRY(name) page_fragment_##name,
        PAGE_FRAGMENT_NAMES(PAGE_FRAGMENT_ENTRY)
#undef PAGE_FRAGMENT_ENTRY
    };
}
