// runtime/str.cpp -- handles, rings, slices, comparison, numbers and writing.
#include "runtime/str.h"

#include <cstring>

#include "runtime/str_block.h"

// Handles without a block point here: zero bytes that nothing may write.
alignas(16) static const char empty_area[16] = {0};

// The constants are built before every other static object of the process
// (they are used by other units' static initialisers) and destroyed last.
#define STR_CONSTANT __attribute__((init_priority(101)))

STR_CONSTANT const str str::null;
STR_CONSTANT const str str::lws(" \t\r\n");
STR_CONSTANT const str str::crlf("\r\n");
STR_CONSTANT const str str::space(" ");
STR_CONSTANT const str str::newline("\n");
STR_CONSTANT const str str::t("true");
STR_CONSTANT const str str::f("false");
STR_CONSTANT const str str::x_00((u8)0, 1);
STR_CONSTANT const str str::x_01((u8)1, 1);
STR_CONSTANT const str str::x_ff((u8)0xFF, 1);
STR_CONSTANT const str str::c_file("file");
STR_CONSTANT const str str::c_dir("dir");

// ---------------------------------------------------------------- lifetime

void str::reset()
{
    block = nullptr;
    next = prev = this;
    start = end = 0;
}

// A new block of length bytes owned by this empty handle; data may be null.
void str::init_block(const void* data, int length)
{
    if (length < 1)
        return;
    block = str_block_take((uint32_t)length, this);
    if (data)
        memcpy(block->data(), data, (size_t)length);
    end = length;
}

str::str() { reset(); }

str::str(const char* text)
{
    reset();
    if (text)
        init_block(text, (int)strlen(text));
}

str::str(const str& other)
{
    reset();
    attach(other);
}

str::str(str&& other) noexcept
{
    reset();
    take_place(other);
}

str::str(const void* data, int length)
{
    reset();
    init_block(data, length);
}

str::str(char c, int count)
{
    reset();
    init_block(nullptr, count);
    if (block)
        memset(block->data(), c, (size_t)count);
}

str::str(unsigned char byte, int count)
{
    reset();
    init_block(nullptr, count);
    if (block)
        memset(block->data(), byte, (size_t)count);
}

str::str(u8 b0, u8 b1)
{
    const u8 b[2] = {b0, b1};
    reset();
    init_block(b, 2);
}

str::str(u8 b0, u8 b1, u8 b2)
{
    const u8 b[3] = {b0, b1, b2};
    reset();
    init_block(b, 3);
}

str::str(u8 b0, u8 b1, u8 b2, u8 b3)
{
    const u8 b[4] = {b0, b1, b2, b3};
    reset();
    init_block(b, 4);
}

// Decimal text: 4 digit positions for small values and widths, else 10; a digit
// is written once one was, at the last position, or at position min_digits.
void str::init_decimal(unsigned magnitude, bool negative, int min_digits)
{
    char text[12];
    int n = 0;
    if (negative) {
        text[n++] = '-';
        min_digits--;
    }
    int positions = (magnitude <= 9999 && min_digits < 5) ? 4 : 10;
    unsigned divisor = positions == 4 ? 1000u : 1000000000u;
    bool emitted = false;
    for (int position = positions; position >= 1; position--, divisor /= 10) {
        if (magnitude >= divisor || emitted || divisor == 1 || position == min_digits) {
            text[n++] = (char)('0' + magnitude / divisor);
            magnitude %= divisor;
            emitted = true;
        }
    }
    init_block(text, n);
}

str::str(int value, int min_digits)
{
    reset();
    bool negative = value < 0;
    init_decimal(negative ? 0u - (unsigned)value : (unsigned)value, negative, min_digits);
}

str::str(unsigned value, int min_digits)
{
    reset();
    init_decimal(value, false, min_digits);
}

// The next pointers are stored atomically: a handle reads its own next without
// the lock to see whether it is alone (writing, giving its block back). The
// release store pairs with that acquire load, so whatever the other handles of
// the ring did with the block happens before the lone handle writes or frees it.
static void set_next(str* handle, str* next)
{
    __atomic_store_n(&handle->next, next, __ATOMIC_RELEASE);
}

// True when the handle shares its block with nobody. Once true it stays true
// until this handle's own user copies it, so it holds without the lock.
static bool alone(const str* handle)
{
    return __atomic_load_n(&handle->next, __ATOMIC_ACQUIRE) == handle;
}

void str::link_after(str& other)
{
    set_next(this, other.next);
    prev = &other;
    other.next->prev = this;
    set_next(&other, this);
}

// The block's owner becomes the handle that followed this one, which keeps it a
// live member of the ring. The rest of the ring stays where it is: another
// thread may be reading any of its handles right now (runtime/str_block.h).
void str::unlink()
{
    block->owner = next;
    // The release store that may leave the one other handle alone comes last:
    // once its user sees it alone it may free or reuse that handle at once,
    // so nothing of this unlink may write into it afterwards.
    next->prev = prev;
    set_next(prev, next);
    set_next(this, this);
    prev = this;
}

void str::attach_nolock(const str& source)
{
    if (source.block) {
        block = source.block;
        link_after(const_cast<str&>(source));
    }
    start = source.start;
    end = source.end;
}

void str::attach(const str& source)
{
    if (!source.block) {
        start = source.start;
        end = source.end;
        return;
    }
    str_ring_lock(source.block);
    attach_nolock(source);
    str_ring_unlock(source.block);
}

// Under the ring's lock this handle leaves the ring, or finds it was the last
// one (the others left since it looked): then no other handle can reach the
// block any more, and it goes back after the lock, since a ring lock holder
// never takes the allocator lock.
void str::leave_ring()
{
    str_block* b = block;
    str_ring_lock(b);
    bool last = next == this;
    if (!last)
        unlink();
    str_ring_unlock(b);
    if (last)
        str_block_give(b);
    block = nullptr;
    start = end = 0;
}

void str::cleanup()
{
    if (!block) {
        start = end = 0;
        return;
    }
    if (alone(this)) {
        str_block_give(block);
        block = nullptr;
        start = end = 0;
        return;
    }
    leave_ring();
}

// Only a change of block changes a ring: the same block (itself, a handle of
// its own ring, or no block on both sides) takes just the slice, and an empty
// source leaves an empty handle, both without a lock. Otherwise this handle
// leaves its ring under that ring's lock, then joins the other's under the
// other's: one ring lock at a time.
str& str::operator=(const str& other)
{
    if (other.block == block) {
        start = other.start;
        end = other.end;
        return *this;
    }
    cleanup();
    attach(other);
    return *this;
}

// This empty handle takes the other's block, slice and place in its ring; the
// other becomes empty. Lock held, or the other alone on its block (then no
// other handle can reach the block, and the owner is the other).
void str::take_place_nolock(str& other)
{
    block = other.block;
    start = other.start;
    end = other.end;
    if (!block)
        return;
    if (other.next == &other) {
        next = prev = this;
    } else {
        set_next(this, other.next);
        prev = other.prev;
        next->prev = this;
        set_next(prev, this);
    }
    if (next == this || block->owner == &other)
        block->owner = this;
    other.block = nullptr;
    set_next(&other, &other);
    other.prev = &other;
    other.start = other.end = 0;
}

void str::take_place(str& other)
{
    str_block* b = other.block;
    if (!b || alone(&other)) {
        take_place_nolock(other);
        return;
    }
    str_ring_lock(b);
    take_place_nolock(other);
    str_ring_unlock(b);
}

// The other's block on both sides (or none): the slice alone, no ring change.
// Otherwise this handle's own block goes first, then it takes the other's
// place, each ring under its own lock and only when it is shared.
str& str::operator=(str&& other) noexcept
{
    if (other.block == block) {
        start = other.start;
        end = other.end;
        return *this;
    }
    cleanup();
    take_place(other);
    return *this;
}

// ---------------------------------------------------------------- reading

int str::at(int index) const
{
    if (index < 0 || index >= length())
        return 0;
    return (u8)block->data()[start + index];
}

const char* str::data() const
{
    if (!block)
        return empty_area;
    str_block_expose(block);
    return block->data() + start;
}

const char* str::block_bytes() const
{
    return block ? block->data() : nullptr;
}

char* str::buffer()
{
    writable(0);
    if (!block)
        return const_cast<char*>(empty_area);
    str_block_expose(block);
    return block->data() + start;
}

const char* str::c_str()
{
    if (empty())
        return "";
    writable(1);
    block->data()[end - 1] = 0;
    end--;
    str_block_expose(block);
    return block->data() + start;
}

// A block's capacity stays as it is while a handle holds the block.
int str::capacity() const
{
    return block ? (int)block->capacity : 0;
}

// ---------------------------------------------------------------- comparison

static const char* bytes_of(const str& s)
{
    return s.block ? s.block->data() + s.start : empty_area;
}

bool str::equals(const void* data, int len) const
{
    return len == length() && (len == 0 || memcmp(bytes_of(*this), data, (size_t)len) == 0);
}

bool str::equals(const str& other) const
{
    return equals(bytes_of(other), other.length());
}

bool str::equals(const char* text) const
{
    return equals(text, (int)strlen(text));
}

bool str::operator==(const char* text) const
{
    if (!text)
        return empty();
    const char* p = bytes_of(*this);
    int n = length();
    for (int i = 0; i < n; i++) {
        if (text[i] == 0 || text[i] != p[i])
            return false;
    }
    return text[n] == 0;
}

static char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
}

bool str::equals_nocase(const void* data, int len) const
{
    if (len != length())
        return false;
    const char* a = bytes_of(*this);
    const char* b = (const char*)data;
    for (int i = 0; i < len; i++) {
        if (a[i] == 0 && b[i] == 0)
            return true;
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

bool str::equals_nocase(const char* text) const
{
    return equals_nocase(text, text ? (int)strlen(text) : 0);
}

bool str::equals_nocase(const str& other) const
{
    return equals_nocase(bytes_of(other), other.length());
}

bool str::operator<(const str& other) const
{
    int n = length() < other.length() ? length() : other.length();
    int c = n ? memcmp(bytes_of(*this), bytes_of(other), (size_t)n) : 0;
    if (c != 0)
        return c < 0;
    return length() < other.length();
}

// ---------------------------------------------------------------- numbers

static int skip_blanks(const char* p, int i, int n)
{
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        i++;
    return i;
}

// Leading decimal digits from i, in 32 bits with wrap-around.
static unsigned read_digits(const char* p, int i, int n)
{
    unsigned v = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        v = v * 10u + (unsigned)(p[i++] - '0');
    return v;
}

int str::to_int() const
{
    const char* p = bytes_of(*this);
    int n = length();
    int i = skip_blanks(p, 0, n);
    if (i < n && p[i] == '+')
        i++;
    bool negative = i < n && p[i] == '-';
    if (negative)
        i++;
    unsigned v = read_digits(p, i, n);
    return (int)(negative ? 0u - v : v);
}

unsigned str::to_uint() const
{
    const char* p = bytes_of(*this);
    int n = length();
    int i = skip_blanks(p, 0, n);
    if (i < n && p[i] == '+')
        i++;
    return read_digits(p, i, n);
}

bool str::is_number() const
{
    const char* p = bytes_of(*this);
    int n = length();
    int i = skip_blanks(p, 0, n);
    int first = i;
    bool digit = false;
    for (; i < n; i++) {
        char c = p[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == ' ' || c == '\t')
            break;
        else if (!(c == '-' && i == first))
            return false;
    }
    return digit && skip_blanks(p, i, n) == n;
}

// ---------------------------------------------------------------- search and slices

int str::find(const str& needle) const
{
    if (empty())
        return -1;
    if (needle.empty())
        return 0;
    const char* hay = bytes_of(*this);
    const void* hit = memmem(hay, (size_t)length(), bytes_of(needle), (size_t)needle.length());
    return hit ? (int)((const char*)hit - hay) : -1;
}

bool str::contains(char c) const
{
    return length() > 0 && memchr(bytes_of(*this), c, (size_t)length()) != nullptr;
}

bool char_in_set(char c, const str& set)
{
    return set.contains(c);
}

str str::slice_at(int from_offset, int to_offset) const
{
    str s;
    if (to_offset <= from_offset || !block)
        return s;
    s.attach(*this);
    s.start = from_offset;
    s.end = to_offset;
    return s;
}

str str::substr(int from) const
{
    if (from < 0)
        from = 0;
    if (from >= length())
        return str();
    return slice_at(start + from, end);
}

str str::substr(int from, int len) const
{
    if (from < 0) {
        len += from;
        from = 0;
    }
    if (from > length())
        from = length();
    int remain = length() - from;
    if (len > remain)
        len = remain;
    if (len < 0)
        len = remain;
    return slice_at(start + from, start + from + len);
}

str str::left(int n) const
{
    return substr(0, n);
}

str str::right(int n) const
{
    if (n >= length())
        return *this;
    return substr(length() - n);
}

str str::trim_left(char c) const
{
    const char* p = block_bytes();
    int s = start;
    while (s < end && p[s] == c)
        s++;
    return slice_at(s, end);
}

str str::trim_right(char c) const
{
    const char* p = block_bytes();
    int e = end;
    while (e > start && p[e - 1] == c)
        e--;
    return slice_at(start, e);
}

str str::trim(char c) const
{
    const char* p = block_bytes();
    int s = start, e = end;
    while (s < e && p[s] == c)
        s++;
    while (e > s && p[e - 1] == c)
        e--;
    return slice_at(s, e);
}

str str::trim_left(const str& set) const
{
    const char* p = block_bytes();
    int s = start;
    while (s < end && char_in_set(p[s], set))
        s++;
    return slice_at(s, end);
}

str str::trim_right(const str& set) const
{
    const char* p = block_bytes();
    int e = end;
    while (e > start && char_in_set(p[e - 1], set))
        e--;
    return slice_at(start, e);
}

str str::trim(const str& set) const
{
    const char* p = block_bytes();
    int s = start, e = end;
    while (s < e && char_in_set(p[s], set))
        s++;
    while (e > s && char_in_set(p[e - 1], set))
        e--;
    return slice_at(s, e);
}

str front_or_null(const std::list<str>& list)
{
    return list.empty() ? str::null : list.front();
}

// ---------------------------------------------------------------- changed copies

// A shared copy that detaches only at the first byte that map changes.
template <typename map_t>
static str map_bytes(const str& source, map_t map)
{
    str result(source);
    const char* p = bytes_of(source);
    int n = source.length();
    int i = 0;
    while (i < n && map(p[i]) == p[i])
        i++;
    if (i == n)
        return result;
    result.writable(0);
    char* out = result.block->data() + result.start;
    for (; i < n; i++)
        out[i] = map(out[i]);
    return result;
}

str str::to_upper() const
{
    return map_bytes(*this, [](char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; });
}

str str::to_lower() const
{
    return map_bytes(*this, ascii_lower);
}

str str::to_unix_path() const
{
    return map_bytes(*this, [](char c) { return c == '\\' ? '/' : c; });
}

// ---------------------------------------------------------------- writing

void str::writable(int n)
{
    if (n < 0)
        n = 0;
    // A handle alone on its block shares it with nobody, so no other thread can
    // touch the block or this ring: growing in place, or into a new block that
    // replaces the old one, needs no lock. Blocks come from this thread's cache
    // when it has one; only leaving a ring takes that ring's lock.
    if (!block) {
        if (n > 0) {
            block = str_block_take((uint32_t)n, this);
            start = 0;
            end = n;
        }
        return;
    }
    bool was_alone = alone(this);
    if (was_alone && (uint32_t)(end + n) <= block->capacity) {
        end += n;
        return;
    }
    // The bytes of a shared block never change, so they are copied unlocked.
    int len = length();
    str_block* fresh = str_block_take((uint32_t)(len + n), this);
    memcpy(fresh->data(), block->data() + start, (size_t)len);
    if (was_alone)
        str_block_give(block);
    else
        leave_ring();
    block = fresh;
    start = 0;
    end = len + n;
}

str& str::append(const void* data, int len)
{
    if (len < 1)
        return *this;
    // Bytes from this handle's own block may move when it grows: copy them first.
    const char* p = (const char*)data;
    if (block && p >= block->data() && p < block->data() + block->capacity) {
        str copy(data, len);
        return append(copy.block_bytes(), len);
    }
    writable(len);
    memcpy(block->data() + end - len, data, (size_t)len);
    return *this;
}

str& str::append(const str& other)
{
    if (other.empty())
        return *this;
    if (other.block == block) {
        str copy(other.block_bytes() + other.start, other.length());
        return append(copy.block_bytes(), copy.length());
    }
    return append(bytes_of(other), other.length());
}

str& str::append(const char* text)
{
    return text ? append(text, (int)strlen(text)) : *this;
}

str& str::append(char c)
{
    writable(1);
    block->data()[end - 1] = c;
    return *this;
}

void str::set_char(int index, char c)
{
    if (index < 0)
        return;
    int grow = index - length() + 1;
    if (grow > 0) {
        writable(grow);
        memset(block->data() + end - grow, 0, (size_t)grow);
    } else {
        writable(0);
    }
    block->data()[start + index] = c;
}

void str::xor_pad(int byte, int len)
{
    if (len < 1)
        return;
    int grow = len - length();
    if (grow > 0) {
        writable(grow);
        memset(block->data() + end - grow, 0, (size_t)grow);
    } else {
        writable(0);
    }
    char* p = block->data() + start;
    for (int i = 0; i < len; i++)
        p[i] = (char)(p[i] ^ byte);
}

str operator+(const str& a, const str& b)
{
    int n = a.length() + b.length();
    str result(nullptr, n);
    if (n > 0) {
        char* out = result.block->data();
        memcpy(out, bytes_of(a), (size_t)a.length());
        memcpy(out + a.length(), bytes_of(b), (size_t)b.length());
    }
    return result;
}

// The result is as long as the longer operand; only the common prefix is combined,
// the rest stays zero for all three operators.
template <typename op_t>
static str combine_bytes(const str& a, const str& b, op_t op)
{
    int longer = a.length() > b.length() ? a.length() : b.length();
    int shorter = a.length() < b.length() ? a.length() : b.length();
    str result((char)0, longer);
    if (longer == 0)
        return result;
    char* out = result.block->data();
    const char* pa = bytes_of(a);
    const char* pb = bytes_of(b);
    for (int i = 0; i < shorter; i++)
        out[i] = (char)op((u8)pa[i], (u8)pb[i]);
    return result;
}

str operator&(const str& a, const str& b)
{
    return combine_bytes(a, b, [](u8 x, u8 y) { return x & y; });
}

str operator|(const str& a, const str& b)
{
    return combine_bytes(a, b, [](u8 x, u8 y) { return x | y; });
}

str operator^(const str& a, const str& b)
{
    return combine_bytes(a, b, [](u8 x, u8 y) { return x ^ y; });
}

str operator!(const str& a)
{
    int n = a.length();
    str result(nullptr, n);
    if (n == 0)
        return result;
    char* out = result.block->data();
    const char* p = bytes_of(a);
    for (int i = 0; i < n; i++)
        out[i] = p[i] == 0 ? 1 : 0;
    return result;
}
