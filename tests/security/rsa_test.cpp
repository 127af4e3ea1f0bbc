// RSA against `openssl pkeyutl` on keys openssl generates for the test: our
// PKCS #1 encryption decrypts with openssl and openssl's with ours; the CRT and
// the plain private operation agree; the byte-length rules of each operation.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "runtime/random.h"
#include "security/rsa.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

// The numbers of a key file as `openssl rsa -text -noout` prints them.
struct key_numbers {
    str n, e, d, p, q;
};

key_numbers parse_key_text(const std::string& text)
{
    std::map<std::string, std::string> hex;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            current = line.substr(0, line.find(':'));
            size_t open = line.find("(0x");
            if (open != std::string::npos)   // publicExponent: 65537 (0x10001)
                hex[current] = line.substr(open + 3, line.find(')') - open - 3);
        } else {
            hex[current] += line;
        }
    }
    auto bytes = [&](const char* name) {
        std::string h = hex[name];
        std::string digits;
        for (char c : h)
            if (isxdigit((unsigned char)c))
                digits += c;
        if (digits.size() % 2)
            digits = "0" + digits;
        return vint(hex_bytes(digits)).to_bytes(0);
    };
    return {bytes("modulus"), bytes("publicExponent"), bytes("privateExponent"), bytes("prime1"),
            bytes("prime2")};
}

struct test_key {
    temp_dir dir;
    std::string pem;
    key_numbers k;
    rsa_key crt, plain, pub;
    int size = 0;   // modulus bytes

    test_key(int bits, int exponent)
    {
        pem = dir.file("key.pem");
        int status = 0;
        run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:" + std::to_string(bits) +
                " -pkeyopt rsa_keygen_pubexp:" + std::to_string(exponent) + " -out '" + pem + "' 2>/dev/null",
            &status);
        EXPECT_EQ(status, 0);
        k = parse_key_text(run("openssl rsa -in '" + pem + "' -text -noout 2>/dev/null"));
        size = k.n.length();
        rsa_set_private_key(crt, k.d, k.e, k.n, k.p, k.q);
        rsa_set_private_key(plain, k.d, k.e, k.n, str(), str());
        rsa_set_encryption_key(pub, k.e, k.n);
    }

    // openssl pkeyutl on in, with extra options; the output file's bytes.
    str pkeyutl(const std::string& mode, const str& in, const std::string& options = "")
    {
        write_bytes(dir.file("in"), in);
        int status = 0;
        run("openssl pkeyutl " + mode + " -inkey '" + pem + "' -in '" + dir.file("in") + "' -out '" +
                dir.file("out") + "' " + options + " 2>/dev/null",
            &status);
        EXPECT_EQ(status, 0) << mode << " " << options;
        return read_bytes(dir.file("out"));
    }

    // A random number below the modulus, as size bytes.
    str below_modulus()
    {
        str x = random_bytes(size);
        x.set_char(0, (char)(random_int() % k.n.at(0)));
        return x;
    }
};

struct key_shape { int bits, exponent; };
const key_shape shapes[] = {{1024, 65537}, {1056, 3}, {1000, 65537}, {2048, 65537}};

TEST(rsa_openssl, our_pkcs1_encryption_decrypts_with_openssl)
{
    for (auto& shape : shapes) {
        test_key key(shape.bits, shape.exponent);
        ASSERT_EQ(key.size, (shape.bits + 7) / 8);
        for (int round = 0; round < 3; round++) {
            str secret = random_bytes(48);
            str block = rsa_pkcs1_block(secret, key.size);
            str ciphertext = rsa_encrypt(key.pub, block);
            EXPECT_EQ(ciphertext.length(), key.size);
            EXPECT_EQ(key.pkeyutl("-decrypt", ciphertext), secret) << shape.bits;
        }
    }
}

TEST(rsa_openssl, openssl_encryption_decrypts_with_ours_crt_and_plain)
{
    for (auto& shape : shapes) {
        test_key key(shape.bits, shape.exponent);
        for (int round = 0; round < 3; round++) {
            str secret = random_bytes(48);
            str ciphertext = key.pkeyutl("-encrypt", secret);
            str with_crt = rsa_decrypt(key.crt, ciphertext);
            str with_d = rsa_decrypt(key.plain, ciphertext);
            EXPECT_EQ(with_crt, with_d);
            // The leading 00 of the block does not appear: 02 PS 00 secret.
            EXPECT_EQ(with_crt.length(), key.size - 1);
            EXPECT_EQ(with_crt.at(0), 2);
            EXPECT_EQ(with_crt.right(48), secret) << shape.bits;
        }
    }
}

TEST(rsa_openssl, raw_private_operation_equals_openssl_and_inverts_the_public_one)
{
    for (auto& shape : shapes) {
        test_key key(shape.bits, shape.exponent);
        for (int round = 0; round < 4; round++) {
            str c = key.below_modulus();
            str expected = key.pkeyutl("-decrypt", c, "-pkeyopt rsa_padding_mode:none");
            str ours = rsa_decrypt(key.crt, c);
            EXPECT_EQ(vint(ours), vint(expected)) << shape.bits;
            EXPECT_EQ(ours, rsa_decrypt(key.plain, c));
            EXPECT_EQ(ours.at(0) != 0 || ours.empty(), true);   // shortest form
            EXPECT_EQ(rsa_verify_raw(key.k.e, key.k.n, ours), vint(c).to_bytes(0));
            EXPECT_EQ(rsa_encrypt(key.pub, ours.length() < c.length() ? str((u8)0, c.length() - ours.length()) + ours : ours), c);
        }
        // Values above the modulus are reduced by the exponentiation; both forms agree.
        for (int round = 0; round < 4; round++) {
            str big = random_bytes(key.size + 1 + round * 7);
            EXPECT_EQ(rsa_decrypt(key.crt, big), rsa_decrypt(key.plain, big)) << shape.bits;
        }
    }
}

TEST(rsa_key_setup, without_primes_the_key_uses_d_and_keeps_no_coefficients)
{
    test_key key(1024, 65537);
    EXPECT_FALSE(key.crt.dp.is_zero());
    EXPECT_FALSE(key.crt.cq.is_zero());
    EXPECT_TRUE(key.plain.dp.is_zero() && key.plain.dq.is_zero());
    EXPECT_TRUE(key.plain.cp.is_zero() && key.plain.cq.is_zero());
    // A key object that held primes and is set again without them drops the coefficients.
    rsa_key reused = key.crt;
    rsa_set_private_key(reused, key.k.d, key.k.e, key.k.n, str(), str());
    EXPECT_TRUE(reused.dp.is_zero() && reused.cp.is_zero());
    str c = key.below_modulus();
    EXPECT_EQ(rsa_decrypt(reused, c), rsa_decrypt(key.crt, c));
    // The coefficients map residues back: cp = 1 mod p, 0 mod q; cq the other way round.
    EXPECT_TRUE(key.crt.cp % key.crt.p == 1);
    EXPECT_TRUE((key.crt.cp % key.crt.q).is_zero());
    EXPECT_TRUE(key.crt.cq % key.crt.q == 1);
    EXPECT_TRUE((key.crt.cq % key.crt.p).is_zero());
    // Set up again after another key: the cached coefficients are this key's.
    test_key other(1024, 3);
    rsa_key again;
    rsa_set_private_key(again, key.k.d, key.k.e, key.k.n, key.k.p, key.k.q);
    EXPECT_TRUE(again.dp == key.crt.dp && again.dq == key.crt.dq);
    EXPECT_TRUE(again.cp == key.crt.cp && again.cq == key.crt.cq);
    EXPECT_FALSE(other.crt.cp == key.crt.cp);
}

TEST(rsa_lengths, encrypt_keeps_the_input_length_and_the_raw_forms_are_shortest)
{
    test_key key(1024, 65537);
    ASSERT_EQ(key.size, 128);
    str one = str((u8)0, 127) + str((u8)1, 1);
    EXPECT_EQ(rsa_encrypt(key.pub, one), one);                    // 1^e = 1, still 128 bytes
    EXPECT_EQ(rsa_encrypt(key.pub, str((u8)0, 128)), str((u8)0, 128));
    for (int round = 0; round < 20; round++)
        EXPECT_EQ(rsa_encrypt(key.pub, key.below_modulus()).length(), 128);
    // An exponent of zero gives 1 whatever the data.
    EXPECT_EQ(to_hex(rsa_verify_raw(str(), key.k.n, random_bytes(100))), "01");
    EXPECT_EQ(to_hex(rsa_verify_raw(str((u8)0, 3), key.k.n, random_bytes(10))), "01");
    EXPECT_TRUE(rsa_verify_raw(key.k.e, key.k.n, str((u8)0, 5)).empty());
    // A zero modulus gives an empty result.
    rsa_key empty;
    EXPECT_TRUE(rsa_decrypt(empty, one).empty());
    EXPECT_TRUE(rsa_encrypt(empty, one).empty());
    EXPECT_TRUE(rsa_verify_raw(key.k.e, str(), one).empty());
}

TEST(rsa_pkcs1, type_2_block_layout)
{
    struct { int modulus, message, padding; } cases[] = {
        {128, 48, 77}, {256, 48, 205}, {51, 48, 0}, {50, 48, 0}, {10, 48, 0}, {132, 48, 81},
    };
    for (auto& c : cases) {
        for (int round = 0; round < 20; round++) {
            str m = random_bytes(c.message);
            str block = rsa_pkcs1_block(m, c.modulus);
            ASSERT_EQ(block.length(), 3 + c.padding + c.message) << c.modulus;
            EXPECT_EQ(block.at(0), 0);
            EXPECT_EQ(block.at(1), 2);
            for (int i = 0; i < c.padding; i++) {
                EXPECT_NE(block.at(2 + i), 0);
                EXPECT_NE(block.at(2 + i), 255);
            }
            EXPECT_EQ(block.at(2 + c.padding), 0);
            EXPECT_EQ(block.right(c.message), m);
        }
    }
    EXPECT_NE(rsa_pkcs1_block(str("m"), 128), rsa_pkcs1_block(str("m"), 128));   // fresh padding
}

} // namespace

// The blinded operation gives the plain result on every call, across the
// refreshes of its cached pair, for two keys whose pairs live side by side.
TEST(rsa_blinding, blinded_results_equal_the_plain_private_operation)
{
    test_key first(1024, 65537), second(1024, 3);
    for (int round = 0; round < 70; round++) {
        test_key& key = round % 2 ? second : first;
        str c = key.below_modulus();
        EXPECT_EQ(rsa_decrypt_blinded(key.crt, c), rsa_decrypt(key.crt, c)) << round;
    }
}
