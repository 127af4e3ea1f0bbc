// The lock checks at the documented entry points: a bus command handler, whose
// header says the command dispatcher holds srv_run_mutex, aborts with an ALERT
// when called without it, and runs when the caller holds it or while the
// mutexes are off (start-up).
#include <gtest/gtest.h>

#include "corebus/trunk_commands.h"
#include "runtime/lock_check.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"

namespace lock_check_test {

#ifdef PBX_LOCK_CHECKS

void reregister_without_the_lock()
{
    mutexes_disabled = false;
    soap_reregister_trunk(str("<Name>none</Name>"));
}

TEST(lock_check_DeathTest, an_entry_point_called_without_its_lock_aborts_with_an_alert)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(reregister_without_the_lock(), "ALERT: Lock not held: soap_reregister_trunk needs srv_run_mutex");
}

TEST(lock_check, an_entry_point_runs_with_its_lock_held_and_while_the_mutexes_are_off)
{
    soap_reregister_trunk(str("<Name>none</Name>"));
    mutexes_disabled = false;
    srv_run_mutex.lock();
    soap_reregister_trunk(str("<Name>none</Name>"));
    srv_run_mutex.unlock();
    mutexes_disabled = true;
    EXPECT_FALSE(srv_run_mutex.held_by_caller());
}

#else

TEST(lock_check, an_entry_point_called_without_its_lock_aborts_with_an_alert)
{
    GTEST_SKIP() << "the lock checks are on in the sanitizer and Debug builds (PBX_LOCK_CHECKS)";
}

#endif

}  // namespace lock_check_test
