// standins/ivr.cpp -- the service flags until they land.
#include "standins/ivr.h"

#include "db/schema.h"
#include "runtime/time.h"
#include "settings/settings.h"

int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}

namespace {

const str ivr_word_true = "true";

bool ivr_is_true(const str& value)
{
    return value.equals_nocase(ivr_word_true);
}

str ivr_key_name(char c)
{
    switch (c) {
    case '*':
        return "star";
    case '#':
        return "pound";
    case '+':
        return "plus";
    case '-':
        return "minus";
    case '.':
        return "dot";
    default:
        return c >= '0' && c <= '9' ? str(c - '0', 0) : str();
    }
}

}  // namespace

int leg_ringing_code(int leg_id)
{
    str trunk = legs.get(leg_id, "trunk");
    if (!trunk.empty())
        return ivr_is_true(trunks.get(trunk.to_int(), "ring180")) ? 180 : 183;
    if (legs.get(leg_id, "ext").to_int() != 0)
        return ivr_is_true(get_setting(setting_ring180)) ? 180 : 183;
    return 183;
}

str say_digits(const str& text)
{
    str list;
    for (int i = 0; i < text.length(); i++) {
        str name = ivr_key_name((char)text.at(i));
        if (name.empty())
            continue;
        if (!list.empty())
            list += " ";
        list += str::format("$a/bi_%s.wav", name);
    }
    return list;
}

str say_phone_number(const str& number)
{
    return say_digits(number);
}

str say_press_keys(const str& key)
{
    str name = key == str("#") ? str("pound") : key == str("*") ? str("star") : key;
    return str::format("$a/bi_press_%s.wav", name);
}
