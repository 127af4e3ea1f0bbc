// runtime/str.h -- the string and byte-buffer type of the whole program.
// Owns:    nothing global but the constants below; each handle owns its place in
//          the ring of handles that share one block of the block allocator.
// Lock:    each block's ring lock (str_ring_lock, a word in the block's header)
//          guards that block's ring and its owner; the allocator lock the
//          allocator; reading, comparing and searching bytes take no lock.
// Runs on: any thread. One handle must not be used by two threads at once;
//          different handles of one block may be used by different threads.
//
// A str is a slice [start, end) of a block's data area. Copies, assignments and
// substrings share the block (they join its ring); a handle that writes first
// makes sure it is alone on its block (detaching), copying its slice when not.
// A move hands the source's place in its ring to the new handle and leaves the
// source empty. Only changes of a shared block's ring take a lock, that ring's
// own, one at a time: copying, assigning, moving or dropping an empty string,
// and moving or dropping a handle alone on its block, take none.
#pragma once

#include <cstdint>
#include <list>

typedef unsigned char u8;

struct str_block;
struct str_size_class;
class str;

// One argument of str::format: a str (by address), an int, an unsigned, a char
// or a zero-terminated text. Built implicitly from the call's arguments.
struct format_value {
    enum kind_t { k_str, k_int, k_unsigned, k_text };
    kind_t kind;
    const str* s;
    int i;
    const char* text;

    format_value(const str& v) : kind(k_str), s(&v), i(0), text(nullptr) {}
    format_value(const int& v) : kind(k_int), s(nullptr), i(v), text(nullptr) {}
    format_value(const unsigned& v) : kind(k_unsigned), s(nullptr), i((int)v), text(nullptr) {}
    format_value(const char& v) : kind(k_int), s(nullptr), i((int)v), text(nullptr) {}
    format_value(const char* v) : kind(k_text), s(nullptr), i(0), text(v) {}
};

// The argument adapters of call sites that spell them out.
inline format_value format_arg(const str& v) { return format_value(v); }
inline format_value format_arg(const int& v) { return format_value(v); }
inline format_value format_arg(const unsigned& v) { return format_value(v); }
inline format_value format_arg(const char& v) { return format_value(v); }
inline format_value format_arg(const char* v) { return format_value(v); }

class str {
public:
    // The handle. Public because the allocator walks rings (counts, dumps).
    str_block* block;   // block whose data area holds the bytes; null when empty
    str* next;          // next handle sharing block (this handle when alone)
    str* prev;          // previous handle sharing block
    int32_t start;      // offset of the first byte in the block's data area
    int32_t end;        // offset one past the last byte

    // Constants, built before any other static object and alive until exit.
    static const str null;
    static const str lws;       // " \t\r\n"
    static const str crlf;
    static const str space;
    static const str newline;
    static const str t;         // "true"
    static const str f;         // "false"
    static const str x_00;
    static const str x_01;
    static const str x_ff;
    static const str c_file;
    static const str c_dir;

    // Construction, copying and lifetime.
    str();
    str(const char* text);
    str(const str& other);
    str(str&& other) noexcept;
    str(const void* data, int length);      // null data: length bytes for the caller to fill
    str(char c, int count);
    str(unsigned char byte, int count);
    str(u8 b0, u8 b1);
    str(u8 b0, u8 b1, u8 b2);
    str(u8 b0, u8 b1, u8 b2, u8 b3);
    str(int value, int min_digits);         // signed decimal, zero-padded to min_digits (sign counted)
    str(unsigned value, int min_digits);
    ~str()
    {
        if (block)
            cleanup();
    }
    str& operator=(const str& other);
    str& operator=(str&& other) noexcept;

    void attach(const str& source);         // join source's ring; this handle must be empty
    void attach_nolock(const str& source);  // same, source's ring lock held
    void cleanup();                         // give back or leave the block; becomes empty
    void leave_ring();                      // cleanup of a handle that was not alone; takes the ring lock
    void clear() { cleanup(); }
    void reset();                           // raw init inside constructors: no block, own ring
    void link_after(str& other);            // ring lock held: insert this handle after other
    void unlink();                          // ring lock held: leave the ring (the rest stays as it is)

    // Reading.
    int length() const { return end - start; }
    bool empty() const { return end == start; }
    int at(int index) const;                // 0..255; 0 outside the slice
    const char* data() const;               // not zero-terminated; marks the block exposed
    const u8* bytes() const { return (const u8*)data(); }
    char* buffer();                         // detaches, marks exposed
    const char* c_str();                    // appends a hidden zero (may detach or move)
    int capacity() const;

    // Comparison.
    bool operator==(const str& other) const { return equals(other); }
    bool operator!=(const str& other) const { return !equals(other); }
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool equals(const str& other) const;
    bool equals(const char* text) const;
    bool equals(const void* data, int length) const;
    bool equals_nocase(const char* text) const;
    bool equals_nocase(const str& other) const;
    bool equals_nocase(const void* data, int length) const;
    bool operator<(const str& other) const;
    bool operator>(const str& other) const { return other < *this; }

    // Numbers.
    int to_int() const;
    unsigned to_uint() const;
    bool is_number() const;

    // Search and slices (results share this handle's block).
    int find(const str& needle) const;
    bool contains(char c) const;
    str substr(int from) const;
    str substr(int from, int len) const;
    str left(int n) const;
    str right(int n) const;
    str trim_left(char c) const;
    str trim_right(char c) const;
    str trim(char c) const;
    str trim_left(const str& set) const;
    str trim_right(const str& set) const;
    str trim(const str& set) const;

    // Copies with changed bytes: shared until a byte actually changes.
    str to_upper() const;
    str to_lower() const;
    str to_unix_path() const;

    // Writing; each detaches first.
    void writable(int n);                   // alone on a block with n more bytes; end += n
    str& append(const str& other);
    str& append(const char* text);
    str& append(const void* data, int length);
    str& append(char c);
    str& operator+=(char c) { return append(c); }
    str& operator+=(const str& other) { return append(other); }
    void set_char(int index, char c);       // extends with zero bytes up to index
    void xor_pad(int byte, int len);        // extend with zeros to len, XOR the first len bytes

    // Formatting (runtime/str_format.cpp).
    template <typename... args_t>
    static str format(const char* pattern, const args_t&... args)
    {
        const format_value values[] = {format_value(args)..., format_value(0)};
        return format_list(pattern, values, (int)sizeof...(args));
    }
    static str format_list(const char* pattern, const format_value* values, int count);
    static str hex(unsigned value, int digits);

    // Lines, fields and header blocks (runtime/str_lines.cpp). Offsets are
    // block offsets between start and end, not indexes.
    str field(int index, char sep) const;
    str field(int index, const str& set) const;
    str fields_from(int index, char sep) const;
    str fields_from(int index, const str& set) const;
    int line_end_offset(int lines, bool folding) const;
    int line_text_end(int line, bool folding) const;
    str line(int index) const;
    str get_line();
    str header_line(const str& name, const str& short_name, char sep, const str& trim_set) const;
    str header_line(const str& name, char sep, const str& trim_set) const;
    str header_value(const str& name, const str& short_name, char sep, const str& trim_set) const;
    str header_value(const str& name, char sep, const str& trim_set) const;
    str set_header(const str& name, const str& short_name, const str& value, char sep, const str& prefix) const;
    str set_header(const str& name, const str& value, char sep, const str& prefix) const;

    // Quoted strings and parameter lists (runtime/quoting.cpp).
    // The item of that 0-based index of a list separated by sep outside quotes,
    // trimmed with str::lws, quotes kept; str::null when there is none.
    str get_list_item(int index, char sep) const;
    // The value of the parameter name (compared without case) in a sep-separated
    // list of name=value parameters, unquoted when quoted; str::null when absent.
    // Every unquoted "=" starts the value, so in a=b=c the name is a=b.
    str get_param(const str& name, char sep) const;
    // In double quotes, with a backslash before '"', '\\', bytes below 0x20 and 0x7F.
    str quote() const;
    // In double quotes, with a backslash before '"' and '\\' only.
    str quote_simple() const;
    // The first byte dropped (the opening quote, whatever it is), then the text up
    // to the first quote not escaped by a backslash; only the backslash of \" is
    // removed, so this undoes quote() for escaped quotes only.
    str unquote() const;

    // Allocator statistics (runtime/str_block.cpp).
    static unsigned allocated_size;
    static str_size_class block_size[20];
    static unsigned get_allocated_size() { return allocated_size; }

    // A slice of this handle's block between two block offsets.
    str slice_at(int from_offset, int to_offset) const;
    // First byte of the block's data area (null without a block); no exposure mark.
    const char* block_bytes() const;

private:
    void init_block(const void* data, int length);
    void take_place_nolock(str& other);
    void take_place(str& other);
    void init_decimal(unsigned magnitude, bool negative, int min_digits);
};

bool char_in_set(char c, const str& set);
str front_or_null(const std::list<str>& list);

str operator+(const str& a, const str& b);
str operator&(const str& a, const str& b);
str operator|(const str& a, const str& b);
str operator^(const str& a, const str& b);
str operator!(const str& a);
