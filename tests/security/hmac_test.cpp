// HMAC-MD5 and HMAC-SHA1 against RFC 2202 and `openssl dgst -hmac`; key
// length rules; P_MD5 and P_SHA1 lengths and values against python3's hmac.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "runtime/random.h"
#include "security/hmac.h"
#include "security/md5.h"
#include "security/sha1.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

// Compares keyed hashes, and the key expansions built on them, with fixed vectors and with outside
// tools given the same input. Two small builders supply byte strings for the vector table. The
// random tests write their input to a temp_dir, run openssl or python3, which must therefore be
// installed, and compare the printed hex. The key rules need no tool: they compute one HMAC under
// two keys that must, or must not, be equivalent.
str repeat(int byte, int count)
{
    return str((u8)byte, count);
}

// Both ends are included: counting(1, 25) gives the 25 bytes 01 to 19 in hex.
str counting(int from, int to)
{
    str s;
    for (int b = from; b <= to; b++)
        s.append((char)b);
    return s;
}

TEST(hmac, rfc_2202_vectors)
{
    struct {
        str key, data;
        const char* md5;
        const char* sha1;
        int md5_key_len, sha1_key_len;  // cases 1, 3 and 5 use 16-byte keys for MD5
    } cases[] = {
        {repeat(0x0b, 20), str("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d", "b617318655057264e28bc0b6fb378c8ef146be00", 16, 20},
        {str("Jefe"), str("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79", 4, 4},
        {repeat(0xaa, 20), repeat(0xdd, 50), "56be34521d144c88dbb8c733f0e8b3f6", "125d7342b9ac11cd91a39af48aa17b4f63f175d3", 16, 20},
        {counting(1, 25), repeat(0xcd, 50), "697eaf0aca3a3aea3a75164746ffaa79", "4c9007f4026250c6bc8414f9bf50c86c2d7235da", 25, 25},
        {repeat(0x0c, 20), str("Test With Truncation"), "56461ef2342edc00f9bab995690efd4c", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04", 16, 20},
        {repeat(0xaa, 80), str("Test Using Larger Than Block-Size Key - Hash Key First"), "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd", "aa4ae5e15272d00e95705637ce8a3b55ed402112", 80, 80},
        {repeat(0xaa, 80), str("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"), "6f630fad67cda0ee1fb1f562db3aa53e", "e8e99d0f45237d786d6bbaa7965c7808bbff1a91", 80, 80},
    };
    for (auto& c : cases) {
        // The table holds the longer key and left() cuts it, so 20 bytes of 0x0b serve as 16 for
        // MD5 and as all 20 for SHA-1.
        EXPECT_EQ(to_hex(hmac_md5(c.key.left(c.md5_key_len), c.data)), c.md5) << to_std(c.data);
        EXPECT_EQ(to_hex(hmac_sha1(c.key.left(c.sha1_key_len), c.data)), c.sha1) << to_std(c.data);
    }
}

TEST(hmac, equals_openssl_dgst_for_random_keys_and_data)
{
    temp_dir dir;
    // 63, 64 and 65 surround the 64-byte block, where key handling changes. The empty key is
    // covered in key_length_rules.
    const int key_lengths[] = {1, 16, 20, 63, 64, 65, 100, 200};
    const int data_lengths[] = {0, 1, 55, 64, 172, 1000, 5000};
    for (int kl : key_lengths) {
        for (int dl : data_lengths) {
            str key = random_bytes(kl), data = random_bytes(dl);
            write_bytes(dir.file("in"), data);
            // The key is random and may hold any byte, so it is passed as hex. With -r the digest
            // comes first on the output line, which lets substr cut out 32 or 40 digits.
            std::string base = "openssl dgst -r -mac HMAC -macopt hexkey:" + to_hex(key) + " ";
            std::string md5 = run(base + "-md5 '" + dir.file("in") + "'").substr(0, 32);
            std::string sha1 = run(base + "-sha1 '" + dir.file("in") + "'").substr(0, 40);
            EXPECT_EQ(to_hex(hmac_md5(key, data)), md5) << kl << " " << dl;
            EXPECT_EQ(to_hex(hmac_sha1(key, data)), sha1) << kl << " " << dl;
        }
    }
}

TEST(hmac, key_length_rules)
{
    str data("payload");
    str k64 = random_bytes(64), k65 = random_bytes(65), k10 = random_bytes(10);
    // A key longer than a block is replaced by its digest.
    EXPECT_EQ(hmac_md5(k65, data), hmac_md5(md5_digest(k65), data));
    EXPECT_EQ(hmac_sha1(k65, data), hmac_sha1(sha1_digest(k65), data));
    // A key of exactly one block is used as it is.
    EXPECT_NE(hmac_md5(k64, data), hmac_md5(md5_digest(k64), data));
    // If hashing began at 64 bytes instead of above 64, both sides would be equal.
    EXPECT_NE(hmac_sha1(k64, data), hmac_sha1(sha1_digest(k64), data));
    // A shorter key is extended with zero bytes.
    str k10z = k10 + str((u8)0, 54);
    // 10 + 54 = 64 bytes, so k10z fills the block and needs no extension of its own.
    EXPECT_EQ(hmac_md5(k10, data), hmac_md5(k10z, data));
    EXPECT_EQ(hmac_sha1(k10, data), hmac_sha1(k10z, data));
    EXPECT_EQ(hmac_sha1(str(), data), hmac_sha1(str((u8)0, 64), data));
}

TEST(p_hash, lengths_are_whole_blocks)
{
    // Output grows by whole digests, 20 bytes for SHA-1 and 16 for MD5, until it covers the
    // request: 48 gives 60 and 48. Zero or less gives an empty string. A caller that needs an
    // exact length must cut the result.
    struct { bool sha1; int asked; int length; } cases[] = {
        {true, 48, 60}, {true, 40, 40}, {true, 1, 20}, {true, 20, 20}, {true, 21, 40}, {true, 0, 0}, {true, -3, 0},
        {false, 48, 48}, {false, 40, 48}, {false, 1, 16}, {false, 16, 16}, {false, 17, 32}, {false, 0, 0}, {false, -1, 0},
    };
    str secret("secret"), seed("seed");
    for (auto& c : cases) {
        str out = c.sha1 ? p_sha1(secret, seed, c.asked) : p_md5(secret, seed, c.asked);
        EXPECT_EQ(out.length(), c.length) << (c.sha1 ? "sha1 " : "md5 ") << c.asked;
    }
}

// Reads "name secret seed length" lines (hex fields, "-" for an empty secret),
// prints one expansion a line.
const char* p_hash_script = R"PY(
import hmac, sys
for line in open(sys.argv[1]):
    name, secret, seed, length = line.split()
    secret, seed, length = bytes.fromhex(secret.strip('-')), bytes.fromhex(seed), int(length)
    h = lambda d: hmac.new(secret, d, name).digest()
    a, out = h(seed), b''
    while len(out) < length:
        out += h(a + seed)
        a = h(a)
    print(out.hex())
)PY";

// The script appends a whole digest while its output is shorter than asked, so it rounds up just
// as p_md5 and p_sha1 do and the lines can be compared uncut.
TEST(p_hash, equals_python_hmac_expansion)
{
    temp_dir dir;
    {
        // The inner scope closes the stream, so the script is fully written before python3 opens
        // it.
        std::ofstream f(dir.file("p_hash.py"));
        f << p_hash_script;
    }
    std::vector<str> expected_ours;
    std::string requests;
    const int secret_lengths[] = {0, 24, 48, 64, 65, 100};
    for (int sl : secret_lengths) {
        str secret = random_bytes(sl), seed = random_bytes(77);
        int length = 1 + random_int() % 150;
        // The dash keeps the field count at four, since split() would drop an empty secret.
        std::string fields = " " + (sl ? to_hex(secret) : std::string("-")) + " " + to_hex(seed) + " " +
                             std::to_string(length) + "\n";
        // The MD5 request goes before the SHA-1 one, in the order of the two push_back calls,
        // because results are matched to output lines by index alone.
        requests += "md5" + fields + "sha1" + fields;
        expected_ours.push_back(p_md5(secret, seed, length));
        expected_ours.push_back(p_sha1(secret, seed, length));
    }
    write_bytes(dir.file("requests"), str(requests.c_str()));
    std::istringstream lines(run("python3 '" + dir.file("p_hash.py") + "' '" + dir.file("requests") + "'"));
    std::string line;
    for (size_t i = 0; i < expected_ours.size(); i++) {
        // If the script stops early there are fewer lines than results, and the test ends here
        // instead of comparing against no output.
        ASSERT_TRUE((bool)std::getline(lines, line)) << i;
        EXPECT_EQ(to_hex(expected_ours[i]), line) << i;
    }
}

} // namespace
