// runtime/callback.h -- a deferred call: a plain function with up to three str
// arguments or one int, the unit of deferred work of the whole system.
// Owns:    callback_objects, the count of live callback objects.
// Lock:    callback_mutex, only around that count. A callback object itself is
//          used by one thread at a time; its function runs under whatever lock
//          the invoker holds (for timers, the big lock of the queue's half).
// Runs on: any thread.
#pragma once

#include "runtime/mutex.h"
#include "runtime/str.h"

extern int callback_objects;
extern mutex callback_mutex;

class callback {
public:
    // Kinds: 0 nothing, 1 function(), 2 function(a), 3 function(n),
    // 4 function(a, b), 6 function(a, b, c); any other kind does nothing.
    int kind;
    void (*function)();                // the function, cast back to its own type by call
    void (*call)(const callback&);     // makes the call of kind with that type
    str a;
    str b;
    str c;
    int n;

    // The empty callback: kind 1 without a function; invoking it does nothing.
    callback();
    callback(const callback& other);
    ~callback();
    callback& operator=(const callback& other);

    // The return value of the function, of any type, is ignored.
    template <typename result_t>
    explicit callback(result_t (*fn)()) : kind(1), function((void (*)())fn), call(&call_1<result_t>), n(0)
    {
        count(1);
    }
    template <typename result_t>
    callback(result_t (*fn)(const str&), const str& a_)
        : kind(2), function((void (*)())fn), call(&call_2<result_t>), a(a_), n(0)
    {
        count(1);
    }
    template <typename result_t>
    callback(result_t (*fn)(int), int n_) : kind(3), function((void (*)())fn), call(&call_3<result_t>), n(n_)
    {
        count(1);
    }
    template <typename result_t>
    callback(result_t (*fn)(const str&, const str&), const str& a_, const str& b_)
        : kind(4), function((void (*)())fn), call(&call_4<result_t>), a(a_), b(b_), n(0)
    {
        count(1);
    }
    template <typename result_t>
    callback(result_t (*fn)(const str&, const str&, const str&), const str& a_, const str& b_, const str& c_)
        : kind(6), function((void (*)())fn), call(&call_6<result_t>), a(a_), b(b_), c(c_), n(0)
    {
        count(1);
    }

    // Makes the call that the kind names; the texts are passed by reference to
    // this object's own copies, which the function must not keep.
    void invoke() const;

private:
    static void count(int change);

    template <typename result_t>
    static void call_1(const callback& cb) { ((result_t(*)())cb.function)(); }
    template <typename result_t>
    static void call_2(const callback& cb) { ((result_t(*)(const str&))cb.function)(cb.a); }
    template <typename result_t>
    static void call_3(const callback& cb) { ((result_t(*)(int))cb.function)(cb.n); }
    template <typename result_t>
    static void call_4(const callback& cb) { ((result_t(*)(const str&, const str&))cb.function)(cb.a, cb.b); }
    template <typename result_t>
    static void call_6(const callback& cb)
    {
        ((result_t(*)(const str&, const str&, const str&))cb.function)(cb.a, cb.b, cb.c);
    }
};
