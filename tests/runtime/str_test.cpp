// Handles, sharing, slices, comparison, numbers and writing of str.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/str.h"
#include "runtime/str_block.h"
#include "tests/runtime/raw_text.h"

namespace {

// Pins down how str handles share one block, how a write gives the writer a block of its own, and
// how slices, comparison, parsing and byte operators treat odd input. Comparing block pointers
// tells sharing from copying, while raw_text_of gives the bytes with their length, so zero bytes
// inside a text count. The tests build their own strings and need no order among themselves.
int ring_size(const str& s)
{
    return remove_from_list(s);
}

// A null pointer, a zero length and a negative count must end in the same state: a null block and
// a ring in which the handle is its own neighbour.
TEST(str_construction, empty_forms_hold_no_block)
{
    str a;
    str b((const char*)nullptr);
    str c("");
    str d("x", 0);
    str e('a', 0);
    str f('a', -3);
    for (const str* s : {&a, &b, &c, &d, &e, &f}) {
        EXPECT_EQ(s->block, nullptr);
        EXPECT_TRUE(s->empty());
        EXPECT_EQ(s->next, s);
        EXPECT_STREQ(const_cast<str*>(s)->c_str(), "");
    }
}

TEST(str_construction, bytes_and_counts)
{
    EXPECT_EQ(raw_text_of(str("abc")), "abc");
    EXPECT_EQ(raw_text_of(str("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(raw_text_of(str('z', 3)), "zzz");
    // The cast cuts 0x141 down to 0x41 before the constructor sees it, hence two times 'A'.
    EXPECT_EQ(raw_text_of(str((unsigned char)0x141, 2)), "AA");
    EXPECT_EQ(raw_text_of(str((u8)192, (u8)168, (u8)0, (u8)1)), std::string("\xC0\xA8\x00\x01", 4));
    EXPECT_EQ(str((u8)1, (u8)2).length(), 2);
    EXPECT_EQ(str((u8)1, (u8)2, (u8)3).length(), 3);
    // A null pointer with a positive length still yields that many bytes, unlike the null pointer
    // without a length above. Only the length is checked, not the contents.
    str filled(nullptr, 5);
    EXPECT_EQ(filled.length(), 5);
}

TEST(str_construction, decimal_text)
{
    // digits is a least width that includes the sign: -42 with 5 gives "-0042", four digits and
    // the minus. Longer numbers are not cut (987 with 2), a negative width pads nothing, and 12
    // pads nothing either although 10 still fills up to ten characters.
    struct {
        int value, digits;
        const char* text;
    } cases[] = {
        {-5, 3, "-05"},   {42, 5, "00042"}, {7, 12, "7"},      {0, 0, "0"},
        {987, 2, "987"},  {INT_MIN, 0, "-2147483648"},        {7, 2, "07"},
        {-42, 5, "-0042"}, {123456, 0, "123456"}, {5, 10, "0000000005"}, {5, -1, "5"},
        {10000, 0, "10000"}, {9999, 5, "09999"},
    };
    for (auto& c : cases)
        EXPECT_EQ(raw_text_of(str(c.value, c.digits)), c.text) << c.value << " " << c.digits;
    EXPECT_EQ(raw_text_of(str(4294967295u, 0)), "4294967295");
    EXPECT_EQ(raw_text_of(str(3u, 4)), "0003");
}

TEST(str_sharing, copies_and_substrings_share_the_block)
{
    str a("hello, world");
    str b(a);
    str c;
    c = a;
    str d = a.substr(7);
    EXPECT_EQ(b.block, a.block);
    EXPECT_EQ(c.block, a.block);
    EXPECT_EQ(d.block, a.block);
    EXPECT_EQ(ring_size(a), 4);
    EXPECT_EQ(raw_text_of(d), "world");
    // The alias turns the next line into a self-assignment, and c = b then assigns between two
    // handles of the same block. Neither may drop the block or change the count of four.
    str& same = a;
    a = same;
    c = b;
    EXPECT_EQ(ring_size(a), 4);
}

TEST(str_sharing, every_write_detaches)
{
    str original("abcdef");
    str copy;
    // c_str stands among the writes because it also has to give a shared handle its own block,
    // even when the caller ignores the result.
    struct write_case {
        const char* name;
        void (*write)(str&);
    } writes[] = {
        {"append", [](str& s) { s.append("x"); }},
        {"append_char", [](str& s) { s += 'x'; }},
        {"set_char", [](str& s) { s.set_char(0, 'Z'); }},
        {"buffer", [](str& s) { s.buffer()[1] = 'Q'; }},
        {"c_str", [](str& s) { (void)s.c_str(); }},
        {"xor_pad", [](str& s) { s.xor_pad(0x20, 3); }},
    };
    for (auto& w : writes) {
        // Assigning again drops the block left by the previous row and shares the original's once
        // more, so after the write the original must be alone again.
        copy = original;
        ASSERT_EQ(copy.block, original.block);
        w.write(copy);
        EXPECT_NE(copy.block, original.block) << w.name;
        EXPECT_EQ(raw_text_of(original), "abcdef") << w.name;
        EXPECT_EQ(ring_size(original), 1) << w.name;
    }
}

TEST(str_sharing, append_grows_in_place_while_alone)
{
    str s("a");
    str_block* first = s.block;
    // Starts at 1 because s already holds one byte: 31 appends bring it to 32, and the 33rd byte
    // below forces the move to a bigger block.
    for (int i = 1; i < 32; i++)
        s.append('b');
    EXPECT_EQ(s.block, first);   // 32 bytes fit the smallest class
    s.append('c');
    EXPECT_NE(s.block, first);
    EXPECT_EQ(s.capacity(), 160);
    EXPECT_EQ(s.length(), 33);
}

TEST(str_sharing, append_of_itself_and_its_own_bytes)
{
    str s("abc");
    s.append(s);
    EXPECT_EQ(raw_text_of(s), "abcabc");
    str t("0123456789");
    // The source lies inside the buffer being extended: the bytes at offsets 2 to 4, "234", must
    // be read correctly while the same string grows.
    t.append(t.data() + 2, 3);
    EXPECT_EQ(raw_text_of(t), "0123456789234");
    str u("xyz");
    str v = u.substr(1);
    // v is a slice of u's block, so the append has to leave the shared bytes alone: u becomes
    // "xyz" plus "yz" and v still reads "yz".
    u.append(v);
    EXPECT_EQ(raw_text_of(u), "xyzyz");
    EXPECT_EQ(raw_text_of(v), "yz");
}

TEST(str_reading, at_and_c_str)
{
    str s("abc");
    EXPECT_EQ(s.at(-1), 0);
    EXPECT_EQ(s.at(3), 0);
    EXPECT_EQ(s.at(1), 'b');
    // Bytes come back unsigned, so 0xFF reads as 255 and not as -1.
    EXPECT_EQ(str((u8)0xFF, 1).at(0), 255);
    // The slice outlives the temporary it was cut from. In the block a blank follows "hello", so
    // c_str must supply the ending zero itself.
    str part = str("hello world").substr(0, 5);
    EXPECT_STREQ(part.c_str(), "hello");
    EXPECT_EQ(part.length(), 5);
}

TEST(str_compare, equality_and_order)
{
    EXPECT_TRUE(str() == str(""));
    EXPECT_TRUE(str("abc") == "abc");
    EXPECT_FALSE(str("abc") == "abcd");
    EXPECT_FALSE(str("abcd") == "abc");
    EXPECT_TRUE(str() == (const char*)nullptr);
    EXPECT_FALSE(str("a") == (const char*)nullptr);
    // Lengths count in equality: the extra zero byte makes the two texts differ, though a C string
    // comparison would stop there.
    EXPECT_FALSE(str("a\0", 2) == "a");
    EXPECT_TRUE(str("abc").equals("abc", 3));
    EXPECT_TRUE(str("Via").equals_nocase(str("VIA")));
    EXPECT_FALSE(str("via").equals_nocase("vias"));
    EXPECT_FALSE(str("a").equals_nocase(str()));
    EXPECT_TRUE(str().equals_nocase(""));
    EXPECT_TRUE(str("A\0x", 3).equals_nocase("a\0y", 3));   // ends at a common zero byte
    EXPECT_TRUE(str("ab") < str("abc"));
    // Order goes by unsigned bytes; as signed chars, 0xff would sort before 0x01.
    EXPECT_TRUE(str("\x01") < str("\xff"));
    EXPECT_FALSE(str("b") < str("abc"));
    EXPECT_TRUE(str("b") > str("abc"));
    EXPECT_FALSE(str("x") < str("x"));
}

TEST(str_numbers, to_int_to_uint_is_number)
{
    // Leading blanks are skipped and reading stops at the first non-digit. A plus may precede a
    // minus but not the reverse, so "+-7" is -7 and "-+7" is 0. 2147483648 wraps to INT_MIN as an
    // int, and negative text reads as 0 unsigned.
    struct {
        const char* text;
        int value;
        unsigned uvalue;
    } ints[] = {
        {" \t42abc", 42, 42}, {"+-7", -7, 0}, {"-+7", 0, 0}, {"", 0, 0},
        {"2147483648", INT_MIN, 2147483648u}, {"-7", -7, 0}, {"+9", 9, 9}, {"x1", 0, 0},
    };
    for (auto& c : ints) {
        EXPECT_EQ(str(c.text).to_int(), c.value) << c.text;
        EXPECT_EQ(str(c.text).to_uint(), c.uvalue) << c.text;
    }
    // is_number is stricter than to_int: it allows blanks around the number and one leading minus,
    // but no plus and no trailing text.
    struct {
        const char* text;
        bool number;
    } numbers[] = {
        {" -5 ", true}, {"12", true}, {"\t7\t", true}, {"+5", false}, {"5-", false},
        {"--5", false}, {"1 2", false}, {"", false}, {"-", false}, {"1a", false},
    };
    for (auto& c : numbers)
        EXPECT_EQ(str(c.text).is_number(), c.number) << c.text;
}

TEST(str_slices, substr_left_right)
{
    str s("abcdef");
    // A negative start uses up part of the length: (-1, 3) leaves 2 and gives "ab". For (-5, 2)
    // the rest is -3, and a negative length means up to the end, so the whole text comes back.
    struct {
        int from, len;
        const char* text;
    } cases[] = {
        {-5, 2, "abcdef"}, {2, -1, "cdef"}, {6, 3, ""}, {4, 10, "ef"},
        {0, 0, ""}, {1, 2, "bc"}, {9, 1, ""}, {-1, 3, "ab"},
    };
    for (auto& c : cases)
        EXPECT_EQ(raw_text_of(s.substr(c.from, c.len)), c.text) << c.from << "," << c.len;
    EXPECT_EQ(raw_text_of(s.substr(-3)), "abcdef");
    EXPECT_EQ(raw_text_of(s.substr(4)), "ef");
    EXPECT_EQ(raw_text_of(s.substr(6)), "");
    EXPECT_EQ(raw_text_of(s.left(-1)), "abcdef");
    EXPECT_EQ(raw_text_of(s.left(2)), "ab");
    EXPECT_EQ(raw_text_of(s.left(99)), "abcdef");
    EXPECT_EQ(raw_text_of(s.right(0)), "");
    // A negative count means nothing for right, but everything for left.
    EXPECT_EQ(raw_text_of(s.right(-1)), "");
    EXPECT_EQ(raw_text_of(s.right(2)), "ef");
    EXPECT_EQ(raw_text_of(s.right(99)), "abcdef");
    EXPECT_EQ(s.substr(1, 2).block, s.block);
}

TEST(str_slices, find_contains_trim)
{
    // An empty needle is found at 0 in a text that has bytes, yet an empty text gives -1 even for
    // an empty needle.
    struct {
        const char* hay;
        const char* needle;
        int at;
    } finds[] = {
        {"abc", "", 0}, {"", "x", -1}, {"", "", -1}, {"abcd", "cd", 2}, {"abcd", "abcde", -1},
    };
    for (auto& c : finds)
        EXPECT_EQ(str(c.hay).find(str(c.needle)), c.at) << c.hay << "/" << c.needle;
    EXPECT_TRUE(str("a\0b", 3).contains(0));
    EXPECT_FALSE(str().contains('a'));
    EXPECT_TRUE(char_in_set('\t', str::lws));
    EXPECT_EQ(raw_text_of(str(" \t\r\n").trim(str::lws)), "");
    EXPECT_EQ(raw_text_of(str("").trim(str::lws)), "");
    // Trimming everything away must also let go of the block, as for the other empty forms.
    EXPECT_EQ(str(" \t\r\n").trim(str::lws).block, nullptr);
    EXPECT_EQ(raw_text_of(str("  ab  ").trim(' ')), "ab");
    EXPECT_EQ(raw_text_of(str("  ab  ").trim_left(' ')), "ab  ");
    EXPECT_EQ(raw_text_of(str("  ab  ").trim_right(' ')), "  ab");
    EXPECT_EQ(raw_text_of(str("\r\nab \t").trim_right(str::lws)), "\r\nab");
    EXPECT_EQ(raw_text_of(str("xx").trim(str())), "xx");
}

TEST(str_copies, case_and_path_maps_share_until_a_change)
{
    str lower("abc");
    // Nothing changes in an all-lower-case text, so the result may share the block; to_upper below
    // has to copy.
    str same = lower.to_lower();
    EXPECT_EQ(same.block, lower.block);
    str upper = lower.to_upper();
    EXPECT_EQ(raw_text_of(upper), "ABC");
    EXPECT_NE(upper.block, lower.block);
    EXPECT_EQ(raw_text_of(str("MiXeD-1").to_lower()), "mixed-1");
    EXPECT_EQ(raw_text_of(str("a\\b\\c").to_unix_path()), "a/b/c");
    EXPECT_EQ(raw_text_of(lower), "abc");
}

TEST(str_writing, set_char_xor_pad_and_operators)
{
    str s("ab");
    // Writing past the end lengthens the text: index 5 on two bytes gives length 6 with zeros at 2
    // to 4. A negative index is ignored.
    s.set_char(5, 'z');
    EXPECT_EQ(raw_text_of(s), std::string("ab\0\0\0z", 6));
    s.set_char(-1, 'q');
    EXPECT_EQ(s.length(), 6);

    str key((char)0x0b, 20);
    // Pads the key with zeros to 64 bytes and XORs them all: the first 20 become 0x0b ^ 0x36 =
    // 0x3d, the other 44 are plain 0x36.
    key.xor_pad(0x36, 64);
    ASSERT_EQ(key.length(), 64);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(key.at(i), i < 20 ? (0x0b ^ 0x36) : 0x36) << i;

    str four((u8)0xFF, (u8)0xFF, (u8)0x0F, (u8)0xF0);
    str sixteen((u8)0xAA, 16);
    str and_ = four & sixteen;
    str xor_ = four ^ sixteen;
    str or_ = sixteen | four;
    // The lengths must be checked first: at() gives 0 past the end, so a result of only four bytes
    // would pass the zero checks in the loop below.
    ASSERT_EQ(and_.length(), 16);
    ASSERT_EQ(xor_.length(), 16);
    ASSERT_EQ(or_.length(), 16);
    EXPECT_EQ(and_.at(0), 0xAA);
    EXPECT_EQ(xor_.at(0), 0x55);
    EXPECT_EQ(or_.at(2), 0xAF);
    // Past the shorter operand the result is 0 for all three operators, even for | and ^, where
    // the longer one's 0xAA might be expected.
    for (int i = 4; i < 16; i++) {
        EXPECT_EQ(and_.at(i), 0);
        EXPECT_EQ(xor_.at(i), 0);
        EXPECT_EQ(or_.at(i), 0);
    }
    // This is a logical not per byte, not a bit complement: zero becomes 1 and any other byte
    // becomes 0.
    str not_ = !str("a\0b\0", 4);
    EXPECT_EQ(raw_text_of(not_), std::string("\0\1\0\1", 4));
    EXPECT_EQ(raw_text_of(str("ab") + str("cd")), "abcd");
    EXPECT_EQ((str() + str()).block, nullptr);
}

TEST(str_constants, texts)
{
    EXPECT_TRUE(str::null.empty());
    EXPECT_EQ(raw_text_of(str::lws), " \t\r\n");
    EXPECT_EQ(raw_text_of(str::crlf), "\r\n");
    EXPECT_EQ(raw_text_of(str::space), " ");
    EXPECT_EQ(raw_text_of(str::newline), "\n");
    EXPECT_EQ(raw_text_of(str::t), "true");
    EXPECT_EQ(raw_text_of(str::f), "false");
    EXPECT_EQ(raw_text_of(str::x_00), std::string("\0", 1));
    EXPECT_EQ(raw_text_of(str::x_01), "\x01");
    EXPECT_EQ(raw_text_of(str::x_ff), "\xff");
    EXPECT_EQ(raw_text_of(str::c_file), "file");
    EXPECT_EQ(raw_text_of(str::c_dir), "dir");
    std::list<str> none, two{str("first"), str("second")};
    EXPECT_TRUE(front_or_null(none).empty());
    EXPECT_EQ(raw_text_of(front_or_null(two)), "first");
}

}  // namespace
