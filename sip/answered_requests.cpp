// sip/answered_requests.cpp -- the responses kept for repeated non-INVITE
// requests (see the header).
#include "sip/answered_requests.h"

#include "sip/sip_socket_send.h"
#include "sip/sip_trace.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"

// Answers repeated non-INVITE requests from stored response bytes. answered_request_keep turns a
// finished pending record into an entry, and answered_request_repetition matches incoming messages
// against the entries. An entry goes when its timer fires, a newer response replaces it or
// everything is cleared. The map and the Call-ID index must change together.
std::map<int, answered_request> answered_requests;
transaction_index answered_request_callids;
static int last_answer_number = 0;

static void answered_request_erase(int number)
{
    auto found = answered_requests.find(number);
    if (found == answered_requests.end())
        return;
    // The index goes first because its key is read from the entry erased next.
    transaction_index_erase(answered_request_callids, found->second.call_id, found->second.cseq, number);
    answered_requests.erase(found);
}

// The number of the entry of a message's transaction, 0 when none.
static int answered_request_of(const sip_packet& m, const str& method)
{
    str from_tag = m.from.tag();
    for (int number : transaction_numbers(answered_request_callids, m.call_id, m.cseq)) {
        auto found = answered_requests.find(number);
        if (found == answered_requests.end())
            continue;
        const answered_request& a = found->second;
        // The index narrows by Call-ID and CSeq only; method and From tag decide the match.
        if (a.cseq == m.cseq && a.method == method && a.from_tag == from_tag)
            return number;
    }
    return 0;
}

bool answered_request_keep(const pending_packet& record)
{
    const sip_packet& m = record.message;
    if (m.is_request || m.cseq_method == m_invite || record.retransmit || !record.destinations.empty() ||
        !record.transport.is_udp() || record.sent_text.empty())
        return false;
    // Numbers run -1, -2 and so on, which leaves 0 free to mean no entry.
    int number = --last_answer_number;
    answered_request& a = answered_requests[number];
    a.call_id = m.call_id;
    a.from_tag = m.from.tag();
    a.cseq = m.cseq;
    a.method = m.cseq_method;
    a.text = record.sent_text;
    a.socket = record.socket;
    a.destination = record.destination;
    // The lifetime is in seconds: 32 gives 32000 ms, while zero or less selects the default.
    int ms = m.lifetime > 0 ? m.lifetime * 1000 : transaction_lifetime_ms;
    a.lifetime_timer.set(&sip_thread_queue, rtimestamp::from_ms(ms), callback(&answered_request_erase, number));
    answered_request_callids.emplace(transaction_key{a.call_id, a.cseq}, number);
    return true;
}

bool answered_request_repetition(const sip_packet& message)
{
    if (message.is_request && message.method == m_ack)
        return false;
    int number = answered_request_of(message, message.is_request ? message.method : message.cseq_method);
    if (number == 0)
        return false;
    // A 100 is consumed here, a 200 is left to the caller; neither sends anything.
    if (!message.is_request)
        return message.code < 180;
    const answered_request& a = answered_requests[number];
    send_on_sip_socket(a.socket, a.destination, a.text, sip_transport(sip_transport::udp));
    // The trace looks at the method only (its switch setting).
    sip_packet shown;
    shown.is_request = false;
    shown.cseq_method = a.method;
    trace_sip_packet(shown, format_transport_address(sip_transport::udp, a.destination), str("Tr"), a.text);
    return true;
}

// Call this before keeping the newer response: both match the same transaction, so a later call
// could erase the new entry.
void answered_request_forget(const sip_packet& response)
{
    int number = answered_request_of(response, response.cseq_method);
    if (number != 0)
        answered_request_erase(number);
}

void answered_requests_clear()
{
    // The number counter is not reset, so entries made later get fresh numbers.
    answered_requests.clear();
    answered_request_callids.clear();
}
