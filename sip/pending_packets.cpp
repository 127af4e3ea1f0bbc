// sip/pending_packets.cpp -- pending packet records and their Call-ID index.
#include "sip/pending_packets.h"

#include "runtime/xml.h"
#include "sip/answered_requests.h"

std::map<int, pending_packet> pending_packets;
transaction_index pending_packet_callids;
static int last_packet_number = 0;

std::vector<int> transaction_numbers(const transaction_index& index, const str& call_id, uint32_t cseq)
{
    std::vector<int> numbers;
    auto range = index.equal_range(transaction_probe{call_id, cseq});
    for (auto it = range.first; it != range.second; ++it)
        numbers.push_back(it->second);
    return numbers;
}

static bool erase_entry(transaction_index& index, transaction_index::iterator first, transaction_index::iterator last,
                        int number)
{
    for (auto it = first; it != last; ++it) {
        if (it->second == number) {
            index.erase(it);
            return true;
        }
    }
    return false;
}

void transaction_index_erase(transaction_index& index, const str& call_id, uint32_t cseq, int number)
{
    auto range = index.equal_range(transaction_probe{call_id, cseq});
    if (erase_entry(index, range.first, range.second, number))
        return;
    auto all = index.equal_range(call_id);
    erase_entry(index, all.first, all.second, number);
}

int pending_packet_make(const str& call_id, uint32_t cseq)
{
    int number = --last_packet_number;
    pending_packets.try_emplace(number);
    pending_packet_callids.emplace(transaction_key{call_id, cseq}, number);
    return number;
}

pending_packet* pending_packet_find(int number)
{
    auto found = pending_packets.find(number);
    return found == pending_packets.end() ? nullptr : &found->second;
}

void pending_packet_erase(int number, const str& call_id)
{
    auto found = pending_packets.find(number);
    uint32_t cseq = found == pending_packets.end() ? 0 : found->second.message.cseq;
    transaction_index_erase(pending_packet_callids, call_id, cseq, number);
    if (found != pending_packets.end())
        pending_packets.erase(found);
}

void pending_packets_clear()
{
    pending_packets.clear();
    answered_requests_clear();
}

str format_pending_packets()
{
    str out;
    srv_run_mutex.lock();
    for (const auto& [number, record] : pending_packets) {
        const sip_packet& m = record.message;
        str text = m.is_request ? str::format("%s %s", m.method, m.request_uri.get_text())
                                : str::format("%d %s", m.code, m.reason);
        // The list goes into a web page, and a Request-URI may come from outside.
        out.append(str::format("%d %d %s<br>\r\n", number, (int)record.destinations.size(), xml_escape(text)));
    }
    srv_run_mutex.unlock();
    return out;
}
