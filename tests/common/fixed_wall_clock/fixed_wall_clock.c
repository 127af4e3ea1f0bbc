/* Preloaded into a daemon under test: the wall clock starts at the second
 * given in PBX_FIXED_WALL_CLOCK (seconds since 1970) and runs on from there,
 * so that two daemons started one after the other read the same times;
 * every other clock runs as usual. Made for the
 * sanitizer builds, where a general time-faking library deadlocks: this one
 * never allocates and resolves nothing at run time (system calls only). */
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static long fixed_seconds(void)
{
    /* getenv reads the environment block: no allocation. */
    const char* text = getenv("PBX_FIXED_WALL_CLOCK");
    long seconds = 0;
    if (text == NULL)
        return -1;
    for (; *text >= '0' && *text <= '9'; text++)
        seconds = seconds * 10 + (*text - '0');
    return seconds;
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
    long fixed = fixed_seconds();
    if (fixed >= 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
        long long expected = 0, current = monotonic_ns();
        __atomic_compare_exchange_n(&started_ns, &expected, current, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        long long elapsed = current - __atomic_load_n(&started_ns, __ATOMIC_SEQ_CST);
        now->tv_sec = fixed + elapsed / 1000000000LL;
        now->tv_nsec = elapsed % 1000000000LL;
        return 0;
    }
    return (int)syscall(SYS_clock_gettime, clock, now);
}

int gettimeofday(struct timeval* now, void* zone)
{
    struct timespec reading;
    (void)zone;
    if (now == NULL)
        return 0;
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
