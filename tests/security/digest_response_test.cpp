// The Digest response: the RFC 2617 example, the formula without qop, and
// texts entering the hash unchanged (checked against python3's hashlib).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "security/digest_response.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

TEST(digest_response, rfc_2617_example)
{
    str r = compute_digest_response(str("dcd98b7102dd2f0e8b11d0f600bfb0c093"), str("Mufasa"),
                                    str("testrealm@host.com"), str("Circle Of Life"), str("GET"),
                                    str("/dir/index.html"), str("auth"), str("00000001"), str("0a4f113b"));
    EXPECT_EQ(to_std(r), "6629fae49393a05397450978507c4ef1");
}

// The same formula in python3: one line of nine hex-encoded fields per case
// (nonce, user, realm, password, method, uri, qop, nc, cnonce), one response a line.
const char* response_script = R"PY(
import hashlib, sys
h = lambda s: hashlib.md5(s).hexdigest().encode()
for line in open(sys.argv[1]):
    nonce, user, realm, pw, method, uri, qop, nc, cnonce = [bytes.fromhex(f.strip('-')) for f in line.split()]
    ha1, ha2 = h(user + b':' + realm + b':' + pw), h(method + b':' + uri)
    print((h(ha1 + b':' + nonce + b':' + nc + b':' + cnonce + b':' + qop + b':' + ha2) if qop else
           h(ha1 + b':' + nonce + b':' + ha2)).decode())
)PY";

TEST(digest_response, formula_with_and_without_qop)
{
    struct { const char* qop; const char* nc; const char* cnonce; } cases[] = {
        {"", "", ""},
        {"", "00000001", "abc"},        // without qop, nc and cnonce are ignored
        {"", "ffffffff", "other"},
        {"auth", "00000002", "xyz"},
        {"auth-int", "00000001", "xyz"}, // inserted unchanged, same formula
        {"\"auth\"", "1", "Q"},          // quotes are not removed
    };
    temp_dir dir;
    {
        std::ofstream f(dir.file("response.py"));
        f << response_script;
    }
    std::string requests;
    std::vector<std::string> ours;
    for (auto& c : cases) {
        const char* fields[] = {"NoNcE", "Alice", "Example.COM", "pw:1", "REGISTER", "sip:example.com", c.qop, c.nc, c.cnonce};
        for (const char* f : fields)
            requests += std::string(" ") + (*f ? to_hex(str(f)) : "-");
        requests += "\n";
        ours.push_back(to_std(compute_digest_response(str("NoNcE"), str("Alice"), str("Example.COM"), str("pw:1"),
                                                      str("REGISTER"), str("sip:example.com"), str(c.qop), str(c.nc),
                                                      str(c.cnonce))));
    }
    write_bytes(dir.file("requests"), str(requests.c_str()));
    std::istringstream lines(run("python3 '" + dir.file("response.py") + "' '" + dir.file("requests") + "'"));
    std::string line;
    for (size_t i = 0; i < ours.size(); i++) {
        ASSERT_TRUE((bool)std::getline(lines, line)) << i;
        EXPECT_EQ(ours[i], line) << cases[i].qop << " " << cases[i].nc;
    }
    EXPECT_EQ(ours[0], ours[1]);
    EXPECT_EQ(ours[1], ours[2]);
    EXPECT_EQ(ours[3].size(), 32u);

    str a = compute_digest_response(str("n"), str("u"), str("r"), str("p"), str("GET"), str("/"), str(), str("1"), str("x"));
    str c = compute_digest_response(str("n"), str("U"), str("r"), str("p"), str("GET"), str("/"), str(), str("1"), str("x"));
    EXPECT_NE(a, c);   // no case folding of the user name
}

} // namespace
