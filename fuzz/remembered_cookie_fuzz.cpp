// libFuzzer target: remembered-login cookie values from arbitrary bytes. A
// value that parses has the fixed shape (20-character id, 64-digit tag), reads
// back the same once formatted, and none of its words can carry a blank, a
// quote, a ';', a ',' or a control byte into a Set-Cookie line.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "webadmin/remembered_login.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    str value(data, (int)size);
    remembered_cookie cookie;
    if (!parse_remembered_cookie(value, cookie))
        return 0;
    fuzz_check(cookie.id.length() == 20 && cookie.tag.length() == 64);
    fuzz_check(!cookie.name.empty() && !cookie.kind.empty());
    str formatted = format_remembered_cookie(cookie);
    int blanks = 0;
    for (int i = 0; i < formatted.length(); i++) {
        int c = formatted.at(i);
        blanks += c == ' ';
        fuzz_check(c >= ' ' && c < 127 && c != '"' && c != ';' && c != ',' && c != '\\');
    }
    fuzz_check(blanks == 3);
    remembered_cookie again;
    fuzz_check(parse_remembered_cookie(formatted, again));
    fuzz_check(again.id == cookie.id && again.name == cookie.name && again.kind == cookie.kind);
    fuzz_check(again.expiry == cookie.expiry && again.generation == cookie.generation && again.tag == cookie.tag);
    fuzz_check(format_remembered_cookie(again) == formatted);
    return 0;
}
