// Deferred calls: each kind calls its function with its arguments, copies keep
// their own texts, and the count of live callbacks follows construction.
#include <gtest/gtest.h>

#include <string>

#include "runtime/callback.h"

namespace {

std::string calls;   // what the functions below saw

void f0() { calls += "f0;"; }
int f0_with_result() { calls += "f0r;"; return 7; }
void f2(const str& a) { calls += "f2(" + std::string(a.data(), (size_t)a.length()) + ");"; }
bool f3(int n) { calls += "f3(" + std::to_string(n) + ");"; return true; }
void f4(const str& a, const str& b)
{
    calls += "f4(" + std::string(a.data(), (size_t)a.length()) + "," + std::string(b.data(), (size_t)b.length()) + ");";
}
void f6(const str& a, const str& b, const str& c)
{
    calls += "f6(" + std::string(a.data(), (size_t)a.length()) + "," + std::string(b.data(), (size_t)b.length()) + "," +
             std::string(c.data(), (size_t)c.length()) + ");";
}

TEST(callback_invoke, each_kind)
{
    // A callback made from nothing also has kind 1, and invoking it must do nothing. Functions
    // with a result are accepted like the others; the result is dropped.
    struct {
        callback cb;
        int kind;
        const char* seen;
    } cases[] = {
        {callback(), 1, ""},
        {callback(&f0), 1, "f0;"},
        {callback(&f0_with_result), 1, "f0r;"},
        {callback(&f2, str("x")), 2, "f2(x);"},
        {callback(&f3, -5), 3, "f3(-5);"},
        {callback(&f4, str("a"), str("b")), 4, "f4(a,b);"},
        {callback(&f6, str("a"), str(""), str("c")), 6, "f6(a,,c);"},
    };
    for (auto& c : cases) {
        // The functions append to one shared text, so it is emptied before each call.
        calls.clear();
        EXPECT_EQ(c.cb.kind, c.kind);
        c.cb.invoke();
        EXPECT_EQ(calls, c.seen);
    }
}

TEST(callback_invoke, unknown_kinds_do_nothing)
{
    for (int kind : {0, 5, 7, -1}) {
        // The function is a real one, so a kind wrongly treated as the plain call would leave
        // "f0;" in the text.
        callback cb(&f0);
        cb.kind = kind;
        calls.clear();
        cb.invoke();
        EXPECT_EQ(calls, "") << kind;
    }
}

TEST(callback_copy, keeps_its_own_text)
{
    callback* first = new callback(&f2, str("hello"));
    callback copy(*first);
    // The original goes before the copy is invoked, so the copy's text has to outlive it.
    delete first;
    calls.clear();
    copy.invoke();
    EXPECT_EQ(calls, "f2(hello);");

    callback target(&f3, 1);
    target = copy;
    // The target has just changed from a number callback to a text one; assigning it to itself
    // must not lose that text.
    target = target;
    calls.clear();
    target.invoke();
    EXPECT_EQ(calls, "f2(hello);");
    EXPECT_EQ(target.n, copy.n);
}

TEST(callback_count, follows_construction_not_assignment)
{
    // The counter is global, so the checks compare with its value at the start and not with zero.
    int start = callback_objects;
    callback* a = new callback(&f0);
    callback* b = new callback(*a);
    callback* c = new callback(&f3, 2);
    EXPECT_EQ(callback_objects, start + 3);
    delete a;
    delete c;
    EXPECT_EQ(callback_objects, start + 1);
    callback d;
    EXPECT_EQ(callback_objects, start + 2);
    // Assignment fills an object that was already counted, so the number stays at two: b and d.
    d = *b;
    EXPECT_EQ(callback_objects, start + 2);
    delete b;
    EXPECT_EQ(callback_objects, start + 1);
}

} // namespace
