// The available codec list of a port: the first codec is one the bridged leg
// supports, so RTP can be relayed without transcoding.
#include "media/codec_negotiation.h"
#include "tests/media/call_port_fixture.h"

namespace codec_negotiation_test {

// One row sets the state that decides the available list: the preference text, a peer or none, and
// the offer. In the first row the preference starts with pcma, yet g729 comes out first, because
// the peer maps it.
struct negotiation_case {
    const char* label;
    const char* codec_text;         // set_codecs
    bool bridged;                   // a peer whose remote side maps G.729 and telephone-event
    int oa_state;
    std::vector<const char*> offered;     // codecs of the remote offer (oa_state 1)
    std::vector<const char*> available;
    const char* logged;             // a line of category 2 that must appear, or null
};

class codec_negotiation : public call_port_test {
protected:
    static int codec_of(const char* name) { return get_codec_id(str(name)); }
    // Ids become names, in list order, so a failed comparison prints readable codecs and order
    // counts as well as content.
    static std::vector<std::string> names(const std::list<int>& codecs)
    {
        std::vector<std::string> out;
        for (int c : codecs)
            out.push_back(text(get_codec_name(c)));
        return out;
    }
};

TEST_F(codec_negotiation, available_list_per_case)
{
    // In the fourth row 96 maps to nothing and is skipped, yet the logged count is 3: pcmu, g729
    // and the telephone-event added behind them. In the last row no number maps, and
    // telephone-event is not offered alone.
    const negotiation_case cases[] = {
        {"bridged: the peer's codec first", "pcma g729", true, 0, {},
         {"g729/8000", "pcma/8000", "telephone-event/8000"}, nullptr},
        {"answering an offer without G.729", "pcma g729", true, 1, {"pcma/8000", "telephone-event/8000"},
         {"pcma/8000", "telephone-event/8000"}, "update_codecs for neg: Other side does not support codec g729/8000"},
        {"no peer: preference without duplicates", "g729 pcmu g729", false, 0, {},
         {"g729/8000", "pcmu/8000", "telephone-event/8000"}, nullptr},
        {"payload numbers, 96 unmapped", "0 96 18", false, 0, {},
         {"pcmu/8000", "g729/8000", "telephone-event/8000"},
         "set_codecs: for neg codecs \"0 96 18\", codec_preference count 3"},
        {"only unmapped numbers: nothing available", "96 97", false, 0, {}, {}, nullptr},
    };
    for (const negotiation_case& c : cases) {
        free_every_slot();
        log_capture_start();
        set_log_category(2, true);
        int slot = open_dialog("neg", "n", "");
        int other = open_dialog("other", "o", "");
        call_port& cp = call_ports[slot];
        // The peer's map must be filled before update_codecs runs below, which puts a codec the
        // peer supports first.
        if (c.bridged) {
            call_ports[other].codec_map.add(18, codec_g729);
            call_ports[other].codec_map.add(101, codec_dtmf);
            cp.peer = other;
        }
        cp.oa_state = c.oa_state;
        // Offered codecs get payload numbers 96, 97 and so on in row order; the rows without an
        // offer leave the map untouched.
        int payload = 96;
        for (const char* name : c.offered)
            cp.codec_map.add(payload++, codec_of(name));
        // set_codecs turns the text into the preference, and update_codecs then derives the
        // available list from it, so the order of the two calls matters.
        set_codecs(cp, str(c.codec_text), false);
        update_codecs(cp);
        std::vector<std::string> expected(c.available.begin(), c.available.end());
        EXPECT_EQ(names(cp.available_codecs), expected) << c.label;
        if (c.logged) {
            EXPECT_TRUE(log_capture_has(c.logged)) << c.label;
        }
    }
}

TEST_F(codec_negotiation, an_empty_codec_text_takes_the_system_list_and_the_lock)
{
    build_codec_table(str("8 0"));
    int slot = open_dialog("sys", "s", "");
    call_port& cp = call_ports[slot];
    // A different list is set first, so the check after the empty text proves a replacement and
    // not a leftover.
    set_codecs(cp, str("G729"), false);
    ASSERT_EQ(cp.codec_preference, (std::list<int>{codec_g729, codec_dtmf}));
    set_codecs(cp, str(), true);
    EXPECT_EQ(cp.codec_preference, (std::list<int>{codec_alaw, codec_ulaw, codec_dtmf}));
    EXPECT_TRUE(cp.codec_lock);
}

TEST_F(codec_negotiation, a_secure_leg_switches_to_savp_and_back_only_with_a_new_dialog)
{
    int slot = open_dialog("srtp", "s", "");
    call_port& cp = call_ports[slot];
    call_port::set_srtp_profile(cp, true);
    EXPECT_TRUE(cp.srtp_required);
    EXPECT_EQ(text(cp.profile), "RTP/SAVP");
    // Dropping the requirement clears only the flag; the profile keeps RTP/SAVP until
    // apply_dialog_settings resets it.
    call_port::set_srtp_profile(cp, false);
    EXPECT_FALSE(cp.srtp_required);
    EXPECT_EQ(text(cp.profile), "RTP/SAVP");
    call_port::apply_dialog_settings(cp, str("srtp"));
    EXPECT_EQ(text(cp.profile), "RTP/AVP");
}

}
