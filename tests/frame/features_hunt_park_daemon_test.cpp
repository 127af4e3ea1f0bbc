// The hunt group and the park orbit of doc/features.xml with real phones:
// baresip 201-204 on the daemon started with the document (each answers at
// once). A call to hunt group 400 rings its first member 202 and nobody
// else; with 202 in do-not-disturb the group goes on to 203. 202 dials
// orbit 700 and waits there; 203 dials *86700 and is connected to 202
// (203's hang-up ends 202's call). A call to paging group 450 reaches 202
// and 203 at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/baresip_peer.h"
#include "tests/common/features_scenario.h"

namespace features_hunt_park_daemon_test {

class features_hunt_park : public features_scenario_test {
protected:
    void SetUp() override
    {
        features_scenario_test::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_with_phones({201, 202, 203, 204}));
    }

    static int incoming(baresip_peer& phone) { return phone.count("\"direction\":\"incoming\""); }
};

TEST_F(features_hunt_park, the_group_rings_its_members_in_order)
{
    struct hunt_case {
        const char* what;
        baresip_peer* answering;
    } cases[] = {{"202 free: the first stage", &phone_202}, {"202 in do-not-disturb: the next stage", &phone_203}};
    for (const hunt_case& c : cases) {
        if (c.answering == &phone_203) {
            ASSERT_TRUE(dial_code(phone_202, "*78")) << phone_202.control_text() << log_text();
        }
        int rung[4] = {incoming(phone_201), incoming(phone_202), incoming(phone_203), incoming(phone_204)};
        int answered = events(*c.answering, "CALL_ESTABLISHED");
        ASSERT_TRUE(phone_201.dial("sip:400@localhost"));
        EXPECT_TRUE(wait_more(*c.answering, "CALL_ESTABLISHED", answered, 40))
            << c.what << "\n" << c.answering->control_text() << log_text();
        int closed = events(*c.answering, "CALL_CLOSED");
        phone_201.hangup();
        EXPECT_TRUE(wait_more(*c.answering, "CALL_CLOSED", closed, 20)) << c.what;
        // Only the answering member rang.
        baresip_peer* members[] = {&phone_202, &phone_203, &phone_204};
        for (int m = 0; m < 3; m++)
            if (members[m] != c.answering) {
                EXPECT_EQ(incoming(*members[m]), rung[m + 1]) << c.what << ": 20" << m + 2 << " rang";
            }
        EXPECT_GT(incoming(*c.answering), rung[c.answering == &phone_202 ? 1 : 2]) << c.what;
    }
}

// baresip's REFER is refused (blind transfer is for the maker's phones
// only), so the party parks itself: 202 dials the orbit and waits there.
TEST_F(features_hunt_park, a_call_parked_on_the_orbit_is_retrieved_from_another_phone)
{
    int answered_202 = events(phone_202, "CALL_ESTABLISHED");
    int closed_202 = events(phone_202, "CALL_CLOSED");
    ASSERT_TRUE(phone_202.dial("sip:700@localhost"));
    ASSERT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered_202, 20)) << phone_202.control_text() << log_text();
    sleep(2);
    EXPECT_EQ(events(phone_202, "CALL_CLOSED"), closed_202) << "202 waits on the orbit\n"
                                                           << phone_202.control_text() << log_text();

    // 203 takes the parked call with the retrieve code and the orbit.
    int answered_203 = events(phone_203, "CALL_ESTABLISHED");
    ASSERT_TRUE(phone_203.dial("sip:*86700@localhost"));
    ASSERT_TRUE(wait_more(phone_203, "CALL_ESTABLISHED", answered_203, 20)) << phone_203.control_text() << log_text();
    sleep(2);
    EXPECT_EQ(events(phone_202, "CALL_CLOSED"), closed_202) << phone_202.control_text() << log_text();
    // They are connected to each other: 203's hang-up ends 202's call.
    ASSERT_TRUE(phone_203.hangup());
    EXPECT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed_202, 20)) << phone_202.control_text() << log_text();
}

// A call to paging group 450 reaches both its members, 202 and 203, at
// once, and not 204; the pager's hang-up ends both.
TEST_F(features_hunt_park, the_paging_group_reaches_its_members_at_once)
{
    int answered_202 = events(phone_202, "CALL_ESTABLISHED"), answered_203 = events(phone_203, "CALL_ESTABLISHED");
    int rung_204 = incoming(phone_204);
    ASSERT_TRUE(phone_201.dial("sip:450@localhost"));
    EXPECT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered_202, 20)) << phone_202.control_text() << log_text();
    EXPECT_TRUE(wait_more(phone_203, "CALL_ESTABLISHED", answered_203, 20)) << phone_203.control_text() << log_text();
    int closed_202 = events(phone_202, "CALL_CLOSED"), closed_203 = events(phone_203, "CALL_CLOSED");
    sleep(1);
    ASSERT_TRUE(phone_201.hangup());
    EXPECT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed_202, 20)) << phone_202.control_text();
    EXPECT_TRUE(wait_more(phone_203, "CALL_CLOSED", closed_203, 20)) << phone_203.control_text();
    EXPECT_EQ(incoming(phone_204), rung_204) << phone_204.control_text();
}

}  // namespace features_hunt_park_daemon_test
