// libFuzzer target: the texts an IVR node reads from its row and from an
// outside application, over arbitrary bytes: the input is taken both as an
// action list and as an IVROutput answer body. An item has a name without
// ":" or "?", a parameter a key without ":", "&" or "=" at its start; the
// destination is never longer than the body, the timer stays within a day.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "ivr/ivrnode_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str input(data, (int)size);

    bool list = is_ivrnode_action_list(input);
    for (const ivrnode_action& action : parse_ivrnode_actions(input)) {
        fuzz_check(!action.name.empty());
        fuzz_check(!action.name.contains(':') && !action.name.contains('?'));
        for (const auto& parameter : action.parameters) {
            fuzz_check(!parameter.first.empty());
            fuzz_check(!parameter.first.contains(':') && !parameter.first.contains('&'));
            fuzz_check(parameter.first.at(0) != '=');
            fuzz_check(parameter.second.length() <= input.length());
        }
    }
    // A list starts (after any colons) with the six letters of the word,
    // which a colon or a line end (fields end there too) closes.
    if (list) {
        str word = input.trim_left(':');
        fuzz_check(word.length() >= 6 && word.left(6).equals_nocase("action"));
        fuzz_check(word.length() == 6 || word.at(6) == ':' || word.at(6) == '\r' || word.at(6) == '\n');
    }

    str destination = ivr_output_destination(input);
    fuzz_check(destination.length() <= input.length());

    str expires = ivrnode_timer_expires(input);
    fuzz_check(expires.to_int() >= 0 && expires.to_int() <= 86400000);
    return 0;
}
