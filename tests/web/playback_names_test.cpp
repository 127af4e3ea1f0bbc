// The names "playback.wav" may play back: an extension's personal greetings,
// recorded name and ringback, an auto attendant's welcome and its five
// alternatives; nothing else, whatever a lower unit would make of it.
#include <gtest/gtest.h>

#include "web/downloads.h"

namespace playback_names_test {

TEST(playback_names, only_the_listed_recordings)
{
    struct name_case {
        const char* name;
        bool played;
    } cases[] = {
        {"personal1", true},  {"personal12", true}, {"name", true},       {"ringback", true},
        {"wavfile", true},    {"wf1", true},        {"wf5", true},        {"personal", false},
        {"personal1x", false}, {"personal-1", false}, {"wf0", false},     {"wf6", false},
        {"wf03", false},      {"wf", false},        {"x", false},         {"", false},
        {"../pbx.xml", false}, {"name/../x", false}, {"Name", false},     {"personal1/..", false},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(is_playback_name(c.name), c.played) << c.name;
}

}  // namespace playback_names_test
