// From outside, the 15-second job removes access-list entries whose
// `expires` lies more than blacklist_expires (5) seconds back: 127.0.0.2,
// black-listed just before the start, is refused by the web port, then
// answered once the job has removed its row (at most 15 s after the limit);
// the permanent entry of 127.0.0.3 (no `expires`) stays and stays refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/source_address.h"

namespace access_list_expiry_daemon_test {

using access_list_expiry = startup_daemon_test;

TEST_F(access_list_expiry, an_expired_entry_goes_and_a_permanent_one_stays)
{
    write_settings("<log_level>9</log_level><blacklist_expires>5</blacklist_expires>");
    write_row("domains", 1, {{"name", "example.org"}});
    write_row("accesslist", 1, {{"adr", "127.0.0.2"}, {"mask", "32"}, {"type", "false"}, {"expires", saved_expiry(0)}});
    write_row("accesslist", 2, {{"adr", "127.0.0.3"}, {"mask", "32"}, {"type", "false"}});
    start_and_wait();
    EXPECT_TRUE(closed_at_once_from("127.0.0.2", http_port)) << "black-listed at the start";
    EXPECT_TRUE(closed_at_once_from("127.0.0.3", http_port));
    // Gone within 5 s of the limit and 15 s of the job's period, with room.
    for (int i = 0; i < 60 && has_file("accesslist/1.xml"); i++)
        usleep(500000);
    EXPECT_FALSE(has_file("accesslist/1.xml")) << log_text();
    EXPECT_FALSE(closed_at_once_from("127.0.0.2", http_port)) << log_text();
    EXPECT_TRUE(has_file("accesslist/2.xml"));
    EXPECT_TRUE(closed_at_once_from("127.0.0.3", http_port));
}

}  // namespace access_list_expiry_daemon_test
