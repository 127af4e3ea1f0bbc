// registrar/request_accounts.cpp -- the From and To accounts of a
// registration request, with the kept answers (see the header).
#include "registrar/request_accounts.h"

#include <cstring>
#include <unordered_map>

#include "accounts/account_lookup.h"
#include "db/schema.h"
#include "registrar/text_pack.h"
#include "runtime/lock_check.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"

uint64_t request_accounts_reused = 0;

namespace {

const str column_code_park = "code_park";

// The To account as a phone names it, a park orbit behind the domain's park
// code included: false when no account or no domain is found.
bool find_to_account(const str& to, int& out_account, int& out_domain)
{
    out_account = 0;
    out_domain = 0;
    if (find_account_by_uri_text(to, out_account, out_domain))
        return true;
    if (out_domain == 0)
        return false;
    str code = domains.get(out_domain, column_code_park);
    str user = name_addr(to).uri().user();
    if (code.empty() || user.length() <= code.length() || user.left(code.length()) != code)
        return false;
    out_account = find_account(out_domain, user.substr(code.length()), false);
    return out_account != 0;
}

// The sum of the change counts of the tables a look-up reads: each count
// only grows, so an equal sum means none of them changed.
uint64_t tables_stamp()
{
    return users.change_count + user_alias.change_count + domain_alias.change_count + domains.change_count;
}

// The kept answers: a ring of the answers last looked up, each found by the
// hash of its texts. A request's policy and its RegisterRequest are a round
// trip to the phone apart, and under load the policies of hundreds of other
// phones come between them: an answer stays kept until
// request_accounts_kept_count newer ones were looked up, whatever their texts
// hash to.
struct kept_answer {
    bool used = false;
    uint64_t stamp = 0;
    uint64_t hash = 0;
    str from_text;   // the texts' address parts
    str to_text;
    request_accounts answer;
};

kept_answer kept[request_accounts_kept_count];
unsigned kept_next = 0;   // the oldest, the slot the next new answer takes
std::unordered_map<uint64_t, unsigned> kept_by_hash;

// The part of a name-addr that names its URI: up to the closing ">" when
// there is one after a "<", so that the header's parameters (the tag the
// core gives the To of each answer) do not count; else the whole text.
str address_part(const str& text)
{
    const char* p = text.data();
    int close = text.length() - 1;
    while (close >= 0 && p[close] != '>')
        close--;
    if (close <= 0 || memchr(p, '<', (size_t)close) == nullptr)
        return text;
    return text.left(close + 1);
}

uint64_t hash_of(const str& from_text, const str& to_text)
{
    uint64_t h = 14695981039346656037ull;
    for (const str* text : {&from_text, &to_text}) {
        const char* p = text->data();
        for (int i = 0; i < text->length(); i++)
            h = (h ^ (unsigned char)p[i]) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;
    }
    return h;
}

// The slot kept for the texts, null when none is.
kept_answer* kept_for(uint64_t hash, const str& from_text, const str& to_text)
{
    auto found = kept_by_hash.find(hash);
    if (found == kept_by_hash.end())
        return nullptr;
    kept_answer& k = kept[found->second];
    return k.from_text == from_text && k.to_text == to_text ? &k : nullptr;
}

// The slot for a new answer: the oldest, whose texts are then no longer
// found (unless a newer answer took their hash already).
kept_answer& new_slot(uint64_t hash)
{
    unsigned slot = kept_next;
    kept_next = (kept_next + 1) % request_accounts_kept_count;
    kept_answer& k = kept[slot];
    if (k.used) {
        auto old = kept_by_hash.find(k.hash);
        if (old != kept_by_hash.end() && old->second == slot)
            kept_by_hash.erase(old);
    }
    kept_by_hash[hash] = slot;
    k.hash = hash;
    return k;
}

}  // namespace

request_accounts look_up_request_accounts(const str& from_text, const str& to_text)
{
    expect_ctrl_run_mutex();
    request_accounts a;
    name_addr from(from_text);
    name_addr to(to_text);
    const sip_uri& from_uri = from.uri();
    a.from_user = from_uri.user();
    a.from_host = from_uri.host();
    a.from_found = find_account_by_uri(from_uri, a.from_account, a.from_domain);
    if (a.from_found && to.uri().user() == a.from_user && to.uri().host() == a.from_host) {
        a.to_found = true;
        a.to_account = a.from_account;
        a.to_domain = a.from_domain;
    } else {
        a.to_found = find_to_account(to_text, a.to_account, a.to_domain);
    }
    return a;
}

request_accounts find_request_accounts(const str& from_text, const str& to_text)
{
    expect_ctrl_run_mutex();
    str from_key = address_part(from_text), to_key = address_part(to_text);
    uint64_t hash = hash_of(from_key, to_key);
    uint64_t stamp = tables_stamp();
    kept_answer* same = kept_for(hash, from_key, to_key);
    if (same != nullptr && same->stamp == stamp) {
        request_accounts_reused++;
        return same->answer;
    }
    request_accounts a = look_up_request_accounts(from_text, to_text);
    // A stale answer of the same texts is left to age out: the new one is the
    // newest, so it outlives the next look-ups of other texts.
    kept_answer& k = new_slot(hash);
    // The texts are slices of a bus text: the kept copies take one small
    // block instead of holding the whole text.
    k.used = true;
    k.stamp = stamp;
    k.from_text = from_key;
    k.to_text = to_key;
    k.answer = a;
    pack_texts({&k.from_text, &k.to_text, &k.answer.from_user, &k.answer.from_host});
    return a;
}
