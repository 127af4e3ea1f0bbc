// What a dialled name or number becomes as a destination URI: a bare text at
// the domain's name, a text with a user and a host kept with the scheme
// "sip" put first when it has none.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/destination_uri.h"
#include "accounts_fixture.h"

namespace destination_uri_test {

class destination_uri : public accounts_test {};

TEST_F(destination_uri, table_of_dialled_texts)
{
    load();
    struct uri_case {
        const char* why;
        const char* text;
        int domain;
        const char* uri;
    } cases[] = {
        {"a bare number at the domain's name", "201", 1, "sip:201@example.org"},
        {"a name of another domain", "alice", 3, "sip:alice@other.net"},
        {"user and host gain the scheme", "201@carrier.example", 1, "sip:201@carrier.example"},
        {"a URI keeps its scheme and host", "sips:+4930123@carrier.example:5061", 1,
         "sips:+4930123@carrier.example:5061"},
        {"an empty host is no address", "201@", 1, "sip:201%40@example.org"},
        {"an unknown domain gives an empty host", "201", 99, "sip:201@"},
    };
    for (const uri_case& c : cases)
        EXPECT_EQ(text_of(make_destination_uri(c.text, c.domain)), c.uri) << c.why;
}

}  // namespace destination_uri_test
