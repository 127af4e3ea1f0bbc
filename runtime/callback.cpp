// runtime/callback.cpp -- the count of live callbacks and the call itself.
#include "runtime/callback.h"

int callback_objects = 0;
// Before ordinary static objects: timers and callbacks of other units' static
// initialisers count themselves under it.
__attribute__((init_priority(102))) mutex callback_mutex;

void callback::count(int change)
{
    callback_mutex.lock();
    callback_objects += change;
    callback_mutex.unlock();
}

callback::callback() : kind(1), function(nullptr), call(nullptr), n(0)
{
    count(1);
}

callback::callback(const callback& other)
    : kind(other.kind), function(other.function), call(other.call), a(other.a), b(other.b), c(other.c), n(other.n)
{
    count(1);
}

callback::~callback()
{
    count(-1);
}

callback& callback::operator=(const callback& other)
{
    if (this == &other)
        return *this;
    kind = other.kind;
    function = other.function;
    call = other.call;
    a = other.a;
    b = other.b;
    c = other.c;
    n = other.n;
    return *this;
}

void callback::invoke() const
{
    bool known = kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 6;
    if (known && function && call)
        call(*this);
}
