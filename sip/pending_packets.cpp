// sip/pending_packets.cpp -- pending packet records, their Call-ID index and
// the finished records with their lifetimes.
#include "sip/pending_packets.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "runtime/xml.h"

std::map<int, pending_packet> pending_packets;
transaction_index pending_packet_callids;
finished_index finished_packets;
timeout finished_packet_sweep;
static int last_packet_number = 0;

namespace {

// The end of a finished record's lifetime. Records do not finish in the
// order their lifetimes end (a request's lifetime runs from its sending, an
// answer finished at once has all of its lifetime from now), so the ends are
// kept as a heap by due time, the earliest on top: a record finished out of
// order costs a few swaps, not a shift of every end due after it. One timer
// serves them all (a timer of its own would be most of a finished record).
struct finished_end {
    int64_t due_ns;
    int number;
    finished_index::iterator entry;
};
struct ends_later {
    bool operator()(const finished_end& a, const finished_end& b) const { return a.due_ns > b.due_ns; }
};
std::vector<finished_end> finished_ends;
// Records erased before their end (a newer response replaced one): their
// heap entries are skipped.
std::set<int> finished_gone;
int64_t finished_sweep_due_ns = 0;

void sweep_finished_packets(int);

void arm_finished_sweep()
{
    if (finished_ends.empty()) {
        finished_packet_sweep.cancel();
        finished_sweep_due_ns = 0;
        return;
    }
    int64_t first = finished_ends.front().due_ns;
    if (first == finished_sweep_due_ns)
        return;
    finished_sweep_due_ns = first;
    finished_packet_sweep.set_at(&sip_thread_queue, rtimestamp(first), callback(&sweep_finished_packets, 0));
}

// Ends every finished record due by now or by the time the timer was set for
// (a timer fired early ends what it was set for).
void sweep_finished_packets(int)
{
    int64_t limit = std::max(rtimestamp::now().ns, finished_sweep_due_ns);
    finished_sweep_due_ns = 0;
    while (!finished_ends.empty() && finished_ends.front().due_ns <= limit) {
        std::pop_heap(finished_ends.begin(), finished_ends.end(), ends_later());
        const finished_end& e = finished_ends.back();
        if (finished_gone.erase(e.number) == 0)
            finished_packets.erase(e.entry);
        finished_ends.pop_back();
    }
    arm_finished_sweep();
}

uint16_t part_length(int length)
{
    return (uint16_t)std::min(length, 65535);
}

} // namespace

str finished_packet_part(const finished_packet& f, finished_part part)
{
    const uint16_t lengths[] = {f.call_id_length, f.from_tag_length, f.cseq_method_length, f.socket_length,
                                f.branch_length,  f.status_length,   f.address_length};
    int from = 0;
    for (int k = 0; k < (int)part; k++)
        from += lengths[k];
    if (part == fp_bytes)
        return f.kept.substr(from);
    return f.kept.substr(from, lengths[part]);
}

bool finished_packet_part_is(const finished_packet& f, finished_part part, const str& text)
{
    const uint16_t lengths[] = {f.call_id_length, f.from_tag_length, f.cseq_method_length, f.socket_length,
                                f.branch_length,  f.status_length,   f.address_length};
    int from = 0;
    for (int k = 0; k < (int)part; k++)
        from += lengths[k];
    int length = part == fp_bytes ? f.kept.length() - from : lengths[part];
    if (text.length() != length)
        return false;
    return length == 0 || text.equals(f.kept.data() + from, length);
}

ip_adr finished_packet_destination(const finished_packet& f)
{
    return ip_adr(finished_packet_part(f, fp_address), f.port);
}

finished_index::iterator pending_packet_compact(int number, const pending_packet& record)
{
    const sip_packet& m = record.message;
    str from_tag = m.from.tag();
    str status = m.is_request ? str::format("%s %s", m.method, m.request_uri.get_text())
                              : str::format("%d %s", m.code, m.reason);
    str bytes = m.is_request && m.method != m_ack ? str() : record.sent_text;
    const str* parts[] = {&m.call_id, &from_tag, &m.cseq_method, &record.socket, &m.branch, &status,
                          &record.destination.adr, &bytes};
    int total = 0;
    for (const str* p : parts)
        total += p->length();
    // One block of the size asked, filled in place.
    str kept(nullptr, total);
    char* out = kept.buffer();
    for (const str* p : parts) {
        if (p->length() > 0)
            memcpy(out, p->data(), (size_t)p->length());
        out += p->length();
    }
    finished_packet f;
    f.number = number;
    f.call_id_length = part_length(m.call_id.length());
    f.from_tag_length = part_length(from_tag.length());
    f.cseq_method_length = part_length(m.cseq_method.length());
    f.socket_length = part_length(record.socket.length());
    f.branch_length = part_length(m.branch.length());
    f.status_length = part_length(status.length());
    f.address_length = part_length(record.destination.adr.length());
    f.port = (uint16_t)record.destination.port;
    f.code = (int16_t)m.code;
    f.port_index = (int16_t)m.port_index;
    f.transport = (uint8_t)record.transport.value;
    f.is_request = m.is_request;
    f.is_ack = m.is_request && m.method == m_ack;
    f.kept = kept;
    transaction_key key{kept.left(f.call_id_length), m.cseq};

    // The lifetime goes on where the whole record's timer stood; a record
    // finished before its timer was armed has all of its lifetime from now.
    int64_t lifetime = m.lifetime > 0 ? (int64_t)m.lifetime * 1000 : 32000;
    int64_t due = rtimestamp::now().ns + rtimestamp::from_ms((int)lifetime).ns;
    timeout_mutex.lock();
    if (record.lifetime_timer.queue)
        due = record.lifetime_timer.position->first.ns;
    timeout_mutex.unlock();

    // Creation order under the key: before the first entry made after it.
    auto range = finished_packets.equal_range(key);
    auto at = range.first;
    while (at != range.second && at->second.number > number)
        ++at;
    auto entry = finished_packets.emplace_hint(at, key, f);

    // The whole record goes (m with it).
    pending_packet_erase(number, entry->first.call_id);
    finished_ends.push_back(finished_end{due, number, entry});
    std::push_heap(finished_ends.begin(), finished_ends.end(), ends_later());
    arm_finished_sweep();
    return entry;
}

namespace {

// One walk down the tree to the key's first entry, then along its entries
// (equal_range walks down twice).
template <class index_t, class take_t>
void each_under_key(index_t& index, const str& call_id, uint32_t cseq, take_t take)
{
    transaction_probe probe{call_id, cseq};
    for (auto it = index.lower_bound(probe); it != index.end() && !index.key_comp()(probe, it->first); ++it)
        take(it);
}

} // namespace

std::vector<finished_index::iterator> finished_packets_of(const str& call_id, uint32_t cseq)
{
    std::vector<finished_index::iterator> found;
    each_under_key(finished_packets, call_id, cseq, [&](finished_index::iterator it) { found.push_back(it); });
    return found;
}

void finished_packet_erase(finished_index::iterator entry)
{
    finished_gone.insert(entry->second.number);
    finished_packets.erase(entry);
}

std::vector<int> transaction_numbers(const transaction_index& index, const str& call_id, uint32_t cseq)
{
    std::vector<int> numbers;
    each_under_key(index, call_id, cseq, [&](transaction_index::const_iterator it) { numbers.push_back(it->second); });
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
    auto all = index.equal_range(transaction_call_id(call_id));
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
    finished_packets.clear();
    finished_ends.clear();
    finished_gone.clear();
    finished_packet_sweep.cancel();
    finished_sweep_due_ns = 0;
}

str format_pending_packets()
{
    str out;
    srv_run_mutex.lock();
    // Newest first across both kinds: by packet number, ascending.
    std::vector<const finished_packet*> finished;
    finished.reserve(finished_packets.size());
    for (const auto& [key, f] : finished_packets)
        finished.push_back(&f);
    std::sort(finished.begin(), finished.end(),
              [](const finished_packet* a, const finished_packet* b) { return a->number < b->number; });
    auto next_finished = finished.begin();
    // The list goes into a web page, and a Request-URI may come from outside.
    auto add_finished_before = [&](int number) {
        for (; next_finished != finished.end() && (*next_finished)->number < number; ++next_finished)
            out.append(str::format("%d 0 %s<br>\r\n", (*next_finished)->number,
                                   xml_escape(finished_packet_part(**next_finished, fp_status))));
    };
    for (const auto& [number, record] : pending_packets) {
        add_finished_before(number);
        const sip_packet& m = record.message;
        str text = m.is_request ? str::format("%s %s", m.method, m.request_uri.get_text())
                                : str::format("%d %s", m.code, m.reason);
        out.append(str::format("%d %d %s<br>\r\n", number, (int)record.destinations.size(), xml_escape(text)));
    }
    add_finished_before(0);
    srv_run_mutex.unlock();
    return out;
}
