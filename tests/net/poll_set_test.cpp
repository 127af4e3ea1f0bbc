// poll_set: readiness by descriptor number, above select's FD_SETSIZE too,
// a quiet descriptor numbered above a ready one, a descriptor closed before
// the wait, and an empty set that just sleeps.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/poll_set.h"

namespace {

// A connected pair of datagram sockets, the first moved to number `at` (0: left).
struct socket_pair {
    int a = -1, b = -1;
    explicit socket_pair(int at = 0)
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_DGRAM, 0, fds) != 0)
            return;
        a = fds[0];
        b = fds[1];
        if (at > 0 && dup2(a, at) == at) {
            close(a);
            a = at;
        }
    }
    ~socket_pair()
    {
        close(a);
        close(b);
    }
};

bool allow_descriptor(int number)
{
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur > (rlim_t)number)
        return true;
    if (limit.rlim_max <= (rlim_t)number)
        return false;
    limit.rlim_cur = (rlim_t)number + 1;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST(poll_set, ready_descriptor_above_1024_is_readable_and_a_quiet_higher_one_is_not)
{
    if (!allow_descriptor(4000))
        GTEST_SKIP() << "the hard limit of descriptors is too low here";
    socket_pair ready_pair(1100), quiet_pair(4000);
    ASSERT_EQ(ready_pair.a, 1100);
    ASSERT_EQ(quiet_pair.a, 4000);
    ASSERT_EQ(send(ready_pair.b, "x", 1, 0), 1);
    poll_set set;
    set.add(ready_pair.a);
    set.add(quiet_pair.a);
    set.add(-1);
    EXPECT_EQ(set.wait_ms(5000), 1);
    EXPECT_TRUE(set.readable(1100));
    EXPECT_FALSE(set.readable(4000));
    EXPECT_FALSE(set.writable(1100));
    EXPECT_FALSE(set.invalid(4000));
}

TEST(poll_set, writable_only_when_asked_and_closed_descriptor_is_invalid)
{
    socket_pair pair;
    int closed = dup(pair.a);
    close(closed);
    poll_set set;
    set.add(pair.a, true);
    set.add(closed);
    EXPECT_EQ(set.wait_ms(5000), 2);
    EXPECT_TRUE(set.writable(pair.a));
    EXPECT_FALSE(set.readable(pair.a));
    EXPECT_TRUE(set.invalid(closed));
}

TEST(poll_set, empty_set_sleeps_and_reports_nothing)
{
    poll_set set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.wait_us(2000), 0);
    EXPECT_FALSE(set.readable(0));
}

} // namespace
