// runtime/random.cpp -- random values from the system's CSPRNG.
//
// Each thread draws the kernel's random bytes 256 at a time and hands them
// out in small pieces: glibc's arc4random makes one system call per call, and
// a TLS handshake or a run of SIP tags asks for many small values. Bytes that
// have been handed out are wiped from the buffer. A fork empties every
// buffer, so parent and child never hand out the same bytes.
#include "runtime/random.h"

#include <pthread.h>
#include <string.h>

#include <atomic>
#include <cstdlib>

namespace {

const int pool_size = 256;

std::atomic<unsigned> fork_generation{0};

void count_fork()
{
    fork_generation.fetch_add(1, std::memory_order_relaxed);
}

struct random_pool {
    unsigned char bytes[pool_size];
    int used = pool_size;       // pool_size: empty
    unsigned generation = 0;

    random_pool()
    {
        static int registered = pthread_atfork(nullptr, nullptr, count_fork);
        (void)registered;
    }
    ~random_pool() { explicit_bzero(bytes, sizeof bytes); }

    // Copies n (at most pool_size) fresh bytes to out.
    void take(void* out, int n)
    {
        unsigned now = fork_generation.load(std::memory_order_relaxed);
        if (generation != now) {
            generation = now;
            used = pool_size;
        }
        if (pool_size - used < n) {
            arc4random_buf(bytes, sizeof bytes);
            used = 0;
        }
        memcpy(out, bytes + used, (size_t)n);
        explicit_bzero(bytes + used, (size_t)n);
        used += n;
    }
};

thread_local random_pool pool;

std::atomic<int> pinned_int{-1};

} // namespace

int random_int()
{
    int pinned = pinned_int.load(std::memory_order_relaxed);
    if (pinned >= 0)
        return pinned;
    uint32_t value;
    pool.take(&value, sizeof value);
    return (int)(value & 0x7FFFFFFFu);
}

void random_int_pin(int value)
{
    pinned_int.store(value < 0 ? -1 : value);
}

str random_bytes(int n)
{
    if (n < 1)
        return str::null;
    str out(nullptr, n);
    if (n > 64)
        arc4random_buf(out.buffer(), (size_t)n);   // a fresh block of our own
    else
        pool.take(out.buffer(), n);
    return out;
}

str random_string(int n)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (n < 1)
        return str::null;
    str out(nullptr, n);
    char* p = out.buffer();
    for (int i = 0; i < n; i++) {
        // 252 = 7 * 36: bytes above it are drawn again so every character is
        // equally likely.
        unsigned char b;
        do
            pool.take(&b, 1);
        while (b >= 252);
        p[i] = alphabet[b % 36];
    }
    return out;
}

int random_below(int n)
{
    if (n < 1)
        return 0;
    // random_int is uniform over 0 .. 2^31-1; values in the incomplete last
    // run of n are drawn again, so r mod n favours no value.
    const unsigned range = 0x80000000u;
    unsigned limit = range - range % (unsigned)n;
    unsigned r;
    do
        r = (unsigned)random_int();
    while (r >= limit);
    return (int)(r % (unsigned)n);
}

str random_password()
{
    // One entry per character; the section sign is its UTF-8 sequence.
    static const char* const alphabet[76] = {
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
        "!", "\xC2\xA7", "$", "%", "&", "/", "(", ")", "=", "+", "#", "*", "_", "-"};
    str out;
    for (int i = 0; i < 16; i++)
        out.append(alphabet[random_below(76)]);
    return out;
}

str random_pin()
{
    str out;
    for (int i = 0; i < 10; i++)
        out.append((char)('0' + random_below(10)));
    return out;
}
