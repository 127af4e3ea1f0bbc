// Codec numbers, rtpmap names, payload type mappings and the preference list.
#include <gtest/gtest.h>

#include <list>

#include "codecs/codec_table.h"

namespace {

const char* preference_default = "0 8 3 18 2 9";

TEST(codec_table, well_known_numbers_and_names)
{
    build_codec_table(str(preference_default));
    struct {
        int codec;
        int number;
        const char* name;
        int payload;
    } cases[] = {
        {codec_dtmf, 1, "telephone-event/8000", 101}, {codec_ulaw, 2, "pcmu/8000", 0},
        {codec_alaw, 3, "pcma/8000", 8},              {codec_gsm, 4, "gsm/8000", 3},
        {codec_g726, 5, "g726-32/8000", 2},           {codec_linear, 6, "l16/8000", -1},
        {codec_g722, 7, "g722/8000", 9},              {codec_g729, 8, "g729/8000", 18},
        {codec_cn, 9, "cn/8000", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.codec, c.number);
        EXPECT_EQ(get_codec_name(c.codec), str(c.name));
        EXPECT_EQ(local_codec_payload(c.codec), c.payload);
        if (c.payload >= 0) {
            EXPECT_EQ(local_payload_to_codec(c.payload), c.codec);
        }
    }
    EXPECT_EQ(get_codec_name(0), str::null);
    EXPECT_EQ(get_codec_name(99), str::null);
    EXPECT_EQ(local_payload_to_codec(96), -1);
}

TEST(codec_table, names_and_words_give_numbers)
{
    build_codec_table(str(preference_default));
    // In order: each row may rely on the names learnt by the rows above it.
    struct {
        const char* text;
        bool is_list_word;      // parse_codec_list instead of get_codec_id
        int expected;           // -100: the number of speex/16000
    } cases[] = {
        {"PCMU/8000", false, codec_ulaw},
        {"pcmu/8000/1", false, codec_ulaw},
        {"G729a/8000", false, codec_g729},
        {"G729/8000", false, codec_g729},
        {"opus", true, 0},                  // no peer offered it yet
        {"speex/16000", false, 10},         // the first learnt name
        {"speex/16000", false, 10},
        {"speex/16000/1", false, 10},
        {"opus/48000/2", false, 11},
        {"opus", true, 11},                 // now a learnt name
        {"18", true, codec_g729},
        {"96", true, -1},
        {"101", true, codec_dtmf},
        {"G729A", true, codec_g729},
        {"g729", true, codec_g729},
        {"ulaw", true, codec_ulaw},
        {"alaw", true, codec_alaw},
        {"PCMA", true, codec_alaw},
        {"g726-32", true, codec_g726},
        {"telephone-event", true, codec_dtmf},
        {"l16", true, codec_linear},
        {"speex", true, 10},
        {"nonsense", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int got = c.is_list_word ? parse_codec_list(str(c.text)) : get_codec_id(str(c.text));
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(get_codec_name(10), str("speex/16000"));
}

TEST(codec_table, peers_names_get_at_most_the_learnt_numbers)
{
    build_codec_table(str(preference_default));
    const int well_known = codec_cn;    // the last of the well-known numbers
    int numbered = 0;
    int first_refused = -1;
    for (int i = 0; i < 100000; i++) {
        int got = get_codec_id(str::format("x-codec-%d/8000", i));
        if (got > 0) {
            EXPECT_LE(got, well_known + max_learnt_codecs) << i;
            numbered++;
        } else {
            EXPECT_EQ(got, -1) << i;
            if (first_refused < 0)
                first_refused = i;
        }
    }
    // Earlier tests of this process may have learnt a few names already.
    EXPECT_GT(numbered, max_learnt_codecs - 10);
    EXPECT_LE(numbered, max_learnt_codecs);
    EXPECT_EQ(first_refused, numbered);     // every name after the first refused one is refused too
    EXPECT_NE(get_codec_name(well_known + max_learnt_codecs), str::null);
    EXPECT_EQ(get_codec_name(well_known + max_learnt_codecs + 1), str::null);
    // Names that have a number keep it; the well-known ones still resolve.
    EXPECT_GT(get_codec_id(str("X-Codec-0/8000/1")), well_known);
    EXPECT_EQ(get_codec_id(str("PCMU/8000")), codec_ulaw);
    EXPECT_EQ(get_codec_id(str("G729a/8000")), codec_g729);
    EXPECT_EQ(parse_codec_list(str("x-codec-0")), get_codec_id(str("x-codec-0/8000")));
    EXPECT_EQ(parse_codec_list(str("x-codec-99999")), 0);
}

TEST(codec_table, preference_lists)
{
    build_codec_table(str(preference_default));
    struct {
        const char* setting;
        std::list<int> expected;
    } cases[] = {
        {"0  8   18", {codec_ulaw, codec_alaw, codec_g729, codec_dtmf}},
        {"", {codec_dtmf}},
        {"   ", {codec_dtmf}},
        {"0 0", {codec_ulaw, codec_ulaw, codec_dtmf}},
        {" 9 96 2 ", {codec_g722, codec_g726, codec_dtmf}},       // unmapped 96 skipped
        {"gsm ilbc 0", {codec_gsm, 0, codec_ulaw, codec_dtmf}},  // unknown word kept as 0
        {"0 8 3 18 2 9", {codec_ulaw, codec_alaw, codec_gsm, codec_g729, codec_g726, codec_g722, codec_dtmf}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        update_codec_preference(str(c.setting));
        EXPECT_EQ(local_codec_maping.preference, c.expected);
    }
}

TEST(codec_table, mapping_add_and_dynamic_payloads)
{
    build_codec_table(str(preference_default));
    codec_mapping m;
    EXPECT_EQ(m.add_dynamic(codec_ulaw), 96);
    m.clear();
    m.add(0, codec_ulaw);
    m.add(8, codec_alaw);
    m.add(101, codec_dtmf);
    EXPECT_EQ(m.add_dynamic(codec_g722), 102);
    EXPECT_EQ(m.payload_to_codec(102), codec_g722);

    // A second payload type for one codec: the codec maps to the one entered last.
    m.add(110, codec_ulaw);
    EXPECT_EQ(m.codec_to_payload(codec_ulaw), 110);
    EXPECT_EQ(m.payload_to_codec(0), codec_ulaw);
    EXPECT_EQ(m.codec_to_payload(codec_gsm), -1);
    EXPECT_EQ(m.payload_to_codec(3), -1);

    m.preference.push_back(codec_ulaw);
    m.clear();
    EXPECT_EQ(m.payload_to_codec(0), -1);
    EXPECT_EQ(m.codec_to_payload(codec_alaw), -1);
    EXPECT_TRUE(m.preference.empty());
    m.add(50, codec_gsm);
    EXPECT_EQ(m.add_dynamic(codec_cn), 96);     // highest payload type 95 or below
}

// Payload types and codec numbers on both sides of the lookup arrays' ends,
// and a copy of the mapping, give what was entered.
TEST(codec_table, mapping_lookups_agree_past_the_array_ends)
{
    struct entry {
        int payload, codec;
    };
    const entry entries[] = {{0, 1},     {127, 2},   {128, 3},   {255, 255}, {40000, 256},
                             {300, 4},   {5, 70000}, {-7, 6},    {126, 40000}};
    codec_mapping m;
    for (const entry& e : entries)
        m.add(e.payload, e.codec);
    codec_mapping copy;
    copy = m;
    for (const codec_mapping* map : {&m, &copy}) {
        for (const entry& e : entries) {
            EXPECT_EQ(map->payload_to_codec(e.payload), e.codec) << "payload " << e.payload;
            EXPECT_EQ(map->codec_to_payload(e.codec), e.payload) << "codec " << e.codec;
        }
        EXPECT_EQ(map->payload_to_codec(1), -1);
        EXPECT_EQ(map->payload_to_codec(129), -1);
        EXPECT_EQ(map->codec_to_payload(257), -1);
        EXPECT_EQ(map->codec_to_payload(-1), -1);
    }
    m.clear();
    for (const entry& e : entries)
        EXPECT_EQ(m.payload_to_codec(e.payload), -1) << "payload " << e.payload;
}

} // namespace
