// URIs at the edges of the grammar (RFC 3261 25.1): every character allowed in
// user, password, parameters and headers, escapes, other schemes and very long
// values must be read whole; malformed text is read by the same rules and its
// bytes never come back unescaped where escaping applies.
#include <gtest/gtest.h>

#include <string>

#include "sip/sip_uri.h"
#include "tests/sip/sip_test_util.h"

namespace {

// The sets below are built from this one and mark, so these two must stay first: globals of one
// file are initialised in the order of their definition.
const std::string alnum = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string mark = "-_.!~*'()";
// Leaves out ":" and "@", which end the user. The password set also lacks ";", "?" and "/".
const std::string user_chars = alnum + mark + "&=+$,;?/";
const std::string password_chars = alnum + mark + "&=+$,";
// Leaves out ";", "=" and "?", which separate parameters, names and headers. The header set allows
// "?" but not "&", which starts the next header.
const std::string param_chars = alnum + mark + "[]/:&+$";
const std::string header_chars = alnum + mark + "[]/?:+$";

// The parts are given as the getters return them, with escapes already decoded. An empty
// param_name or header_name skips that check.
struct form_case {
    std::string name;
    std::string text;
    std::string scheme, user, password, host, port;
    std::string param_name, param_value;     // a parameter that must be read whole
    std::string header_name, header_value;   // a header that must be read whole
};

TEST(sip_uri_forms, unusual_but_valid_forms_parse_and_reprint)
{
    // This length and the next exceed 65535, so a length kept in 16 bits would cut the value
    // short.
    const std::string long_user(100000, 'u');
    const std::string long_value(70000, 'v');
    const std::string long_host = std::string(5000, 'h') + ".example";
    // In the escaped row %20%3A%40 becomes a blank, ":" and "@" inside the user, and "x%3D=%3B" is
    // a parameter named "x=" with the value ";". The escape in the IPv6 zone stays as written,
    // because the host is not decoded. A tel number lands in the host since there is no "@". In
    // "a;b?c@h;x=1" the "@" is found before ";" and "?" get a meaning, so the user is "a;b?c".
    const form_case cases[] = {
        {"every user character", "sip:" + user_chars + "@h", "sip", user_chars, "", "h", "", "", "", "", ""},
        {"every password character", "sip:u:" + password_chars + "@h", "sip", "u", password_chars, "h", "", "", "",
         "", ""},
        {"every parameter character", "sip:h;" + param_chars + "=" + param_chars, "sip", "", "", "h", "",
         param_chars, param_chars, "", ""},
        {"every header character", "sip:h?" + header_chars + "=" + header_chars, "sip", "", "", "h", "", "", "",
         header_chars, header_chars},
        {"escaped characters", "sip:%E2%82%AC%20%3A%40:%25@h;x%3D=%3B", "sip", "\xE2\x82\xAC :@", "%", "h", "",
         "x=", ";", "", ""},
        {"sips with everything", "sips:bob@h:65535;transport=tls;maddr=239.255.255.1;ttl=15;method=INVITE?Subject=x&Priority=urgent",
         "sips", "bob", "", "h", "65535", "ttl", "15", "Priority", "urgent"},
        {"im scheme", "im:alice@example.com", "im", "alice", "", "example.com", "", "", "", "", ""},
        {"mailto scheme", "mailto:x.y@example.org?subject=hi", "mailto", "x.y", "", "example.org", "", "", "",
         "subject", "hi"},
        {"unknown scheme without user", "foo:bar;p=1", "foo", "", "", "bar", "", "p", "1", "", ""},
        {"tel with parameters", "tel:+1-201-555-0123;phone-context=example.com", "tel", "", "", "+1-201-555-0123", "",
         "phone-context", "example.com", "", ""},
        {"IPv6 with zone", "sip:[fe80::1%25eth0]:5060", "sip", "", "", "[fe80::1%25eth0]", "5060", "", "", "", ""},
        {"IPv4 and port", "sip:10.0.0.1:5060;transport=udp", "sip", "", "", "10.0.0.1", "5060", "transport", "udp",
         "", ""},
        {"long user", "sip:" + long_user + "@h", "sip", long_user, "", "h", "", "", "", "", ""},
        {"long parameter value", "sip:h;x=" + long_value, "sip", "", "", "h", "", "x", long_value, "", ""},
        {"long host", "sip:a@" + long_host, "sip", "a", "", long_host, "", "", "", "", ""},
        {"user with semicolon and question mark", "sip:a;b?c@h;x=1", "sip", "a;b?c", "", "h", "", "x", "1", "", ""},
    };
    for (const form_case& c : cases) {
        sip_uri u(str_of(c.text));
        EXPECT_EQ(text_of(u.scheme()), c.scheme) << c.name;
        EXPECT_EQ(text_of(u.user()), c.user) << c.name;
        EXPECT_EQ(text_of(u.password()), c.password) << c.name;
        EXPECT_EQ(text_of(u.host()), c.host) << c.name;
        EXPECT_EQ(text_of(u.port()), c.port) << c.name;
        if (!c.param_name.empty()) {
            EXPECT_TRUE(u.has_param(str_of(c.param_name))) << c.name;
            EXPECT_EQ(text_of(u.get_param(str_of(c.param_name))), c.param_value) << c.name;
        }
        if (!c.header_name.empty()) {
            EXPECT_EQ(text_of(u.get_header(str_of(c.header_name))), c.header_value) << c.name;
        }
        // A rebuild that changes nothing reads back to the same parts.
        u.set_scheme(u.scheme());
        sip_uri again(u.get_text());
        // Compared with the expected parts and not only with u, so an error shared by both objects
        // still shows.
        EXPECT_EQ(text_of(again.user()), c.user) << c.name;
        EXPECT_EQ(text_of(again.password()), c.password) << c.name;
        EXPECT_TRUE(again == u) << c.name;
    }
}

TEST(sip_uri_forms, text_of_allowed_characters_reprints_unchanged)
{
    // Each character here is allowed where it stands, so none may come back escaped and the output
    // must equal the input byte for byte.
    const std::string texts[] = {
        "sip:" + user_chars + ":" + password_chars + "@h",
        "sip:h;" + param_chars + "=" + param_chars,
        "sip:h?" + header_chars + "=" + header_chars,
    };
    for (const std::string& text : texts) {
        sip_uri u(str_of(text));
        // Writing the host back unchanged puts the text through a setter, so the comparison covers
        // text built from parts.
        u.set_host(u.host());
        EXPECT_EQ(text_of(u.get_text()), text);
    }
}

// params holds the whole parameter list in the form of pairs_of, so an unexpected extra parameter
// fails a case too.
struct malformed_case {
    std::string name;
    std::string text;
    std::string user, host, port, params;
};

// Joins the pairs in list order, as in "x=1|y=2". A parameter without a value gives "a=". Every
// pair adds at least "=", so an empty result means an empty list and the separator test holds.
std::string pairs_of(const uri_param_list& list)
{
    std::string out;
    for (const uri_param& p : list)
        out += (out.empty() ? "" : "|") + text_of(p.name) + "=" + text_of(p.value);
    return out;
}

// Malformed text: never refused by the reader, but read so that nothing past
// the defect is taken for a port, a parameter or a header it was not.
TEST(sip_uri_forms, malformed_text_is_read_by_the_rules)
{
    // In "h:50a60;lr" the port ends at the first letter and the rest is dropped, lr included.
    // "h:abc;x=1" has no digits, so the port stays empty and x is lost as well. "h]:5;x=1" reads
    // on normally, as a stray "]" is just a host character. The first "@" ends the user, which
    // leaves "b@c" as the host. In ";?:@" the colon does not end a scheme: ";?" is the user, with
    // nothing after the "@".
    const malformed_case cases[] = {
        {"letters in the port", "sip:alice@h:50a60;lr", "alice", "h", "50", ""},
        {"port without digits", "sip:h:abc;x=1", "", "h", "", ""},
        {"empty user", "sip:@h", "", "h", "", ""},
        {"empty host", "sip:alice@", "alice", "", "", ""},
        {"unclosed bracket swallows the rest", "sip:[::1;x=1", "", "[::1;x=1", "", ""},
        {"stray closing bracket", "sip:h]:5;x=1", "", "h]", "5", "x=1"},
        {"empty parameter names dropped", "sip:h;=v;;=;a", "", "h", "", "a="},
        {"second at sign stays in the host", "sip:a@b@c", "a", "b@c", "", ""},
        {"blank inside user", "sip:a b@h", "a b", "h", "", ""},
        {"control bytes in user", "sip:a\r\nb@h", "a\r\nb", "h", "", ""},
        {"only punctuation", ";?:@", ";?", "", "", ""},
    };
    // Scheme, password and headers are not compared here.
    for (const malformed_case& c : cases) {
        sip_uri u(str_of(c.text));
        EXPECT_EQ(text_of(u.user()), c.user) << c.name;
        EXPECT_EQ(text_of(u.host()), c.host) << c.name;
        EXPECT_EQ(text_of(u.port()), c.port) << c.name;
        EXPECT_EQ(pairs_of(u.params()), c.params) << c.name;
    }
}

// Bytes that would end a header, a parameter or the URI come back escaped.
TEST(sip_uri_forms, hostile_parts_print_escaped)
{
    // The parts come in through setters and not from parsed text, so they are raw bytes that the
    // output has to escape.
    sip_uri u(str("sip:h"));
    u.set_user(str("a\r\nVia: x"));
    u.set_param(str("x"), str("a>b;c,d"));
    u.set_header(str("h"), str("1&2 <3>"));
    // What is escaped depends on the place. The comma becomes %2C in a parameter, though a user
    // may hold it as it is, and "&" becomes %26 in a header value, where it would otherwise start
    // a second header. The line break in the user becomes %0D%0A, so "Via: x" cannot become a
    // header line of its own.
    EXPECT_EQ(text_of(u.get_text()), "sip:a%0D%0AVia%3A%20x@h;x=a%3Eb%3Bc%2Cd?h=1%262%20%3C3%3E");
    // Reading the text back returns the raw parts, so the escaping loses nothing.
    sip_uri back(u.get_text());
    EXPECT_EQ(text_of(back.user()), "a\r\nVia: x");
    EXPECT_EQ(text_of(back.get_param(str("x"))), "a>b;c,d");
    EXPECT_EQ(text_of(back.get_header(str("h"))), "1&2 <3>");
}

} // namespace
