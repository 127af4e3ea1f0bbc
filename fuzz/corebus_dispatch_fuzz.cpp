// libFuzzer target: the core's command dispatcher over arbitrary bytes. Every
// text goes through dispatch_sns_command (the handlers are those of the
// build), the masking of bus texts for the log, and the
// field reader on the text as if it were a command's content. Logging stays
// off, so nothing grows from one input to the next.
#include <cstddef>
#include <cstdint>

#include "corebus/bus_envelope.h"
#include "corebus/bus_fields.h"
#include "corebus/command_dispatch.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str text(data, (int)size);
    dispatch_sns_command(text);
    // Masking is stable (the masked copy masks to itself) and leaves a text
    // without a Password element as it is.
    str masked = bus_text_for_log(text);
    fuzz_check(bus_text_for_log(masked) == masked);
    if (text.find("Password") < 0)
        fuzz_check(masked == text);
    bus_fields fields(text);
    for (const auto& item : fields.items())
        fuzz_check(item.first.length() <= text.length() && item.second.length() <= text.length());
    return 0;
}
