// settings/settings_codec.cpp -- compute_codec_preference: setting 141 as the core
// reads it, the stored list reduced to the codec numbers the core knows.
#include "settings/settings_store.h"

namespace {

struct codec_name {
    const char* name;
    int number;
};

const codec_name codec_names[] = {{"ulaw", 0}, {"alaw", 8}, {"gsm", 3}, {"g729", 18}, {"g726", 2}, {"g722", 9}};
const int known_codecs[] = {0, 2, 3, 8, 9, 18};

// The codec number of a word; -1 when it names none.
int codec_number(const str& word)
{
    if (word.is_number())
        return word.to_int();
    for (const codec_name& c : codec_names)
        if (word.equals_nocase(c.name))
            return c.number;
    return -1;
}

bool is_known(int number)
{
    for (int k : known_codecs)
        if (k == number)
            return true;
    return false;
}

} // namespace

str compute_codec_preference()
{
    settings_mutex.lock();
    str list = setting_values[141];
    settings_mutex.unlock();
    str out;
    for (int i = 0;; i++) {
        str word = list.field(i, ' ');
        if (word.empty())
            break;
        int number = codec_number(word);
        if (!is_known(number))
            continue;
        if (!out.empty())
            out.append(' ');
        out.append(str(number, 0));
    }
    return out;
}
