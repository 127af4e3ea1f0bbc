// tests/frame/room_heard.h -- what the members of a conference room heard:
// each member the other two members' tones together and not its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frame/features_heard.h"
#include "tests/ivr/tone_bands.h"

// A room member: extension, the tone it sends, the first of its four media
// ports (RTP and RTCP).
struct room_member {
    int extension;
    int tone;
    int media = 0;
};

// Over the last three seconds the capture lines show sent to each of three
// members: the other two tones together, neither below a quarter of the
// other, each at least 100 times as strong as the member's own (which the
// room must not send back). The raw files go to folder; log is shown with a
// member that heard nothing.
inline void expect_each_member_hears_the_other_two(const std::vector<std::string>& lines,
                                                   const std::vector<room_member>& members,
                                                   const std::string& folder, const std::string& log)
{
    for (const room_member& m : members) {
        std::string input =
            heard_g711(lines, {m.media, m.media + 3}, 3, folder + "/heard-" + std::to_string(m.extension) + ".raw");
        if (input.empty()) {
            ADD_FAILURE() << m.extension << " heard nothing\n" << log;
            continue;
        }
        std::vector<int> others;
        for (const room_member& o : members)
            if (o.extension != m.extension)
                others.push_back(o.tone);
        std::string powers;
        EXPECT_TRUE(holds_two_tone(input, others[0], others[1], {m.tone}, powers))
            << m.extension << " hears\n" << powers;
    }
}
