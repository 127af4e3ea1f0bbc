// net/access_list.cpp -- prefix maps, failure counting and automatic black-listing.
#include "net/access_list.h"

#include <cstring>
#include <map>

#include "settings/settings.h"
#include "net/black_list_hooks.h"
#include "net/ip_adr.h"
#include "runtime/mutex.h"

namespace {

mutex bw_mutex;

// Searched longest first; 31 is deliberately not among the IPv4 lengths.
const int v4_lengths[] = {32, 30, 29, 28, 27, 26, 25, 24, 16, 8, 0};
const int v6_lengths[] = {128, 64, 0};
const int v4_count = 11;
const int v6_count = 3;

// Lookups compare the stored keys with a prefix of a bit text on the stack, so
// the hot path builds no str at all.
struct bit_view {
    const char* p;
    int n;
};

int compare_bits(const char* a, int an, const char* b, int bn)
{
    int c = memcmp(a, b, (size_t)(an < bn ? an : bn));
    return c != 0 ? c : an - bn;
}

// The bytes of a key or address without marking its block exposed, as data()
// would for every key the search visits; the empty /0 key has no block.
const char* key_bytes(const str& k)
{
    return k.block ? k.block_bytes() + k.start : "";
}

struct prefix_less {
    using is_transparent = void;
    bool operator()(const str& a, const str& b) const { return a < b; }
    bool operator()(const str& a, const bit_view& b) const { return compare_bits(key_bytes(a), a.length(), b.p, b.n) < 0; }
    bool operator()(const bit_view& a, const str& b) const { return compare_bits(a.p, a.n, key_bytes(b), b.length()) < 0; }
};

typedef std::map<str, u8, prefix_less> prefix_map;     // bit-text prefix -> 1 white, 0 black
prefix_map access_list_v4[v4_count];
prefix_map access_list_v6[v6_count];

struct failure_record {
    rtimestamp first;   // the first counted failure
    int count;
};
std::map<str, failure_record> authentication_failures;
std::multimap<rtimestamp, str> authentication_list;    // one entry per failure, oldest first
std::map<str, std::vector<str>> exempt_addresses;       // owner -> addresses never listed automatically

// bw_mutex held.
bool exempt_locked(const str& adr)
{
    for (const auto& owner : exempt_addresses)
        for (const str& a : owner.second)
            if (a == adr)
                return true;
    return false;
}

// The prefix maps and lengths of an address's family; false for other lengths.
bool family_of(int adr_length, prefix_map*& out_maps, const int*& out_lengths, int& out_count)
{
    if (adr_length == 4) {
        out_maps = access_list_v4;
        out_lengths = v4_lengths;
        out_count = v4_count;
        return true;
    }
    if (adr_length == 16) {
        out_maps = access_list_v6;
        out_lengths = v6_lengths;
        out_count = v6_count;
        return true;
    }
    return false;
}

int length_index(const int* lengths, int count, int prefix_length)
{
    for (int i = 0; i < count; i++)
        if (lengths[i] == prefix_length)
            return i;
    return -1;
}

// 8 characters '0'/'1' per byte into out (room for 8 * adr.length()).
void write_bits(const str& adr, char* out)
{
    const u8* b = (const u8*)key_bytes(adr);
    for (int i = 0; i < adr.length(); i++)
        for (int k = 0; k < 8; k++)
            out[8 * i + k] = (b[i] & (0x80 >> k)) ? '1' : '0';
}

// bw_mutex held. The value of the first entry found, longest prefix first, or
// -1 when none; white_only passes over black entries, so a white entry at a
// shorter prefix is found below a black one.
int lookup_locked(const str& adr, bool white_only)
{
    prefix_map* maps;
    const int* lengths;
    int count;
    if (!family_of(adr.length(), maps, lengths, count))
        return -1;
    char bits[128];
    write_bits(adr, bits);
    for (int i = 0; i < count; i++) {
        auto hit = maps[i].find(bit_view{bits, lengths[i]});
        if (hit != maps[i].end() && (hit->second == 1 || !white_only))
            return hit->second;
    }
    return -1;
}

// bw_mutex held. Forgets failures older than the period, oldest first.
void expire_failures_locked(const rtimestamp& now, int period_ms)
{
    while (!authentication_list.empty()) {
        auto oldest = authentication_list.begin();
        if (now.ms_since(oldest->first) < period_ms)
            return;
        auto record = authentication_failures.find(oldest->second);
        if (record != authentication_failures.end()) {
            if (now.ms_since(record->second.first) < period_ms)
                return;
            authentication_failures.erase(record);
        }
        authentication_list.erase(oldest);
    }
}

enum report_kind { report_none, report_listed, report_released };

// Read on every call; a value without digits reads as 0. The period is in
// milliseconds, as the setting's default of 1000 is.
const int blacklist_attempts_id = setting_blacklist_attempts;
const int blacklist_period_id = setting_blacklist_period;

} // namespace

str address_to_bit_string(const str& adr)
{
    str out(nullptr, 8 * adr.length());
    if (adr.length() > 0)
        write_bits(adr, out.buffer());
    return out;
}

// The map and key of one entry; false for an address of another length than 4
// or 16 bytes, or a prefix length its family does not have.
static bool entry_slot(const str& adr, int prefix_length, prefix_map*& out_map, str& out_key)
{
    prefix_map* maps;
    const int* lengths;
    int count;
    if (!family_of(adr.length(), maps, lengths, count))
        return false;
    int i = length_index(lengths, count, prefix_length);
    if (i < 0)
        return false;
    out_map = &maps[i];
    out_key = address_to_bit_string(adr).left(prefix_length);
    return true;
}

void access_list_set(const str& adr, int prefix_length, int allow)
{
    prefix_map* map;
    str key;
    if (!entry_slot(adr, prefix_length, map, key))
        return;
    bw_mutex.lock();
    (*map)[key] = allow ? 1 : 0;
    bw_mutex.unlock();
}

void access_list_remove(const str& adr, int prefix_length)
{
    prefix_map* map;
    str key;
    if (!entry_slot(adr, prefix_length, map, key))
        return;
    bw_mutex.lock();
    map->erase(key);
    bw_mutex.unlock();
}

int access_list_allows(const str& adr)
{
    if (adr.length() != 4 && adr.length() != 16)
        return 0;
    bw_mutex.lock();
    int found = lookup_locked(adr, false);
    bw_mutex.unlock();
    return found < 0 ? 1 : found;
}

bool access_list_white_covers(const str& adr)
{
    bw_mutex.lock();
    int found = lookup_locked(adr, true);
    bw_mutex.unlock();
    return found == 1;
}

void register_access_attempt(const rtimestamp& now, const str& adr, bool success, const str& reason)
{
    int attempts = get_setting_int(blacklist_attempts_id);
    int period_ms = get_setting_int(blacklist_period_id);
    report_kind report = report_none;
    bw_mutex.lock();
    // A failure of an address already refused is not counted: failures that
    // were under way when it was listed would list it, log and mail it again.
    if (lookup_locked(adr, true) == 1 || (!success && (exempt_locked(adr) || lookup_locked(adr, false) == 0))) {
        bw_mutex.unlock();
        return;
    }
    auto record = authentication_failures.find(adr);
    if (success) {
        if (record != authentication_failures.end()) {
            authentication_failures.erase(record);
            report = report_released;
        }
    } else {
        // The limit is tested only when an existing record is counted up, so a
        // limit of 0 or 1 black-lists on the second failure.
        if (record != authentication_failures.end()) {
            if (++record->second.count >= attempts)
                report = report_listed;
        } else {
            authentication_failures[adr] = failure_record{now, 1};
        }
        authentication_list.insert(std::make_pair(now, adr));
    }
    expire_failures_locked(now, period_ms);
    bw_mutex.unlock();
    if (report == report_none)
        return;
    if (report == report_listed)
        access_list_set(adr, 8 * adr.length(), 0);
    event_black_list_adr(ip_to_string(adr, true), report == report_listed, reason);
}

void access_list_set_exempt(const str& owner, const std::vector<str>& addresses)
{
    bw_mutex.lock();
    if (addresses.empty())
        exempt_addresses.erase(owner);
    else
        exempt_addresses[owner] = addresses;
    bw_mutex.unlock();
}

void access_list_clear_exempt()
{
    bw_mutex.lock();
    exempt_addresses.clear();
    bw_mutex.unlock();
}

bool access_list_is_exempt(const str& adr)
{
    bw_mutex.lock();
    bool exempt = exempt_locked(adr);
    bw_mutex.unlock();
    return exempt;
}

void access_list_reset()
{
    bw_mutex.lock();
    for (auto& m : access_list_v4)
        m.clear();
    for (auto& m : access_list_v6)
        m.clear();
    authentication_failures.clear();
    authentication_list.clear();
    bw_mutex.unlock();
}

int authentication_failure_count()
{
    bw_mutex.lock();
    int n = (int)authentication_failures.size();
    bw_mutex.unlock();
    return n;
}

int authentication_list_count()
{
    bw_mutex.lock();
    int n = (int)authentication_list.size();
    bw_mutex.unlock();
    return n;
}
