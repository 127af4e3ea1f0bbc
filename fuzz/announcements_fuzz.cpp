// libFuzzer target: the announcements, keypad digits of names and the split
// of the attendant's `i1` column, all on outside text (a caller's keys, a
// number from a trunk, a name from the address book). Nothing may crash; the
// dial-character list has one well-formed item per dial character, a name
// one keypad digit per byte, and the text form of `i1` reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "ivr/announcements.h"
#include "ivr/extension_helpers.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

bool is_dial_character(int c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+' || c == '-' || c == '.';
}

void check_digit_list(const str& text, const str& list)
{
    int dial = 0;
    for (int i = 0; i < text.length(); i++)
        dial += is_dial_character(text.at(i)) ? 1 : 0;
    int items = 0;
    for (int i = 0;; i++) {
        str item = list.field(i, ' ');
        if (item.empty())
            break;
        fuzz_check(item.left(3) == "$a/");
        items++;
    }
    fuzz_check(items == dial);
    fuzz_check(list.empty() || (list.at(0) != ' ' && list.at(list.length() - 1) != ' '));
}

void check_keypad(const str& name)
{
    str keys = name_to_keypad_digits(name);
    fuzz_check(keys.length() == name.length());
    for (int i = 0; i < keys.length(); i++)
        fuzz_check(keys.at(i) >= '0' && keys.at(i) <= '9');
}

// The attendant reads target and number as the first two words of i1 and
// writes them back as "%d %s".
void check_i1(const str& text)
{
    int target = text.field(0, ' ').to_int();
    str number = text.field(1, ' ');
    str written = str::format("%d %s", target, number);
    fuzz_check(written.field(0, ' ').to_int() == target);
    fuzz_check(written.field(1, ' ') == number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    int32_t n;
    memcpy(&n, data, sizeof n);
    bool german = (data[4] & 1) != 0;
    str text(data + 5, (int)size - 5);
    set_setting_raw(setting_language_audio, str(german ? "de" : "en"));
    str number = say_number(n);
    fuzz_check(n < 0 || n > 999999 || !number.empty());
    check_digit_list(text, say_digits(text));
    say_phone_number(text);
    say_decimal(text);
    say_time(text, german ? "de" : "en");
    say_press_keys(text, german ? str("de") : str());
    get_press_prompt(n);
    check_keypad(text);
    check_i1(text);
    return 0;
}
