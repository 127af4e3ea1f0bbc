// Base64, hexadecimal and big-endian integers: edge cases, and round trips
// against the base64 (coreutils) and xxd tools on random inputs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/encoding.h"
#include "runtime/random.h"
#include "tests/common/text.h"

namespace {

// Passes the length explicitly, so a zero byte inside s stays data instead of ending the text.
str bytes_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

TEST(encoding_base64, line_widths)
{
    // Three bytes make a group of four characters, so 54 bytes are 18 groups and fill one line of
    // 72. The CRLF stands between lines only: 54 and 108 bytes end without one, while 57 bytes, 19
    // groups, break into 72 and 4.
    struct {
        int bytes;
        int groups_per_line;
        std::string layout;   // line lengths joined by '+', as the CRLFs cut them
    } cases[] = {
        {54, 18, "72"},
        {57, 18, "72+4"},
        {0, 18, ""},
        {1, 18, "4"},
        {3, 0, "+4"},             // one CRLF in front, no other break
        {9, 0, "+12"},
        {108, 18, "72+72"},
        {300, 2147483647, "400"},
        {7, 1, "4+4+4"},
    };
    for (auto& c : cases) {
        std::string data((size_t)c.bytes, 'x');
        std::string out = text_of(base64_encode(bytes_of(data), c.groups_per_line));
        std::string layout;
        size_t from = 0;
        // Measures the stretch before each CRLF; the last one runs to the end of the output, where
        // find gives npos.
        for (;;) {
            size_t at = out.find("\r\n", from);
            layout += std::to_string((at == std::string::npos ? out.size() : at) - from);
            if (at == std::string::npos)
                break;
            layout += "+";
            from = at + 2;
        }
        // The loop yields "0" for an empty output and "0+4" for one that starts with a CRLF. These
        // become "" and "+4", the forms used in the table.
        if (out.empty())
            layout = "";
        else if (layout.rfind("0+", 0) == 0)
            layout = layout.substr(1);
        EXPECT_EQ(layout, c.layout) << c.bytes << " " << c.groups_per_line;
        // Each layout must decode to the same data, so the decoder has to skip the CRLFs, the
        // leading one included.
        EXPECT_EQ(text_of(base64_decode(str(out.c_str()))), data);
    }
}

TEST(encoding_base64, padding_and_decoding_table)
{
    // One byte left over gives two "=", two bytes give one, and a full group gives none. The pair
    // ff fe has the high bits set and reaches "/", the last character of the alphabet.
    struct {
        const char* data;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (auto& c : cases) {
        EXPECT_EQ(text_of(base64_encode(str(c.data), 18)), c.text);
        EXPECT_EQ(text_of(base64_decode(str(c.text))), c.data);
    }
    // Four characters carry 24 bits. "Zm9vYg" has 36, which is four bytes and 4 spare bits, so it
    // decodes to "foob" although its padding is absent.
    struct {
        const char* text;
        const char* data;
    } decodes[] = {
        {"Zm9v\r\nYmFy", "foobar"},
        {" Zm -9v_ ", "foo"},          // blanks, "-" and "_" are skipped
        {"Zm9v=YmFy", "foo"},          // the first "=" ends the input
        {"Zm9vY", "foo"},              // 6 bits of an incomplete group are dropped
        {"Zm9vYg", "foob"},
        {"====", ""},
        {"*&^%", ""},
    };
    for (auto& c : decodes)
        EXPECT_EQ(text_of(base64_decode(str(c.text))), c.data) << c.text;
}

TEST(encoding_base64, crlf_every_76_characters_is_ignored)
{
    str data = random_bytes(300);
    str plain = base64_encode(data, 2147483647);
    std::string folded = text_of(plain);
    // Each step is 76 characters plus the two just inserted. The 400 characters of 300 bytes get
    // breaks at 76, 154, 232, 310 and 388 of the growing text.
    for (size_t at = 76; at < folded.size(); at += 78)
        folded.insert(at, "\r\n");
    EXPECT_TRUE(base64_decode(bytes_of(folded)) == data);
}

TEST(encoding_hex, table)
{
    EXPECT_EQ(text_of(to_hex(bytes_of("\x0a\xff"), false)), "0aff");
    EXPECT_EQ(text_of(to_hex(bytes_of("\x0a\xff"), true)), "0AFF");
    EXPECT_TRUE(to_hex(str::null, true).empty());
    // A character that is no hex digit rejects the whole text, even after good pairs, as in "0aG".
    // An odd last digit is dropped, and a zero byte ends the input, so the "zz" behind it is not
    // looked at. That case needs the explicit length 5, or the literal would stop at its zero.
    struct {
        std::string text;
        bool null;
        std::string bytes;
    } cases[] = {
        {"0aff", false, "\x0a\xff"}, {"0aG", true, ""}, {"0af", false, "\x0a"}, {"0AfF", false, "\x0a\xff"},
        {std::string("0a\0zz", 5), false, "\x0a"}, {"", false, ""}, {" 0a", true, ""}, {"f", false, ""},
    };
    for (auto& c : cases) {
        str out = from_hex(bytes_of(c.text));
        EXPECT_EQ(text_of(out), c.bytes) << c.text;
        if (c.null) {
            EXPECT_TRUE(out.empty());
        }
    }
    // 1a2B is 4096 + 2560 + 32 + 11 = 6699. A stray character gives 0, not the value of the digits
    // before it, and so does 100000000, which needs 33 bits. A result of 0 can therefore mean
    // zero, empty, malformed or too large.
    struct {
        const char* text;
        unsigned value;
    } numbers[] = {{"1a2B", 6699}, {"1a ", 0}, {"", 0}, {"ffffffff", 0xffffffffu}, {"1;", 0}, {"100000000", 0}};
    for (auto& c : numbers)
        EXPECT_EQ(hex_text_to_uint(str(c.text)), c.value) << c.text;
}

TEST(encoding_big_endian, table)
{
    // 5060 is 0x13c4, written high byte first. When n is too small the low bytes are kept, so
    // 0x01020304 in one byte is 04; when it is larger than needed, zeros fill the front, even
    // beyond the four bytes of an unsigned.
    struct {
        unsigned value;
        int n;
        std::string bytes;
    } cases[] = {
        {5060, 2, "\x13\xc4"}, {0x01020304, 4, "\x01\x02\x03\x04"}, {0x01020304, 1, "\x04"},
        {0x0102, 3, std::string("\0\x01\x02", 3)}, {7, 0, ""}, {0xffffffff, 6, std::string("\0\0\xff\xff\xff\xff", 6)},
    };
    for (auto& c : cases) {
        EXPECT_EQ(text_of(uint_to_bytes(c.value, c.n)), c.bytes) << c.value << " " << c.n;
        EXPECT_EQ(text_of(uint_to_big_endian_bytes(c.value, c.n)), c.bytes);
    }
    EXPECT_EQ(bytes_to_uint(bytes_of("\x13\xc4")), 5060u);
    EXPECT_EQ(bytes_to_uint(str::null), 0u);
    // Of five bytes only the last four count: the leading 01 is lost.
    EXPECT_EQ(bytes_to_uint(bytes_of("\x01\x02\x03\x04\x05")), 0x02030405u);
    // The second argument counts hex digits, two to a byte: 16 give all eight bytes, 6 the low
    // three, and an odd 5 gives two.
    EXPECT_EQ(text_of(uint_to_bytes_digits(0x0102030405060708ull, 16)), "\x01\x02\x03\x04\x05\x06\x07\x08");
    EXPECT_EQ(text_of(uint_to_bytes_digits(0x0102030405060708ull, 6)), "\x06\x07\x08");
    EXPECT_EQ(text_of(uint_to_bytes_digits(0x0102, 5)), "\x01\x02");
}

// ---------------------------------------------------------------- against the tools

struct temp_dir {
    std::string path;
    temp_dir()
    {
        // mkdtemp replaces the X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/encoding_test_XXXXXX";
        path = mkdtemp(name);
    }
    // Removes the directory with the in and out files that run_tool leaves there. A copy of the
    // object would remove it too, which is why run_tool takes it by reference.
    ~temp_dir()
    {
        int rc = std::system(("rm -rf " + path).c_str());
        (void)rc;
    }
};

// ASSERT_NE returns from the function it stands in, so this one must return void, and a failure
// here does not stop the caller.
void write_bytes(const std::string& path, const std::string& data)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

// Gives an empty string when the file cannot be opened, the same as for an empty file. Reading in
// blocks by count keeps zero bytes.
std::string read_bytes(const std::string& path)
{
    std::string data;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    fclose(f);
    return data;
}

// Drops LF only; a CR would stay and show up as a difference.
std::string without_newlines(std::string s)
{
    std::string out;
    for (char c : s)
        if (c != '\n')
            out += c;
    return out;
}

// One run of a tool over in, its standard output read from out.
std::string run_tool(const std::string& command, const temp_dir& dir, const std::string& input)
{
    // Both files are truncated on every run, so calls that share one directory do not see each
    // other's data.
    write_bytes(dir.path + "/in", input);
    std::string line = command + " < " + dir.path + "/in > " + dir.path + "/out";
    // EXPECT_EQ and not ASSERT_EQ, because this function returns a value. After a failed command
    // it still returns what the out file holds.
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return read_bytes(dir.path + "/out");
}

// The sizes that differ for the tools: every remainder of 3 (base64's
// padding), either side of their line widths (57 bytes a line of base64,
// 30 of xxd -p) and of two lines, and a long one. Each size costs a few tool
// processes, so the sizes between these, which prove nothing more, are left out.
const int tool_sizes[] = {0, 1, 2, 3, 4, 5, 29, 30, 31, 56, 57, 58, 59, 60, 61, 113, 114, 115, 300};

TEST(encoding_tools, base64_round_trips_with_coreutils)
{
    temp_dir dir;
    for (int size : tool_sizes) {
        std::string data = text_of(random_bytes(size));
        std::string ours = text_of(base64_encode(bytes_of(data), 2147483647));
        // "-w 0" turns off the tool's wrapping, to match our output with 2147483647 groups a line.
        EXPECT_EQ(without_newlines(run_tool("base64 -w 0", dir, data)), ours) << size;
        EXPECT_EQ(run_tool("base64 -d", dir, ours), data) << size;
        // base64 wraps at 76 characters with LF: our decoder skips those.
        std::string wrapped = run_tool("base64", dir, data);
        EXPECT_EQ(text_of(base64_decode(bytes_of(wrapped))), data) << size;
        // Our 72-character lines with CRLF decode with the tool's --ignore-garbage.
        std::string email = text_of(base64_encode(bytes_of(data), 18));
        EXPECT_EQ(run_tool("base64 -d -i", dir, email), data) << size;
    }
}

TEST(encoding_tools, hex_round_trips_with_xxd)
{
    temp_dir dir;
    for (int size : tool_sizes) {
        std::string data = text_of(random_bytes(size));
        std::string lower = text_of(to_hex(bytes_of(data), false));
        EXPECT_EQ(without_newlines(run_tool("xxd -p", dir, data)), lower) << size;
        EXPECT_EQ(run_tool("xxd -r -p", dir, text_of(to_hex(bytes_of(data), true))), data) << size;
        std::string upper = without_newlines(run_tool("xxd -p -u", dir, data));
        // from_hex rejects a text with a foreign character in it, so the line ends of xxd had to
        // go first.
        EXPECT_EQ(text_of(from_hex(bytes_of(upper))), data) << size;
    }
}

} // namespace
