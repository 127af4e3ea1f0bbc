// sip/dialog_cseqs.cpp -- the dialog CSeq counters (see the header).
#include "sip/dialog_cseqs.h"

#include "runtime/random.h"
#include "sip/sip_words.h"

std::map<str, std::pair<int, int>> dialog_cseqs;

static str dialog_name(const str& call_id, const str& tag)
{
    return tag.empty() ? call_id : str::format("%s %s", call_id, tag);
}

void new_dialog_cseq(const str& call_id, const str& tag)
{
    // One walk of the map: the place found is the insertion's hint.
    str name = dialog_name(call_id, tag);
    auto at = dialog_cseqs.lower_bound(name);
    if (at == dialog_cseqs.end() || name < at->first)
        dialog_cseqs.emplace_hint(at, std::move(name), std::make_pair(random_int() & 0x7FFF, 0));
}

void remove_dialog_cseq(const str& call_id, const str& tag)
{
    dialog_cseqs.erase(dialog_name(call_id, tag));
}

int next_dialog_cseq(const str& method, const str& call_id, const str& tag)
{
    auto it = dialog_cseqs.find(dialog_name(call_id, tag));
    if (it == dialog_cseqs.end())
        return random_int() % 0x7FFFFFFF + 1;    // stays a positive int
    std::pair<int, int>& counter = it->second;
    if (method == m_ack || method == m_cancel)
        return counter.second;
    int number = counter.first++;
    if (method == m_invite)
        counter.second = number;
    return number;
}
