// Reading a Digest header value's parameters: each field is what the
// parameter lookup of a text (str::get_param over the list after the scheme
// word) finds for its name, over a table of awkward values; and a few values
// checked outright.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sip/digest_params.h"
#include "tests/common/text.h"

namespace digest_params_test {

// Pairs a parameter name with a pointer to the digest_params member that must hold it, so one loop
// can look up f.name in the text and read p.*f.member from the parsed result.
struct field_of {
    const char* name;
    str digest_params::*member;
};

// A field without a row here is not compared, so a new member of digest_params needs its own
// entry.
const field_of fields[] = {
    {"realm", &digest_params::realm},   {"nonce", &digest_params::nonce},       {"opaque", &digest_params::opaque},
    {"algorithm", &digest_params::algorithm}, {"qop", &digest_params::qop},     {"stale", &digest_params::stale},
    {"domain", &digest_params::domain}, {"username", &digest_params::username}, {"uri", &digest_params::uri},
    {"response", &digest_params::response}, {"nc", &digest_params::nc},         {"cnonce", &digest_params::cnonce},
};

TEST(digest_params, every_field_is_what_the_parameter_lookup_finds)
{
    // The expected results are computed below, so a new value needs no more than its text. The
    // first two literals have no comma between them and join into one value.
    const std::vector<std::string> values = {
        "Digest username=\"41\",realm=\"localhost\",nonce=\"abc\",uri=\"sip:127.0.0.1:5060\","
        "response=\"0123456789abcdef0123456789abcdef\",algorithm=MD5",
        "Digest realm=\"a,b\", nonce=\"x\\\"y,z\" , qop=\"auth,auth-int\",stale=TRUE",
        "digest REALM = \"Upper\" ,NoNcE=n1, Username = bob",
        "Digest realm=\"first\",realm=\"second\",nonce=,nonce=late",
        "Digest realm",
        "Digest realm=a=b, uri=sip:x;y=z, nc=00000001, cnonce=\"c\"",
        "Digest opaque=\"\", domain=\"sip:a sip:b\",  response = \"r\" ",
        "Digest ,,realm=x,,, bare, uri=\"unterminated",
        "Digest \\\"realm=quoted-outside, nonce=after",
        "Digest nonce=\"a\\\\\",realm=r",
        "  Digest\tusername=\"tab\"\t,\trealm=t  ",
        "Basic dXNlcjpwYXNz",
        "Digest username=\"x\",username=\"y\",cnonce=1,cnonce=2,nc=,nc=3",
    };
    for (const std::string& v : values) {
        digest_params p;
        // A refused value ends the whole test, since its fields would have nothing to show.
        ASSERT_TRUE(parse_digest_params(str(v.c_str()), p)) << v;
        str text = str(v.c_str()).trim(str::lws);
        int word = 0;
        // Finds the end of the scheme word: 6 for the value with "Digest" and a tab, once its
        // leading blanks are trimmed.
        while (word < text.length() && !char_in_set((char)text.at(word), str::lws))
            word++;
        // The scheme keeps its spelling, so "digest" is expected back in lower case.
        EXPECT_EQ(text_of(p.scheme), text_of(text.left(word))) << v;
        str rest = text.substr(word);
        for (const field_of& f : fields)
            EXPECT_EQ(text_of(p.*f.member), text_of(rest.get_param(str(f.name), ','))) << v << " / " << f.name;
    }
}

TEST(digest_params, values_read_outright)
{
    digest_params p;
    // Names match in any case and the first one wins, so realm=late is ignored; the quoted comma
    // does not split the list.
    ASSERT_TRUE(parse_digest_params(str("Digest REALM = \"a,b\" , nonce=\"x\\\"y\", realm=late, uri=u"), p));
    EXPECT_EQ(text_of(p.scheme), "Digest");
    EXPECT_EQ(text_of(p.realm), "a,b");
    EXPECT_EQ(text_of(p.nonce), "x\"y");
    EXPECT_EQ(text_of(p.uri), "u");
    EXPECT_TRUE(p.qop.empty());
    // The same p is used again on purpose: a text of blanks is refused, and the realm read before
    // must be gone.
    EXPECT_FALSE(parse_digest_params(str("   "), p));
    EXPECT_TRUE(p.realm.empty());
}

} // namespace digest_params_test
