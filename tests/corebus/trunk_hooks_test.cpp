// What the SIP stack and the call legs reach through the trunk hooks once the
// bus has started: discovery results becoming the trusted addresses, the
// binding of a leg, and the count of calls that never rang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/corebus.h"
#include "sip/digest_answer_hooks.h"
#include "sip/trunk_hooks.h"
#include "tests/common/text.h"
#include "tests/corebus/trunk_test_util.h"
#include "tests/common/corebus_wiring.h"

namespace trunk_hooks_test {

// Drives the trunk hooks directly, with no daemon and no socket, and checks what they leave
// behind. The fixture empties the trunk registry, wires the hooks and starts the bus before each
// test, then empties the registry again. A test first creates its trunks by dispatching
// SetupTrunk, since the hooks find a trunk by name or by Call-ID, then calls the hooks and reads
// the trunk's fields, the log or the recorded requests. Log checks compare the lines written after
// a marker, so the marker has to be set just before the call under test.
class trunk_hooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests reuse names, such as trunk 7 in two of them, so a trunk or count left from an
        // earlier test would change the results.
        trunk_test_reset();
        wire_corebus_hooks();
        corebus_start(nullptr);
    }
    void TearDown() override { trunk_test_reset(); }
};

TEST_F(trunk_hooks, discovery_results_replace_the_trusted_addresses_when_it_finishes)
{
    // The seam goes on before SetupTrunk because this trunk has an account and a registrar; its
    // REGISTER is then read from trunk_wire at the end.
    trunk_wire_seam(true);
    trunk_dispatch("SetupTrunk", {{"Name", "5"}, {"TrunkName", "Carrier"}, {"Account", "a"},
                                  {"Registrar", "192.0.2.1"}, {"Address", "192.0.2.1 gw.example.net:5060"}});
    trunk* t = trunk_find("5");
    // Stands for the result of an earlier discovery together with the flow that belonged to it.
    // All three values must be gone once the new discovery finishes.
    t->address_entries = {"198.51.100.7"};
    t->flow_transport = sip_transport(sip_transport::tcp);
    t->flow_connection = "tcp:198.51.100.7:5060";

    add_to_trusted("5", "192.0.2.1");
    add_to_trusted("5", "192.0.2.9:5060");
    add_to_trusted("5", "udp:192.0.2.9:5060");
    add_to_trusted("5", "[2001:db8::5]:5060");
    add_to_trusted("99", "192.0.2.50");
    // The earlier result holds until the discovery is over.
    EXPECT_EQ(trunk_set_words(t->address_entries), "198.51.100.7");

    trunk_log_start("finish");
    finish_trusted_address("5");
    // Finishing an unknown trunk is harmless and silent: the log check below allows just the one
    // line of trunk 5.
    finish_trusted_address("99");
    EXPECT_EQ(trunk_set_words(t->address_entries), "192.0.2.1 192.0.2.9:5060 [2001:db8::5]:5060");
    EXPECT_EQ(trunk_set_words(t->resolved_addresses), "udp:192.0.2.9:5060");
    EXPECT_FALSE(t->flow_transport.is_set());
    EXPECT_TRUE(t->flow_connection.empty());
    EXPECT_EQ(trunk_log_after("finish"),
              (std::vector<std::string>{"Trunk 5 (Carrier) is associated with the following addresses: "
                                        "192.0.2.1 192.0.2.9:5060 [2001:db8::5]:5060"}));
    // With an account the end of the discovery is the REGISTER.
    EXPECT_EQ(trunk_wire, std::vector<std::string>{"REGISTER udp 192.0.2.1 5060"});
    trunk_wire_seam(false);
}

TEST_F(trunk_hooks, without_address_words_the_resolved_destinations_are_listed_and_no_account_sends_nothing)
{
    // No Address is given, so address_entries stays empty and the logged list has to come from
    // resolved_addresses, with transport and port.
    trunk_dispatch("SetupTrunk", {{"Name", "6"}, {"TrunkName", "Proxy"}, {"OutboundProxy", "sip:p.example"}});
    add_to_trusted("6", "tls:192.0.2.3:5061");
    add_to_trusted("6", "udp:192.0.2.3:5060");
    trunk_log_start("resolved");
    finish_trusted_address("6");
    EXPECT_EQ(trunk_log_after("resolved"),
              std::vector<std::string>{"Trunk 6 (Proxy) is associated with the following addresses: "
                                       "tls:192.0.2.3:5061 udp:192.0.2.3:5060"});
    // A later discovery that finds nothing leaves nothing trusted and logs no list.
    trunk_dispatch("ReregisterTrunk", {{"Name", "6"}});
    trunk_log_start("empty");
    // Nothing was added since the ReregisterTrunk, so finishing swaps the two earlier destinations
    // for an empty set.
    finish_trusted_address("6");
    EXPECT_TRUE(trunk_find("6")->resolved_addresses.empty());
    EXPECT_EQ(trunk_log_after("empty"), std::vector<std::string>{});
}

TEST_F(trunk_hooks, a_leg_binds_to_the_trunks_fields)
{
    // d1 is written before d0 to show that first_domain follows the written order, not the sorted
    // one. "true" and "TRUE" both count as set.
    trunk_dispatch("SetupTrunk", {{"Name", "7"}, {"IcidValue", "icid"}, {"Domains", "d1.example d0.example"},
                                  {"RfcRtp", "true"}, {"DTMF", "TRUE"}});
    // The four bytes make 203.0.113.4. The binding must report this mapped address, with port
    // 40000, as the leg's local address.
    trunk_find("7")->mapped_address = ip_adr(str(u8(203), u8(0), u8(113), u8(4)), 40000);
    trunk_leg_binding b;
    ASSERT_TRUE(find_trunk_leg_binding("7", b));
    EXPECT_EQ(text_of(b.icid_value), "icid");
    EXPECT_EQ(text_of(b.first_domain), "d1.example");
    EXPECT_TRUE(b.rfc_rtp);
    EXPECT_FALSE(b.analog_trunk);
    EXPECT_TRUE(b.dtmf);
    EXPECT_EQ(b.local_address, trunk_find("7")->mapped_address);
    // b still holds the values of trunk 7 here, so only the return value tells that no trunk was
    // found.
    EXPECT_FALSE(find_trunk_leg_binding("8", b));
    EXPECT_FALSE(find_trunk_leg_binding("lo", b));
}

TEST_F(trunk_hooks, the_fail_count_counts_per_trunk_and_ignores_the_loopback_and_unknown_names)
{
    trunk_dispatch("SetupTrunk", {{"Name", "1"}});
    trunk_dispatch("SetupTrunk", {{"Name", "2"}});
    increase_service_access_fail_count("1");
    increase_service_access_fail_count("1");
    increase_service_access_fail_count("2");
    // Neither name has a trunk to count on, so the increase is dropped and reading the count gives
    // 0.
    increase_service_access_fail_count("lo");
    increase_service_access_fail_count("3");
    EXPECT_EQ(get_service_access_fail_count("1"), 2);
    EXPECT_EQ(get_service_access_fail_count("2"), 1);
    EXPECT_EQ(get_service_access_fail_count("lo"), 0);
    EXPECT_EQ(get_service_access_fail_count("3"), 0);
    // Resetting trunk 1 from 2 to 0 must leave the 1 of trunk 2 alone.
    reset_service_access_fail_count("1");
    reset_service_access_fail_count("lo");
    EXPECT_EQ(get_service_access_fail_count("1"), 0);
    EXPECT_EQ(get_service_access_fail_count("2"), 1);
    // A SetupTrunk for the same name keeps the count: it belongs to the provider.
    trunk_dispatch("SetupTrunk", {{"Name", "2"}, {"Account", "x"}});
    EXPECT_EQ(get_service_access_fail_count("2"), 1);
}

}  // namespace trunk_hooks_test

namespace trunk_hooks_test {

// The answer to a challenge of the trunk's REGISTER, found by its Call-ID,
// stays with the trunk for the refreshes.
TEST_F(trunk_hooks, the_answer_to_a_register_challenge_stays_with_its_trunk)
{
    trunk_dispatch("SetupTrunk", {{"Name", "7"}, {"TrunkName", "Carrier"}, {"Account", "a"},
                                  {"Registrar", "sip:reg.example.net"}});
    trunk* t = trunk_find("7");
    ASSERT_NE(t, nullptr);
    // The Call-ID is the key of the lookup below, so it must exist before an answer can be stored.
    t->ensure_ids();
    ASSERT_FALSE(t->call_id.empty());
    digest_answer_state answer;
    answer.qop = str("auth");
    answer.nonce = str("n1");
    answer.nonce_count = 1;
    // The call goes through a function pointer that wiring fills in; calling it while null would
    // crash the test program instead of failing this test.
    ASSERT_NE(digest_answer_calls.store_for_registration, nullptr);
    // The unknown Call-ID comes first, while the nonce is still empty; after a successful store
    // this check could not show that nothing was written.
    digest_answer_calls.store_for_registration(str("no-such-call"), answer);
    EXPECT_TRUE(t->auth.nonce.empty());
    digest_answer_calls.store_for_registration(t->call_id, answer);
    EXPECT_EQ(text_of(t->auth.nonce), "n1");
    EXPECT_EQ(t->auth.nonce_count, 1);
}

}  // namespace trunk_hooks_test
