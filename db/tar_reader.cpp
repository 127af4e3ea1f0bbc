// db/tar_reader.cpp -- reading tar archives (see the header).
#include "db/tar_reader.h"

#include "db/tar_writer.h"
#include "runtime/log.h"

static const int tar_block = 512;

int parse_octal(const str& field)
{
    uint32_t value = 0;
    for (int i = 0; i < field.length(); i++) {
        int c = field.at(i);
        if (c == ' ')
            c = '0';
        if (c < '0' || c > '7')
            return -1;
        value = value * 8 + (uint32_t)(c - '0');
    }
    return value >= 0x80000000u ? -1 : (int)value;
}

str tar_entry_name(const str& text)
{
    int n = text.length() < 99 ? text.length() : 99;
    for (int i = 0; i < n; i++) {
        int c = text.at(i);
        if (c == 0)
            return text.left(i);
        if (c < 33 || c > 127)
            return str();
    }
    return str();
}

static bool is_zero_block(const str& text)
{
    if (text.length() < tar_block)
        return false;
    for (int i = 0; i < tar_block; i++)
        if (text.at(i) != 0)
            return false;
    return true;
}

static void log_reader(const char* text)
{
    if (log_enabled(0, 0))
        log_message(0, 0, text, str::null);
}

// Bytes taken by a member of size bytes: its content padded to whole blocks.
static int64_t padded(int64_t size)
{
    return (size + tar_block - 1) / tar_block * tar_block;
}

void read_tar(const str& archive, std::map<str, str>& out)
{
    str rest = archive;
    while (!rest.empty()) {
        str name = tar_entry_name(rest);
        if (name.empty()) {
            if (is_zero_block(rest)) {
                rest = rest.substr(tar_block);
                continue;
            }
            log_reader("Configuration: This is not a tar file");
            return;
        }
        int size = parse_octal(rest.substr(124, 11));
        if (size < 0 || rest.length() < tar_block) {
            log_reader("Configuration: This is not a tar file");
            return;
        }
        if (rest.at(156) != '0' || size < 1) {
            log_reader("Configuration: Can not read tar file");
            return;
        }
        out[name] = rest.substr(tar_block, size);
        int64_t used = tar_block + padded(size);
        rest = used >= rest.length() ? str() : rest.substr((int)used);
    }
}

// The checksum field as GNU tar and Python's tarfile write it: leading
// blanks, octal digits, then NULs or blanks. -1 when it is not of that form.
static int64_t stored_checksum(const str& header)
{
    int i = 148;
    while (i < 156 && header.at(i) == ' ')
        i++;
    int64_t value = 0;
    int digits = 0;
    for (; i < 156 && header.at(i) >= '0' && header.at(i) <= '7'; i++, digits++)
        value = value * 8 + (header.at(i) - '0');
    for (; i < 156; i++)
        if (header.at(i) != 0 && header.at(i) != ' ')
            return -1;
    return digits > 0 ? value : -1;
}

// A name that stays below the working directory as it stands: relative, no
// "." or ".." part, no empty part, no backslash (the file helpers take it for
// a "/").
static bool name_stays_inside(const str& name)
{
    if (name.empty() || name.at(0) == '/')
        return false;
    int part_start = 0;
    for (int i = 0; i <= name.length(); i++) {
        if (i < name.length() && name.at(i) == '\\')
            return false;
        if (i == name.length() || name.at(i) == '/') {
            str part = name.substr(part_start, i - part_start);
            if (part.empty() || part == "." || part == "..")
                return false;
            part_start = i + 1;
        }
    }
    return true;
}

// The field as a log line may show it: up to its first NUL, other bytes
// outside 33 to 126 as '?'.
static str printable_field(const str& field)
{
    str out;
    for (int i = 0; i < field.length() && field.at(i) != 0; i++) {
        int c = field.at(i);
        out.append(c > 32 && c < 127 ? (char)c : '?');
    }
    return out;
}

static bool refuse(tar_refusal& out, const str& message)
{
    out.message = message;
    return false;
}

// The name's last part equals base ("/etc/pbx/pbx.xml" and "pbx.xml" for "pbx.xml").
static bool ends_in_part(const str& name, const str& base)
{
    int n = name.length(), b = base.length();
    if (b == 0 || n < b || name.right(b) != base)
        return false;
    return n == b || name.at(n - b - 1) == '/';
}

// One header at the start of rest: its entry, and the bytes it takes in out_used.
static bool check_entry(const str& rest, const str& name, const str& outside_base, tar_entry& out,
                        int64_t& out_used, tar_refusal& refusal)
{
    if (rest.length() < tar_block)
        return refuse(refusal, "Configuration: The tar file is truncated");
    str header = rest.left(tar_block);
    if (stored_checksum(header) != (int64_t)tar_header_sum(header))
        return refuse(refusal, str::format("Configuration: Bad header checksum at %s", name));
    str size_field = header.substr(124, 11);
    int size = parse_octal(size_field);
    if (size < 0)
        return refuse(refusal, str::format("Configuration: Invalid length %s", printable_field(size_field)));
    int type = header.at(156);
    // A ustar name prefix would make the real name longer than the one checked here.
    if (header.substr(257, 5) == "ustar" && header.at(345) != 0)
        return refuse(refusal, str::format("Configuration: Name of %s is too long", name));
    out_used = tar_block;
    out.directory = type == '5';
    if (out.directory) {
        if (size != 0 || name.at(name.length() - 1) != '/')
            return refuse(refusal, "Configuration: This is not a tar file");
        out.name = name.left(name.length() - 1);
    } else {
        // Type '\0' is the regular file of the oldest archives.
        if ((type != '0' && type != 0) || size < 1)
            return refuse(refusal, "Configuration: This is not a tar file");
        if ((int64_t)rest.length() - tar_block < size)
            return refuse(refusal, str::format("Configuration: Invalid length %s, the archive ends first",
                                               printable_field(size_field)));
        out.name = name;
        out.content = rest.substr(tar_block, size);
        out_used += padded(size);
    }
    // "tar -cf x.tar ." names everything "./..." and adds "./" itself.
    while (out.name.left(2) == "./")
        out.name = out.name.substr(2);
    if (out.name == "." && out.directory)
        out.name = str();
    if (!out.name.empty() && !name_stays_inside(out.name)) {
        if (out.directory || !ends_in_part(out.name, outside_base))
            return refuse(refusal, str::format("Configuration: Member %s leaves the working directory", name));
        out.outside = true;
    }
    return true;
}

static bool walk_checked(const str& archive, const str& outside_base, std::vector<tar_entry>& out_entries,
                         tar_refusal& out_refusal)
{
    str rest = archive;
    bool ended = false;   // the last thing seen is an end (zero) block
    while (!rest.empty()) {
        str name = tar_entry_name(rest);
        if (name.empty()) {
            if (!is_zero_block(rest))
                return refuse(out_refusal, "Configuration: This is not a tar file");
            rest = rest.substr(tar_block);
            ended = true;
            continue;
        }
        tar_entry entry;
        int64_t used = 0;
        if (!check_entry(rest, name, outside_base, entry, used, out_refusal))
            return false;
        // The working directory's own entry ("./") carries nothing.
        if (!entry.name.empty())
            out_entries.push_back(entry);
        rest = used >= rest.length() ? str() : rest.substr((int)used);
        ended = false;
    }
    // Without its end blocks the archive may have been cut at a member's end.
    if (!ended)
        return refuse(out_refusal, "Configuration: The tar file is truncated");
    return true;
}

bool tar_check(const str& archive, std::vector<tar_entry>& out_entries, tar_refusal& out_refusal,
               const str& outside_base)
{
    out_entries.clear();
    if (walk_checked(archive, outside_base, out_entries, out_refusal))
        return true;
    out_entries.clear();
    return false;
}
