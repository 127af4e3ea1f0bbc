// libFuzzer target: name-addrs from arbitrary bytes. Every part is read and
// printed; a display name must survive print and a fresh parse, and the
// rebuilt text after a change must parse without trouble.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "sip/name_addr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    str text(data, (int)size);
    name_addr na(text);
    fuzz_check(na.get_text() == text);
    str display = na.display_name();
    na.tag();
    na.get_param(str("expires"));
    na.params_text();
    na.uri().user();
    na.empty();
    str printed = na.print();

    name_addr reread(printed);
    if (!display.empty())
        fuzz_check(reread.display_name() == display);

    na.set_tag(str("t1"));
    name_addr rebuilt(na.get_text());
    rebuilt.print();
    rebuilt.clear_tag();
    rebuilt.print();
    return 0;
}
