/* Preloaded into a daemon under test: the wall clock starts at the second
 * given in PBX_FIXED_WALL_CLOCK (seconds since 1970) and runs on from there,
 * so that two daemons started one after the other read the same times;
 * every other clock runs as usual. Made for the
 * sanitizer builds, where a general time-faking library deadlocks: this one
 * never allocates and resolves nothing at run time (system calls only).
 *
 * With PBX_SHORT_SLEEPS=<n> as well (n > 1), a sleep(3) of 10 s or more
 * lasts 1/n of its time and the wall clock then moves on by the rest, so the
 * daemon's long waits on the wall clock (the housekeeping's quarter hour,
 * the pauses around a reboot) pass in seconds and it still reads the times
 * it would have read after the whole sleep. Shorter sleeps and the other
 * clocks are untouched. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static long long skipped_ns;    /* sleep time the wall clock has jumped over */

/* The digits of an environment variable, or -1 when it is not set.
 * getenv reads the environment block: no allocation. */
static long long environment_number(const char* name)
{
    const char* text = getenv(name);
    long long value = 0;
    if (text == NULL)
        return -1;
    for (; *text >= '0' && *text <= '9'; text++)
        value = value * 10 + (*text - '0');
    return value;
}

static long long monotonic_ns(void)
{
    struct timespec reading;
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &reading);
    return reading.tv_sec * 1000000000LL + reading.tv_nsec;
}

int clock_gettime(clockid_t clock, struct timespec* now)
{
    static long long started_ns;    /* the monotonic time of the first reading */
    long long fixed = environment_number("PBX_FIXED_WALL_CLOCK");
    if (fixed >= 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
        long long expected = 0, current = monotonic_ns();
        __atomic_compare_exchange_n(&started_ns, &expected, current, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        long long elapsed = current - __atomic_load_n(&started_ns, __ATOMIC_SEQ_CST) +
                            __atomic_load_n(&skipped_ns, __ATOMIC_SEQ_CST);
        now->tv_sec = fixed + elapsed / 1000000000LL;
        now->tv_nsec = elapsed % 1000000000LL;
        return 0;
    }
    return (int)syscall(SYS_clock_gettime, clock, now);
}

int gettimeofday(struct timeval* now, void* zone)
{
    struct timespec reading;
    (void)zone;     /* now is never null: the C library declares it so */
    clock_gettime(CLOCK_REALTIME, &reading);
    now->tv_sec = reading.tv_sec;
    now->tv_usec = reading.tv_nsec / 1000;
    return 0;
}

time_t time(time_t* out)
{
    struct timespec reading;
    clock_gettime(CLOCK_REALTIME, &reading);
    if (out != NULL)
        *out = reading.tv_sec;
    return reading.tv_sec;
}

unsigned int sleep(unsigned int seconds)
{
    long long share = environment_number("PBX_SHORT_SLEEPS");
    long long whole_ns = seconds * 1000000000LL, real_ns = whole_ns;
    if (share > 1 && seconds >= 10 && environment_number("PBX_FIXED_WALL_CLOCK") >= 0)
        real_ns = whole_ns / share;
    struct timespec left = {(time_t)(real_ns / 1000000000LL), (long)(real_ns % 1000000000LL)};
    int rc = (int)syscall(SYS_nanosleep, &left, &left);
    long long left_ns = rc == 0 ? 0 : left.tv_sec * 1000000000LL + left.tv_nsec;
    /* Interrupted (a signal): the jump and the time left in proportion. */
    long long slept_ns = real_ns - left_ns;
    long long jump_ns = 0;
    if (real_ns > 0)
        jump_ns = (long long)((double)(whole_ns - real_ns) * (double)slept_ns / (double)real_ns);
    __atomic_add_fetch(&skipped_ns, jump_ns, __ATOMIC_SEQ_CST);
    if (rc != 0 && errno == EINTR)
        return (unsigned int)((whole_ns - slept_ns - jump_ns + 999999999LL) / 1000000000LL);
    return 0;
}
