// A call object changing hands: the cells it gets, and which accounts'
// watchers hear of it (a call moved from a park orbit to an extension tells
// both, the orbit first; the same account again tells nobody, even when the
// call itself changed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registrar/call_type_publishing.h"
#include "db/column_names.h"
#include "registrar/presence_publishing.h"
#include "tests/registrar/publishing_fixture.h"

namespace call_type_publishing_test {

class call_type_publishing : public publishing_test {
protected:
    // Orbit "7" is account 5, extension "42" account 2.
    int orbit_watch = 0;
    int extension_watch = 0;
    int parked = 0;

    void SetUp() override
    {
        publishing_test::SetUp();
        orbit_watch = subscription(5, "dialog");
        extension_watch = subscription(2, "dialog");
        parked = call(20, "connected", "\"Ann\" <sip:41@localhost>", "<sip:7@localhost>", 30, "orbit", 5);
        leg(30, parked, 0, "parked-leg@h", true);
        update_account_blf(5, 0);   // the orbit's watchers know the parked call
        take_sent();
    }

    static std::vector<std::string> notified_call_ids()
    {
        std::vector<std::string> out;
        for (const auto& n : take_sent())
            out.push_back(n.call_id);
        return out;
    }
};

TEST_F(call_type_publishing, orbit_to_extension_tells_both)
{
    leg(31, parked, 2, "taker-leg@h", true);
    set_call_type(parked, 2, "extension");
    EXPECT_EQ(text_of(cobjs.get(parked, column::iu)), "2");
    EXPECT_EQ(text_of(cobjs.get(parked, column::type)), "extension");
    std::vector<std::string> expected = {"sub-" + std::to_string(orbit_watch),
                                         "sub-" + std::to_string(extension_watch)};
    EXPECT_EQ(notified_call_ids(), expected);
}

TEST_F(call_type_publishing, the_same_account_tells_nobody)
{
    // A change the orbit's watchers would see, were the orbit published.
    cobjs.set(parked, column::from, "\"Bea\" <sip:42@localhost>", false, false);
    set_call_type(parked, 5, "orbit2");
    EXPECT_EQ(text_of(cobjs.get(parked, column::iu)), "5");
    EXPECT_EQ(text_of(cobjs.get(parked, column::type)), "orbit2");
    EXPECT_TRUE(notified_call_ids().empty());
    // The change is there to be told: publishing the orbit now sends it.
    update_account_blf(5, 0);
    EXPECT_EQ(notified_call_ids(), std::vector<std::string>{"sub-" + std::to_string(orbit_watch)});
}

TEST_F(call_type_publishing, no_account_empties_iu_and_tells_the_old_one)
{
    set_call_type(parked, 0, "attendant");
    EXPECT_EQ(text_of(cobjs.get(parked, column::iu)), "");
    EXPECT_EQ(text_of(cobjs.get(parked, column::type)), "attendant");
    EXPECT_EQ(notified_call_ids(), std::vector<std::string>{"sub-" + std::to_string(orbit_watch)});
    // From no account to the orbit: only the orbit is told.
    set_call_type(parked, 5, "orbit");
    EXPECT_EQ(notified_call_ids(), std::vector<std::string>{"sub-" + std::to_string(orbit_watch)});
}

TEST_F(call_type_publishing, a_missing_call_object_is_left_alone)
{
    int count = cobjs.row_count();
    set_call_type(77, 2, "extension");
    EXPECT_EQ(cobjs.row_count(), count);
    EXPECT_FALSE(cobjs.has_row(77));
    EXPECT_TRUE(notified_call_ids().empty());
}

}  // namespace call_type_publishing_test
