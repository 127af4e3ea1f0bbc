// SendReinvite picks the side of a bridge that offers anew: the leg whose
// partner answered its own peer, the partner of a trunk leg, a trunk leg of
// two only when trunk_reinvite allows; a leg not bridged to exactly one
// other offers nothing, and neither does a side with an offer unanswered
// that its peer cannot replace by UPDATE.
#include "media/call_port_controls.h"
#include "media/port_media.h"
#include "tests/media/leg_fixture.h"

namespace port_media_reinvite_test {

struct reinvite_row {
    const char* why;
    int oa_x, oa_y;             // offer/answer states of the legs
    const char* trunk_x;        // "" for none
    const char* trunk_y;
    const char* trunk_reinvite;
    bool update_x;              // x's peer takes UPDATE
    char sender;                // 'x', 'y' or '-' for none
    const char* line;           // the deciding log line, "" for none
};

const reinvite_row reinvite_rows[] = {
    {"x answered its peer: y offers", 5, 2, "", "", "false", false, 'y', "Performing Re-INVITE"},
    {"y answered its peer: x offers", 2, 4, "", "", "false", false, 'x', "Performing Re-INVITE"},
    {"nobody answered", 2, 2, "", "", "false", false, '-', "Cannot perform Re-INVITE"},
    {"y on a trunk: x offers", 5, 2, "", "7", "false", false, 'x', "Performing Re-INVITE"},
    {"x on a trunk: y offers", 2, 2, "7", "", "false", false, 'y', "Performing Re-INVITE"},
    {"both on trunks, not allowed", 5, 5, "7", "8", "false", false, '-', "Re-INVITE on trunk"},
    {"both on trunks, allowed: x offers", 2, 5, "7", "8", "true", false, 'x', "Re-INVITE on trunk"},
    {"x's offer is unanswered", 3, 5, "", "", "false", false, '-',
     "Cannot send Re-INVITE (offer has already been sent and UA does not support UPDATE)"},
    {"x's offer is unanswered but UPDATE replaces it", 3, 5, "", "", "false", true, 'x', "Performing Re-INVITE"},
};

class port_media_reinvite : public leg_test {
protected:
    leg_peer peer_x, peer_y;
};

TEST_F(port_media_reinvite, the_side_that_offers_follows_answers_and_trunks)
{
    int n = 0;
    for (const reinvite_row& r : reinvite_rows) {
        SCOPED_TRACE(r.why);
        std::string id = std::to_string(++n);
        int x = answered_leg(peer_x, ("rx-" + id).c_str());
        int y = answered_leg(peer_y, ("ry-" + id).c_str());
        for (int s : {x, y})
            call_ports[s].state_code = 200;
        call_ports[x].oa_state = r.oa_x;
        call_ports[y].oa_state = r.oa_y;
        call_ports[x].trunk_name = str(r.trunk_x);
        call_ports[y].trunk_name = str(r.trunk_y);
        call_ports[x].peer_caps.update = r.update_x;
        set_setting_raw(setting_trunk_reinvite, str(r.trunk_reinvite));
        call_port_connect_ports(call_ports[x], {y});
        call_port_connect_ports(call_ports[y], {x});
        peer_x.drain();
        peer_y.drain();
        log_capture_start();

        call_port_send_reinvite(call_ports[x]);
        std::vector<std::string> to_x = peer_x.drain_start_lines(), to_y = peer_y.drain_start_lines();
        size_t offers_x = to_x.size(), offers_y = to_y.size();
        EXPECT_EQ(offers_x, r.sender == 'x' ? 1u : 0u);
        EXPECT_EQ(offers_y, r.sender == 'y' ? 1u : 0u);
        if (r.sender == 'x' && offers_x == 1) {
            EXPECT_EQ(to_x[0].substr(0, 7), r.update_x ? "UPDATE " : "INVITE ");
        }
        if (*r.line) {
            EXPECT_TRUE(log_capture_has(r.line));
        }
        call_port::release(x);
        call_port::release(y);
    }
}

TEST_F(port_media_reinvite, a_leg_not_bridged_to_exactly_one_other_offers_nothing)
{
    int x = answered_leg(peer_x, "alone-x");
    int y = answered_leg(peer_y, "alone-y");
    int z = open_dialog("alone-z", "lz", "rz");
    call_ports[x].state_code = 200;
    peer_x.drain();
    log_capture_start();
    call_port_send_reinvite(call_ports[x]);
    EXPECT_TRUE(log_capture_has("Re-INVITE is not possible because there is no other side"));
    // Two others: no side to choose either (the same line again is one the
    // log folds into the first).
    call_port_connect_ports(call_ports[x], {y, z});
    call_ports[y].oa_state = 5;
    call_port_send_reinvite(call_ports[x]);
    EXPECT_FALSE(log_capture_has("Performing Re-INVITE"));
    EXPECT_TRUE(peer_x.drain().empty());
    EXPECT_TRUE(peer_y.drain().empty());
}

}
