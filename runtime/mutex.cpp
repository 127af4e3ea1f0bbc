// runtime/mutex.cpp -- the lock type and the counting semaphore.
#include "runtime/mutex.h"

#include <sched.h>

#include <cerrno>
#include <ctime>

#include "runtime/log_alert.h"

bool mutexes_disabled = true;

mutex::mutex() : count(0), waiting(0), waits_ended(0), holder(0), on_release(nullptr), on_release_arg(nullptr)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&lock_, &attr);
    pthread_mutexattr_destroy(&attr);
}

// Destroying a held POSIX mutex is undefined: a lock this thread holds is
// released first, and one that another thread holds is left alone.
mutex::~mutex()
{
    if (count != 0) {
        log_alert("Destroy Mutex");
        if (pthread_mutex_trylock(&lock_) != 0)
            return;
        for (int held = count + 1; held > 0; held--)
            pthread_mutex_unlock(&lock_);
    }
    pthread_mutex_destroy(&lock_);
}

void mutex::lock()
{
    if (mutexes_disabled)
        return;
    if (pthread_mutex_trylock(&lock_) != 0) {
        waiting++;
        pthread_mutex_lock(&lock_);
        waiting--;
        waits_ended++;
    }
    if (count != 0)
        log_alert("Allocate Mutex");
    count++;
    holder.store(pthread_self(), std::memory_order_relaxed);
}

void mutex::unlock()
{
    if (mutexes_disabled)
        return;
    count--;
    if (count != 0) {
        log_alert("Release Mutex");
        pthread_mutex_unlock(&lock_);
        return;
    }
    void (*fn)(void*) = on_release;
    void* arg = on_release_arg;
    on_release = nullptr;
    holder.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&lock_);
    if (fn)
        fn(arg);
}

bool mutex::held_by_caller() const
{
    return !mutexes_disabled && pthread_equal(holder.load(std::memory_order_relaxed), pthread_self());
}

bool mutex::run_after_release(void (*fn)(void*), void* arg)
{
    if (on_release)
        return false;
    on_release = fn;
    on_release_arg = arg;
    return true;
}

void mutex::give_turn()
{
    if (mutexes_disabled)
        return;
    unsigned seen = waits_ended.load();
    bool others = waiting.load() > 0;
    unlock();
    if (others) {
        int64_t give_up = semaphore_clock_ns() + 50000000;
        do
            sched_yield();
        while (waits_ended.load() == seen && semaphore_clock_ns() < give_up);
    }
    lock();
}

// Timed waits count on the monotonic clock: a step of the wall clock (an
// administrator, NTP, a host without a battery-backed clock) must not delay or
// hurry any timer, the media loop or the log writer.
semaphore::semaphore()
{
    sem_init(&sem, 0, 0);
}

semaphore::~semaphore()
{
    sem_destroy(&sem);
}

void semaphore::post()
{
    sem_post(&sem);
}

int semaphore::pending()
{
    int value = 0;
    sem_getvalue(&sem, &value);
    return value;
}

int semaphore::wait()
{
    while (sem_wait(&sem) != 0) {
        if (errno != EINTR)
            return 0;
    }
    return 2;
}

int64_t semaphore_clock_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

int semaphore::wait(int ms)
{
    return wait_ns((int64_t)(unsigned)ms * 1000000);
}

int semaphore::wait_ns(int64_t ns)
{
    return wait_until_ns(semaphore_clock_ns() + (ns < 0 ? 0 : ns));
}

// One deadline for the whole call: an interrupted wait does not start the
// period again.
int semaphore::wait_until_ns(int64_t deadline_ns)
{
    if (deadline_ns < 0)
        deadline_ns = 0;
    timespec deadline = {(time_t)(deadline_ns / 1000000000), (long)(deadline_ns % 1000000000)};
    for (;;) {
        if (sem_clockwait(&sem, CLOCK_MONOTONIC, &deadline) == 0)
            return 2;
        if (errno == ETIMEDOUT)
            return 1;
        if (errno != EINTR)
            return 0;
    }
}
