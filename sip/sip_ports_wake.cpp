// sip/sip_ports_wake.cpp -- waking the SIP loop out of its wait before its
// sockets are reopened.
#include "sip/sip_ports_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>

#include "runtime/lock_check.h"
#include "runtime/log.h"

static int wake_fd = -1;
static bool wake_tried = false;
static std::atomic<bool> loop_waiting{false};

// A wait that does not end in this time (the loop stopped without ending its
// wait) is not waited out further: the reopening goes on as before.
static const int leave_wait_limit_ms = 5000;

int sip_ports_wake_fd()
{
    expect_srv_run_mutex();
    if (!wake_tried) {
        wake_tried = true;
        wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    return wake_fd;
}

void sip_ports_wake_clear()
{
    uint64_t count = 0;
    if (wake_fd >= 0 && read(wake_fd, &count, sizeof count) < 0) {
        // Nothing written since the last clear.
    }
}

void sip_loop_wait_begins()
{
    loop_waiting.store(true, std::memory_order_release);
}

void sip_loop_wait_ends()
{
    loop_waiting.store(false, std::memory_order_release);
}

void sip_loop_leave_wait()
{
    if (!loop_waiting.load(std::memory_order_acquire))
        return;
    uint64_t one = 1;
    if (wake_fd < 0 || write(wake_fd, &one, sizeof one) < 0)
        return;
    timespec pause = {0, 1000000};
    for (int waited = 0; loop_waiting.load(std::memory_order_acquire); waited++) {
        if (waited >= leave_wait_limit_ms) {
            if (log_enabled(0, 4))
                log_message(0, 4, str("SIP: the SIP loop did not leave its wait for the reopening"), str::null);
            return;
        }
        nanosleep(&pause, nullptr);
    }
}
