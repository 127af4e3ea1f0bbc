// sip/pending_packets.cpp -- pending packet records and their Call-ID index.
#include "sip/pending_packets.h"

#include "runtime/xml.h"
#include "sip/answered_requests.h"

std::map<int, pending_packet> pending_packets;
std::multimap<str, int> pending_packet_callids;
static int last_packet_number = 0;

int pending_packet_make(const str& call_id)
{
    int number = --last_packet_number;
    pending_packets.try_emplace(number);
    pending_packet_callids.emplace(call_id, number);
    return number;
}

pending_packet* pending_packet_find(int number)
{
    auto found = pending_packets.find(number);
    return found == pending_packets.end() ? nullptr : &found->second;
}

void pending_packet_erase(int number, const str& call_id)
{
    auto range = pending_packet_callids.equal_range(call_id);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == number) {
            pending_packet_callids.erase(it);
            break;
        }
    }
    pending_packets.erase(number);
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
