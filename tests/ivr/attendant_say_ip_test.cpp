// The "say_ip" prompt speaks the host's own IPv4 address toward the internet
// byte by byte: here a routing list whose default route leaves from 10.0.0.5.
#include <gtest/gtest.h>

#include "ivr/announcements.h"
#include "db/column_names.h"
#include "ivr/attendant.h"
#include "ivr_fixture.h"
#include "net/host_network.h"
#include "settings/settings.h"

namespace attendant_say_ip_test {

// Feeds a fixed routing list into the host's network configuration and compares the attendant's
// prompt with text put together from say_number, then empties the setting again.
class say_ip : public ivr_test {
protected:
    void TearDown() override
    {
        set_setting_raw(setting_ip_routing_list, str());
        read_host_network_config(true, true);
        reset_ip_adr_cache();
        ivr_test::TearDown();
    }
};

TEST_F(say_ip, the_own_address_is_read_out_byte_by_byte)
{
    set_setting_raw(setting_ip_routing_list, "0.0.0.0/0.0.0.0/10.0.0.5");
    read_host_network_config(true, true);
    reset_ip_adr_cache();
    int call = cobjs.new_row(false);
    int caller = legs.new_row(false);
    legs.set(caller, column::id, "caller-leg", false, false);
    legs.set(caller, column::ref, str(call, 0), false, false);
    cobjs.set(call, column::leg, str(caller, 0), false, false);
    cobjs.set(call, column::domain, "1", false, false);
    attendant a(call);
    a.state = att_say_ip;
    // Four numbers with three dots between them: 10, 0, 0 and 5. The zero bytes are spoken too,
    // not skipped.
    str expected = str("$a/aa_your_ip_is.wav ") + say_number(10) + " $a/bi_dot.wav " + say_number(0) +
                   " $a/bi_dot.wav " + say_number(0) + " $a/bi_dot.wav " + say_number(5) + " space50";
    EXPECT_EQ(text_of(a.get_prompt()), text_of(expected));
    a.call = 0;
}

}  // namespace attendant_say_ip_test
