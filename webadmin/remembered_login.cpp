// webadmin/remembered_login.cpp -- the remembered-login cookie (see the header).
#include "webadmin/remembered_login.h"

#include <map>

#include "runtime/encoding.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "security/hmac.h"
#include "security/secret_compare.h"

namespace {

// The tag and generation functions share the three variables below, which load() fills from these
// two files at the first call that needs them. Parsing and formatting a cookie touch none of this
// state, so they work without the mutex that the other calls expect.
const char* const key_file = "remembered_logins.key";
const char* const generation_file = "remembered_logins.gen";
const int key_bytes = 32;

bool loaded = false;
str installation_key;
std::map<int, unsigned> generations;

// A word of the cookie: no blank, control byte, quote, ';', ',' or DEL.
bool cookie_word(const str& word)
{
    // Backslash and bytes above 127 are refused too, so a login name holding either never parses
    // back from a cookie.
    for (int i = 0; i < word.length(); i++) {
        int c = word.at(i);
        if (c <= ' ' || c == '"' || c == ';' || c == ',' || c == '\\' || c >= 127)
            return false;
    }
    return !word.empty();
}

bool only_of(const str& text, const char* allowed)
{
    for (int i = 0; i < text.length(); i++) {
        bool found = false;
        for (const char* p = allowed; *p != 0; p++)
            if (text.at(i) == (u8)*p)
                found = true;
        if (!found)
            return false;
    }
    return true;
}

// 1 to 10 decimal digits whose value fits 32 bits.
bool parse_u32(const str& text, unsigned& out)
{
    // The limit of ten digits keeps the sum far inside 64 bits, so the range test below sees the
    // true value: 4294967295 passes, 4294967296 is refused.
    if (text.empty() || text.length() > 10 || !only_of(text, "0123456789"))
        return false;
    unsigned long long value = 0;
    for (int i = 0; i < text.length(); i++)
        value = value * 10 + (unsigned long long)(text.at(i) - '0');
    if (value > 0xffffffffULL)
        return false;
    out = (unsigned)value;
    return true;
}

void save_generations()
{
    str text;
    // The file is rewritten whole from the map, one line per account: account 12 at generation 3
    // becomes "12 3".
    for (const auto& entry : generations)
        text.append(str::format("%d %u\n", entry.first, entry.second));
    write_file(text, generation_file, flush_soon);
}

// Reads the key, or makes it at the first use; a key file that exists but
// cannot be read leaves a key for this run only, so that nothing made with
// an unknown key is ever accepted.
void load()
{
    if (loaded)
        return;
    // Set before the reading, so a failed read is not tried again and the key stays the same until
    // remembered_login_reset().
    loaded = true;
    str text;
    read_result result = read_file_status(key_file, true, text);
    str key = result == read_ok ? from_hex(text.trim(str(" \t\r\n"))) : str();
    if (key.length() == key_bytes) {
        installation_key = key;
    } else {
        installation_key = random_bytes(key_bytes);
        // Only a missing file is written. One that is unreadable, or does not decode to 32 bytes,
        // stays untouched, because replacing it would end for good the cookies made with its key.
        if (result == read_missing) {
            write_file(to_hex(installation_key, false) + "\n", key_file, flush_now);
        } else if (log_enabled(0, 1)) {
            log_message(0, 1, str::format("Could not read %s: remembered logins last until a restart", key_file),
                        str::null);
        }
    }
    str lines;
    if (read_file_status(generation_file, true, lines) != read_ok)
        return;
    int start = 0;
    while (start < lines.length()) {
        int end = start;
        while (end < lines.length() && lines.at(end) != '\n')
            end++;
        str line = lines.substr(start, end - start).trim(str(" \t\r"));
        unsigned account = 0, generation = 0;
        // A line without two valid numbers is skipped, which leaves that account at generation 0.
        if (parse_u32(line.field(0, ' '), account) && parse_u32(line.field(1, ' '), generation))
            generations[(int)account] = generation;
        start = end + 1;
    }
}

}

bool parse_remembered_cookie(const str& value, remembered_cookie& out)
{
    str words[4];
    int count = 0, start = 0;
    // The loop runs one step past the last character so that the end of the value closes the last
    // word. Two blanks in a row give an empty word, which cookie_word() refuses.
    for (int i = 0; i <= value.length(); i++) {
        if (i < value.length() && value.at(i) != ' ')
            continue;
        // Tested before the store, so a fifth word cannot be written past the array.
        if (count == 4)
            return false;
        words[count++] = value.substr(start, i - start);
        start = i + 1;
    }
    if (count != 4)
        return false;
    for (const str& word : words)
        if (!cookie_word(word))
            return false;
    const str& check = words[3];
    // The tag takes everything after the second dot, so a surplus dot lands in it and fails the
    // hex test.
    str expiry = check.field(0, '.'), generation = check.field(1, '.'), tag = check.fields_from(2, '.');
    if (words[0].length() != 20 || !only_of(words[0], "0123456789abcdefghijklmnopqrstuvwxyz"))
        return false;
    if (tag.length() != 64 || !only_of(tag, "0123456789abcdef"))
        return false;
    // Filled apart from `out`, which therefore keeps its old content whenever parsing fails.
    remembered_cookie cookie;
    if (!parse_u32(expiry, cookie.expiry) || !parse_u32(generation, cookie.generation))
        return false;
    cookie.id = words[0];
    cookie.name = words[1];
    cookie.kind = words[2];
    cookie.tag = tag;
    out = cookie;
    return true;
}

str format_remembered_cookie(const remembered_cookie& cookie)
{
    return str::format("%s %s %s %u.%u.%s", cookie.id, cookie.name, cookie.kind, cookie.expiry, cookie.generation,
                       cookie.tag);
}

str remembered_cookie_tag(const remembered_cookie& cookie, int account, const str& secret)
{
    expect_ctrl_run_mutex();
    load();
    // Each field is preceded by its length, so no two field lists give one text.
    str data = "remembered login";
    // The secret is part of the data, so changing it invalidates the account's earlier cookies.
    // Account 12 followed by the name "bob" adds "\n2:12\n3:bob".
    str fields[] = {cookie.id,
                    str(account, 0),
                    cookie.name,
                    cookie.kind,
                    str(cookie.expiry, 0),
                    str(cookie.generation, 0),
                    secret};
    for (const str& field : fields)
        data.append(str::format("\n%d:", field.length()) + field);
    return to_hex(hmac_sha256(installation_key, data), false);
}

bool remembered_cookie_genuine(const remembered_cookie& cookie, int account, const str& secret)
{
    // The tag covers the cookie's own expiry and generation. Neither is compared here with the
    // clock or with remembered_generation(), so true means only that the cookie is unaltered.
    return cookie.tag.length() == 64 && secrets_equal(remembered_cookie_tag(cookie, account, secret), cookie.tag);
}

unsigned remembered_generation(int account)
{
    expect_ctrl_run_mutex();
    load();
    auto it = generations.find(account);
    // An account without an entry counts as 0, and asking does not add one to the map.
    return it == generations.end() ? 0 : it->second;
}

void end_remembered_logins(int account)
{
    expect_ctrl_run_mutex();
    load();
    // The first call takes an account from 0 to 1, so cookies carrying generation 0 no longer
    // match the current number.
    generations[account] = remembered_generation(account) + 1;
    save_generations();
}

void remembered_login_reset()
{
    // The next call that needs the key runs load() again and takes both files as they then are.
    loaded = false;
    installation_key = str();
    generations.clear();
}
