// MD5 and SHA-1 against md5sum and sha1sum: the padding boundaries (55 bytes
// need one block, 56 two) and random data up to 100 KB.
#include <gtest/gtest.h>

#include "runtime/random.h"
#include "security/md5.h"
#include "security/sha1.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

// SHA-1 on the portable rounds even where the CPU has SHA instructions.
str sha1_portable(const str& data)
{
    bool saved = sha1_hardware;
    sha1_hardware = false;
    str d = sha1_digest(data);
    sha1_hardware = saved;
    return d;
}

struct hash_case {
    const char* tool;
    str (*digest)(const str&);
    size_t hex_length;
};

TEST(digest_tools, md5_and_sha1_equal_md5sum_and_sha1sum)
{
    temp_dir dir;
    const hash_case hashes[] = {
        {"md5sum", md5_digest, 32}, {"sha1sum", sha1_digest, 40}, {"sha1sum", sha1_portable, 40}};
    std::vector<int> lengths = {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 1000, 4096 + 7, 100 * 1024};
    for (int round = 0; round < 5; round++)
        lengths.push_back(random_int() % (100 * 1024 + 1));
    for (int len : lengths) {
        str data = random_bytes(len);
        write_bytes(dir.file("in"), data);
        for (auto& h : hashes) {
            std::string expected = run(std::string(h.tool) + " '" + dir.file("in") + "'").substr(0, h.hex_length);
            ASSERT_EQ(expected.size(), h.hex_length);
            EXPECT_EQ(to_hex(h.digest(data)), expected) << h.tool << " length " << len;
        }
        EXPECT_EQ(md5_hex(data), str(to_hex(md5_digest(data)).c_str()));
    }
}

} // namespace
