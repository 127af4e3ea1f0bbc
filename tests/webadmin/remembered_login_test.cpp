// The remembered-login cookie's words: which values parse, that they read
// back as formatted, and that the tag changes with every field it covers.
#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/lock_check.h"
#include "runtime/timeout.h"
#include "tests/common/scratch_directory.h"
#include "webadmin/remembered_login.h"

namespace remembered_login_test {

// Sixty-four lower-case hex digits meet the form of a tag without being computed from anything.
// The parser only judges the form, so this is enough for the first test; the second one replaces
// it by a computed tag.
const std::string tag(64, 'a');

TEST(remembered_login, only_the_exact_form_parses)
{
    // The second row holds the upper limit: 4294967295 is the largest 32-bit number and parses
    // both as expiry and as generation, while 4294967296 is refused.
    struct row {
        std::string value;
        bool parses;
    } rows[] = {
        {"abcdefghij0123456789 201@a.test user 1797000000.3." + tag, true},
        {"abcdefghij0123456789 admin administrator 4294967295.4294967295." + tag, true},
        {"abcdefghij0123456789 admin administrator 4294967296.0." + tag, false},   // expiry beyond 32 bits
        {"abcdefghij0123456789 admin administrator 00000000001.0." + tag, false},  // eleven digits
        {"abcdefghij012345678 admin administrator 1.0." + tag, false},             // 19-character id
        {"ABCDEFGHIJ0123456789 admin administrator 1.0." + tag, false},            // upper case id
        {"abcdefghij0123456789 admin administrator 1.0." + tag.substr(1), false},  // 63 digits
        {"abcdefghij0123456789 admin administrator 1.0." + std::string(64, 'A'), false},
        {"abcdefghij0123456789 admin administrator 1." + tag, false},              // no generation
        {"abcdefghij0123456789 admin administrator 0b8c2e4a5d6f7a8b9c0d1e2f3a4b5c6d", false},  // old form
        {"abcdefghij0123456789  admin administrator 1.0." + tag, false},           // empty word
        {"abcdefghij0123456789 ad\"min administrator 1.0." + tag, false},
        {"abcdefghij0123456789 ad;min administrator 1.0." + tag, false},
        {"abcdefghij0123456789 admin administrator 1.0." + tag + " x", false},
        {"abcdefghij0123456789 admin administrator", false},
        {"", false},
    };
    for (const row& r : rows) {
        remembered_cookie cookie;
        EXPECT_EQ(parse_remembered_cookie(str(r.value.data(), (int)r.value.size()), cookie), r.parses) << r.value;
        // A refused value ends here, because nothing is expected of the cookie's fields after a
        // failed parse.
        if (!r.parses)
            continue;
        // Formatting must give back the very bytes that were read, so no field may be normalised
        // on the way through the cookie.
        str again = format_remembered_cookie(cookie);
        EXPECT_EQ(std::string(again.data(), (size_t)again.length()), r.value);
    }
}

// One cookie is signed and accepted, then a single thing at a time is altered (account number,
// secret, each field, the key), so a refusal can only come from that alteration.
TEST(remembered_login, the_tag_covers_every_field_the_account_and_its_secret)
{
    // The key file is made in the working directory.
    scratch_directory scratch;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    // The reset follows the change of directory, so that the key used below belongs to the scratch
    // directory and not to an earlier test of the process.
    remembered_login_reset();
    // The lock is held over the tag calls and the reset between them; the first and last resets
    // run outside it.
    ctrl_run_mutex.lock();
    remembered_cookie cookie;
    std::string value = "abcdefghij0123456789 201@a.test user 1797000000.3." + tag;
    ASSERT_TRUE(parse_remembered_cookie(str(value.data(), (int)value.size()), cookie));
    // The cookie still carries the 64 a's here. The result is accepted below once it has replaced
    // them, so the old tag does not enter into the computation. 11 and "pw201" are the account and
    // its secret, which the cookie itself does not hold.
    str base = remembered_cookie_tag(cookie, 11, "pw201");
    EXPECT_EQ(base.length(), 64);
    cookie.tag = base;
    EXPECT_TRUE(remembered_cookie_genuine(cookie, 11, "pw201"));
    EXPECT_FALSE(remembered_cookie_genuine(cookie, 12, "pw201"));
    EXPECT_FALSE(remembered_cookie_genuine(cookie, 11, "pw202"));
    // One copy for each altered field; a new field needs another copy and another line below.
    remembered_cookie changed[6] = {cookie, cookie, cookie, cookie, cookie, cookie};
    changed[0].id = "abcdefghij0123456788";
    // The altered name keeps its length, so a check of lengths alone would not notice it.
    changed[1].name = "201@a.tesu";
    changed[2].kind = "domain";
    changed[3].expiry++;
    changed[4].generation++;
    // Zeros have the right length and are valid digits, so the refusal comes from comparing the
    // tag, not from its form.
    changed[5].tag = str(std::string(64, '0').c_str());
    for (const remembered_cookie& c : changed)
        EXPECT_FALSE(remembered_cookie_genuine(c, 11, "pw201"));
    // Another installation's key makes other tags.
    remembered_login_reset();
    // The reset alone would leave the old key to be read from its file again; with the file gone
    // as well, a new key has to be made.
    std::filesystem::remove(scratch.file("remembered_logins.key"));
    // These are the same cookie, account and secret that were accepted above; only the key
    // differs.
    EXPECT_FALSE(remembered_cookie_genuine(cookie, 11, "pw201"));
    ctrl_run_mutex.unlock();
    remembered_login_reset();
    // Later tests in this process resolve their relative paths from the directory restored here.
    ASSERT_EQ(chdir(previous), 0);
}

}
