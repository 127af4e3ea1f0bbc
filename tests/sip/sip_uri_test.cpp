// URIs: parts of the text on first read, rebuild after a change, escaping,
// placeholders and comparison.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sip/sip_uri.h"
#include "tests/sip/sip_test_util.h"

namespace sip_uri_test {

// "name=value" items joined by "|".
std::string pairs_of(const uri_param_list& list)
{
    // A "|" goes before each item but the first. A bare "lr" and "lr=" both print as "lr=", and an
    // empty list gives an empty string.
    std::string out;
    for (const uri_param& p : list) {
        if (!out.empty())
            out += "|";
        out += text_of(p.name) + "=" + text_of(p.value);
    }
    return out;
}

// The expected parts are std::string, since some decoded users hold a zero byte that would end a C
// string. params and headers are in the form of pairs_of.
struct parts_case {
    std::string text;
    std::string scheme, user, password, host, port, params, headers;
};

// Each call makes its own URI, so scheme() is the first read and parses the text; the other
// getters use the result.
void expect_parts(const parts_case& c)
{
    sip_uri u(str_of(c.text));
    EXPECT_EQ(text_of(u.scheme()), c.scheme) << c.text;
    EXPECT_EQ(text_of(u.user()), c.user) << c.text;
    EXPECT_EQ(text_of(u.password()), c.password) << c.text;
    EXPECT_EQ(text_of(u.host()), c.host) << c.text;
    EXPECT_EQ(text_of(u.port()), c.port) << c.text;
    EXPECT_EQ(pairs_of(u.params()), c.params) << c.text;
    EXPECT_EQ(pairs_of(u.headers()), c.headers) << c.text;
}

TEST(sip_uri_parse, parts_of_the_examples)
{
    // The host comes back in lower case, while scheme, user and parameters keep theirs. "tel:70"
    // has just digits after the colon and reads as host and port, but "tel:+123" has a scheme. In
    // "%zz" a character that is no hex digit counts as 0, which gives a zero byte; a "%" with
    // fewer than two characters behind it stays. Escapes are decoded after the split, so
    // "%3Auser:pw" gives user ":user" and password "pw". Items that are empty or have no name are
    // dropped: "?&&a=&=b" leaves a.
    const parts_case cases[] = {
        {"sip:alice@Host1:5070;transport=tcp;lr?subject=hi&x=1", "sip", "alice", "", "host1", "5070",
         "transport=tcp|lr=", "subject=hi|x=1"},
        {"sip:alice:secret:more@h", "sip", "alice", "secret:more", "h", "", "", ""},
        {"host1:5060", "", "", "", "host1", "5060", "", ""},
        {"tel:+123", "tel", "", "", "+123", "", "", ""},
        {"tel:70", "", "", "", "tel", "70", "", ""},
        {"sip:[2001:db8::1]:5062;maddr=x", "sip", "", "", "[2001:db8::1]", "5062", "maddr=x", ""},
        {"sip:bob@[::1]", "sip", "bob", "", "[::1]", "", "", ""},
        {"sip:al%20ice@h", "sip", "al ice", "", "h", "", "", ""},
        {"sip:h;;lr", "sip", "", "", "h", "", "lr=", ""},
        {"sip:h?a&b=c", "sip", "", "", "h", "", "", "a=|b=c"},
        {"sip:h;a=1?x=2", "sip", "", "", "h", "", "a=1", "x=2"},
        {"sip:a%@h", "sip", "a%", "", "h", "", "", ""},
        {"sip:a%4@h", "sip", "a%4", "", "h", "", "", ""},
        {"sip:a%zzb@h", "sip", std::string("a\0b", 3), "", "h", "", "", ""},
        {"sip:a%00@h", "sip", std::string("a\0", 2), "", "h", "", "", ""},
        {"sip:%3Auser:pw@h", "sip", ":user", "pw", "h", "", "", ""},
        {"sip:h;%6Ca=%41", "sip", "", "", "h", "", "la=A", ""},
        {"SIP:Bob@EXAMPLE.com", "SIP", "Bob", "", "example.com", "", "", ""},
        {"alice@h", "", "alice", "", "h", "", "", ""},
        {"sip", "", "", "", "sip", "", "", ""},
        {"sip:5060", "", "", "", "sip", "5060", "", ""},
        {"sip: -42 ;x", "", "", "", "sip", "", "", ""},
        {"sip:;5060", "", "", "", "sip", "", "5060=", ""},
        {"sip:", "sip", "", "", "", "", "", ""},
        {"", "", "", "", "", "", "", ""},
        {" \t sip:bob@h \r\n", "sip", "bob", "", "h", "", "", ""},
        {"sip:alice@h;x=a@b", "sip", "alice", "", "h", "", "x=a@b", ""},
        {"sip:h;lr?", "sip", "", "", "h", "", "lr=", ""},
        {"sip:h?&&a=&=b", "sip", "", "", "h", "", "", "a="},
        {"sip:h;Transport=TCP", "sip", "", "", "h", "", "Transport=TCP", ""},
        {"sip:h;x=1;x=2", "sip", "", "", "h", "", "x=1|x=2", ""},
    };
    for (const parts_case& c : cases)
        expect_parts(c);
}

TEST(sip_uri_parse, get_param_and_has_param_ignore_case)
{
    sip_uri u(str("sip:h;Transport=tcp;lr;x=1;x=2?Subject=a"));
    EXPECT_EQ(text_of(u.get_param(str("transport"))), "tcp");
    EXPECT_EQ(text_of(u.get_param(str("x"))), "1");
    EXPECT_TRUE(u.has_param(str("LR")));
    // An empty result does not tell a bare parameter from a missing one: lr and maddr both give an
    // empty value, and has_param is what separates them.
    EXPECT_TRUE(u.get_param(str("lr")).empty());
    EXPECT_FALSE(u.has_param(str("maddr")));
    EXPECT_TRUE(u.get_param(str("maddr")).empty());
    EXPECT_EQ(text_of(u.get_header(str("subject"))), "a");
    EXPECT_TRUE(u.get_header(str("x")).empty());
}

TEST(sip_uri_lazy, text_is_kept_until_a_part_is_read)
{
    sip_uri u(str("  sip:bob@h;x=%41  "));
    EXPECT_EQ(text_of(u.get_text()), "  sip:bob@h;x=%41  ");
    EXPECT_EQ(text_of(u.user()), "bob");
    // Reading parses and trims, but nothing was changed: no rebuild, so the
    // escape stays as written.
    EXPECT_EQ(text_of(u.get_text()), "sip:bob@h;x=%41");
    EXPECT_FALSE(u.is_empty());
}

TEST(sip_uri_lazy, set_replaces_every_part_at_the_next_read)
{
    sip_uri u(str("sip:a:pw@h:5060;lr?x=1"));
    // This read parses the first text, so there are old parts that set() has to discard; without
    // it nothing could be left over.
    EXPECT_EQ(text_of(u.password()), "pw");
    u.set(str("sip:b@g"));
    EXPECT_EQ(text_of(u.get_text()), "sip:b@g");
    EXPECT_EQ(text_of(u.user()), "b");
    EXPECT_EQ(text_of(u.password()), "");
    EXPECT_EQ(text_of(u.port()), "");
    EXPECT_FALSE(u.has_param(str("lr")));
    EXPECT_TRUE(u.headers().empty());
}

TEST(sip_uri_lazy, empty_and_cleared_uris)
{
    sip_uri fresh;
    EXPECT_TRUE(fresh.is_empty());
    EXPECT_EQ(text_of(fresh.get_text()), "");
    sip_uri u(str("sip:a@h;lr"));
    // The change still waits for its rebuild when clear() comes, so clear() has to drop that as
    // well as the text.
    u.set_port(str("1"));
    u.clear();
    EXPECT_TRUE(u.is_empty());
    EXPECT_TRUE(u.params().empty());
    EXPECT_EQ(text_of(u.host()), "");
}

struct rebuild_case {
    const char* name;
    const char* text;                       // nullptr: an empty URI
    std::function<void(sip_uri&)> change;
    std::string expected;
};

TEST(sip_uri_rebuild, text_after_a_change)
{
    // Rebuilding prints the decoded parts with the escaping of their place: "%61lice" becomes
    // "alice" and "%3b" becomes "%3B". A brace that opens "{x-pre-" stays, closed or not, while
    // "{abc}" turns into "%7Babc%7D". An empty host drops params and headers, but the "@" after
    // the user stays. set_param finds a name in either case, changes the first match and keeps its
    // spelling, so "X=1;x=2" becomes "X=3;x=2".
    const rebuild_case cases[] = {
        {"escaped blank again", "sip:al%20ice@h", [](sip_uri& u) { u.set_port(str("5060")); }, "sip:al%20ice@h:5060"},
        {"at sign in user", nullptr,
         [](sip_uri& u) {
             u.set_scheme(str("sip"));
             // A raw "@" would end the user when the text is parsed again, so it must print as
             // "%40".
             u.set_user(str("a@b"));
             u.set_host(str("h"));
         },
         "sip:a%40b@h"},
        {"four parts", nullptr, [](sip_uri& u) { u = sip_uri(str("sip"), str("bob"), str("h"), str("5062")); },
         "sip:bob@h:5062"},
        {"percent prints as %25", "sip:a%25@h", [](sip_uri& u) { u.set_host(str("g")); }, "sip:a%25@g"},
        {"password escaped", "sip:a:p%40w@h", [](sip_uri& u) { u.set_port(str("1")); }, "sip:a:p%40w@h:1"},
        {"placeholder value", "sip:h", [](sip_uri& u) { u.set_param(str("maddr"), str("{x-pre-adr}")); },
         "sip:h;maddr={x-pre-adr}"},
        {"placeholder after text", "sip:h",
         [](sip_uri& u) { u.set_param(str("x"), str("a b{x-pre-adr}:{x-pre-port}")); },
         "sip:h;x=a%20b{x-pre-adr}:{x-pre-port}"},
        {"braces that are no placeholder", "sip:h", [](sip_uri& u) { u.set_param(str("x"), str("{abc}")); },
         "sip:h;x=%7Babc%7D"},
        {"placeholder without close", "sip:h", [](sip_uri& u) { u.set_param(str("x"), str("{x-pre-a b")); },
         "sip:h;x={x-pre-a%20b"},
        {"placeholder in user and host", nullptr,
         [](sip_uri& u) {
             u.set_scheme(str("sip"));
             u.set_user(str("{x-pre-trans}"));
             u.set_host(str("{x-pre-adr}"));
             u.set_port(str("{x-pre-port}"));
         },
         "sip:{x-pre-trans}@{x-pre-adr}:{x-pre-port}"},
        {"empty host drops params and headers", "sip:alice@h;lr?x=1", [](sip_uri& u) { u.set_host(str()); },
         "sip:alice@"},
        {"set_param replaces the first of a name", "sip:h;X=1;x=2", [](sip_uri& u) { u.set_param(str("x"), str("3")); },
         "sip:h;X=3;x=2"},
        {"set_param appends", "sip:h;lr", [](sip_uri& u) { u.set_param(str("transport"), str("tls")); },
         "sip:h;lr;transport=tls"},
        {"headers escaped", "sip:h", [](sip_uri& u) { u.set_header(str("subject"), str("a b&c?")); },
         "sip:h?subject=a%20b%26c?"},
        {"second header", "sip:h?a=1", [](sip_uri& u) { u.set_header(str("b"), str("")); }, "sip:h?a=1&b"},
        {"decoded parts print normalised", "sip:%61lice@h;x=%3b", [](sip_uri& u) { u.set_port(str("5")); },
         "sip:alice@h:5;x=%3B"},
        {"zero byte", "sip:a%zz@h", [](sip_uri& u) { u.set_port(str("5")); }, "sip:a%00@h:5"},
        {"trimmed before the change", "  sip:a@h ", [](sip_uri& u) { u.set_scheme(str("sips")); }, "sips:a@h"},
        {"tel number", "tel:+4930123", [](sip_uri& u) { u.set_param(str("phone-context"), str("x")); },
         "tel:+4930123;phone-context=x"},
        {"IPv6 host kept", "sip:[2001:db8::1]:5062", [](sip_uri& u) { u.set_param(str("lr"), str()); },
         "sip:[2001:db8::1]:5062;lr"},
    };
    for (const rebuild_case& c : cases) {
        sip_uri u = c.text ? sip_uri(str(c.text)) : sip_uri();
        // No part was read before this, so the setter has to parse the text first: set_port on
        // "sip:al%20ice@h" must still find user and host to print them again.
        c.change(u);
        EXPECT_EQ(text_of(u.get_text()), c.expected) << c.name;
        // The rebuilt text is kept: a second call gives the same.
        EXPECT_EQ(text_of(u.get_text()), c.expected) << c.name;
    }
}

TEST(sip_uri_rebuild, stays_rebuilt_until_the_next_change)
{
    sip_uri u(str("sip:a@h"));
    u.set_port(str("1"));
    EXPECT_EQ(text_of(u.get_text()), "sip:a@h:1");
    // The rebuilt text was kept by the read before, so this change must mark it out of date again.
    u.set_port(str("2"));
    EXPECT_EQ(text_of(u.get_text()), "sip:a@h:2");
    sip_uri copy = u;
    copy.set_user(str("b"));
    EXPECT_EQ(text_of(copy.get_text()), "sip:b@h:2");
    EXPECT_EQ(text_of(u.get_text()), "sip:a@h:2");
}

TEST(sip_uri_escape, unescape_cases)
{
    // Each "%" takes the next two characters as hex digits, with 0 for one that is none: in "%%41"
    // the second "%" counts 0 and the 4 counts 4, giving byte 4 and then a plain "1". Decoding is
    // a single pass, so "%252" ends as "%2". The literal "\x04" "1" is split so that the 1 does
    // not join the hex escape.
    struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"", ""},         {"abc", "abc"},   {"%41", "A"},  {"%4a%4A", "JJ"}, {"%", "%"},
        {"a%", "a%"},     {"a%4", "a%4"},   {"%zz", std::string("\0", 1)},   {"%g1", std::string("\x01", 1)},
        {"%%41", "\x04" "1"}, {"%252", "%2"}, {"%ff", "\xff"},
    };
    for (auto& c : cases) {
        str s(c.in);
        uri_unescape(s);
        EXPECT_EQ(text_of(s), c.out) << c.in;
    }
}

TEST(sip_uri_escape, escape_against_each_class)
{
    // A ";" may stand in a user but would start a new parameter, so the same text escapes
    // differently for the two classes.
    EXPECT_EQ(text_of(uri_escape(str("a b;c"), uri_user_chars)), "a%20b;c");
    EXPECT_EQ(text_of(uri_escape(str("a b;c"), uri_param_chars)), "a%20b%3Bc");
    // In headers the "&" separates items and must be escaped, while a "?" after the first one
    // separates nothing and stays.
    EXPECT_EQ(text_of(uri_escape(str("a?b&c"), uri_header_chars)), "a?b%26c");
    EXPECT_EQ(text_of(uri_escape(str("\x01\x7f\xff%"), uri_param_chars)), "%01%7F%FF%25");
    // The prefix "{x-pre-" makes a placeholder, even with no name behind it; the next line lacks
    // the last dash and is escaped. A placeholder ends at its first "}", so a second one becomes
    // "%7D".
    EXPECT_EQ(text_of(uri_escape(str("{x-pre-}"), uri_param_chars)), "{x-pre-}");
    EXPECT_EQ(text_of(uri_escape(str("{x-pre"), uri_param_chars)), "%7Bx-pre");
    EXPECT_EQ(text_of(uri_escape(str("{x-pre-a}}"), uri_param_chars)), "{x-pre-a}%7D");
}

struct compare_case {
    const char* a;
    const char* b;
    bool equal;
};

TEST(sip_uri_compare, both_directions)
{
    // user, ttl, method and maddr count even when one side lacks them; transport counts when both
    // have it. Parameter names ignore case, values do not. Headers match in a different order too.
    // The decoded parts are compared and not the texts, so "al%20ice" equals "al ice", but a
    // written port 5060 differs from no port.
    const compare_case cases[] = {
        {"sip:a@h;user=phone", "sip:a@h", false},
        {"sip:a@h;ttl=1", "sip:a@h", false},
        {"sip:a@h;method=INVITE", "sip:a@h", false},
        {"sip:a@h;MADDR=x", "sip:a@h", false},
        {"sip:a@h;transport=udp", "sip:a@h", true},
        {"sip:a@h;transport=udp", "sip:a@h;transport=tcp", false},
        {"sip:a@h;lr", "sip:a@h;LR", true},
        {"sip:a@h;x=A", "sip:a@h;x=a", false},
        {"sip:a@HOST", "sip:a@host", true},
        {"SIP:a@h", "sip:a@h", false},
        {"sip:A@h", "sip:a@h", false},
        {"sip:a:p@h", "sip:a@h", false},
        {"sip:a@h:5060", "sip:a@h", false},
        {"sip:a@h?x=1", "sip:a@h", false},
        {"sip:a@h?x=1", "sip:a@h?x=2", false},
        {"sip:a@h?x=1&y=2", "sip:a@h?Y=2&X=1", true},
        {"sip:al%20ice@h", "sip:al ice@h", true},
        {"sip:a@h", " sip:a@h ", true},
        {"", "", true},
    };
    for (const compare_case& c : cases) {
        sip_uri a(str(c.a)), b(str(c.b));
        EXPECT_EQ(a == b, c.equal) << c.a << " == " << c.b;
        // In the table the extra parameter sits in a, so a comparison that walked the parameters
        // of one side alone could pass one direction and fail the other.
        EXPECT_EQ(b == a, c.equal) << c.b << " == " << c.a;
        EXPECT_EQ(a != b, !c.equal) << c.a << " != " << c.b;
    }
}

} // namespace
