// sip/pending_packets.h -- the record of every SIP message the server core
// sends, kept for the life of its transaction, and the index by Call-ID and
// CSeq number.
// Owns:    pending_packets, pending_packet_callids, the packet number counter.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP threads of the server core and the SIP worker (timers, DNS
//          answers); the status page takes srv_run_mutex itself.
//
// Packet numbers run -1, -2, -3 ...: map order (ascending) visits the newest
// record first. Log lines show the number negated (1, 2, 3 ...).
//
// A received message is matched only against records of its own Call-ID and
// CSeq number, so the index is ordered by both: a subscription's Call-ID may
// hold hundreds of records (one per NOTIFY, each kept 32 s), and finding a
// transaction costs a lookup, not a walk over them all.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"
#include "runtime/timeout.h"
#include "sip/sip_packet.h"

// Routing steps a new record may take; every explicit destination line adds
// pending_packet_budget_per_line.
const int pending_packet_route_budget = 50;
const int pending_packet_budget_per_line = 4;
// The most a discovery may add to its budget for the targets of SRV answers
// (pending_packet_budget_per_line each): without a limit, NAPTR records that
// lead back to their own domain and an SRV answer of several targets gain
// more per round than the round costs, and routing never ends.
const int pending_packet_discovery_gain = 200;

struct pending_packet {
    sip_packet message;             // as sent, after stamping
    int route_budget = pending_packet_route_budget;
    int discovery_gain_left = pending_packet_discovery_gain;
    bool completed = false;         // final response seen, or ACK of our final INVITE response
    str socket;                     // SIP socket name used; empty until chosen
    ip_adr destination;             // address and port of the current attempt
    sip_transport transport;        // of the current attempt; none when made
    bool retransmit = false;        // retransmitted over UDP
    std::list<str> destinations;    // destination lines still to try, first is next
    timeout retransmit_timer;
    int interval = 0;               // next retransmission after interval x 500 ms
    timeout lifetime_timer;
    str sent_text;                  // a non-INVITE response as it last went out over UDP
};

// The key of a transaction index: Call-ID, then CSeq number. Entries of one
// key stay in creation order (a multimap adds equal keys at the end). A bare
// Call-ID (str) compares against the Call-ID alone, so equal_range and count
// with a str give every entry of that Call-ID.
struct transaction_key {
    str call_id;
    uint32_t cseq = 0;
};
// A key for lookups that borrows the Call-ID instead of copying it.
struct transaction_probe {
    const str& call_id;
    uint32_t cseq;
};
struct transaction_key_order {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const str& ia = id_of(a);
        const str& ib = id_of(b);
        if (ia < ib)
            return true;
        if (ib < ia || !has_cseq(a) || !has_cseq(b))
            return false;
        return cseq_of(a) < cseq_of(b);
    }
    static const str& id_of(const str& s) { return s; }
    static const str& id_of(const transaction_key& k) { return k.call_id; }
    static const str& id_of(const transaction_probe& k) { return k.call_id; }
    static bool has_cseq(const str&) { return false; }
    static bool has_cseq(const transaction_key&) { return true; }
    static bool has_cseq(const transaction_probe&) { return true; }
    static uint32_t cseq_of(const str&) { return 0; }
    static uint32_t cseq_of(const transaction_key& k) { return k.cseq; }
    static uint32_t cseq_of(const transaction_probe& k) { return k.cseq; }
};
using transaction_index = std::multimap<transaction_key, int, transaction_key_order>;

// The numbers under one Call-ID and CSeq number, in creation order: a copy,
// as what the caller does with each may change the index.
std::vector<int> transaction_numbers(const transaction_index& index, const str& call_id, uint32_t cseq);
// Removes the entry with this number under the key; when the key does not
// hold it (a record whose message changed its CSeq after it was indexed),
// the entry with this number under the Call-ID.
void transaction_index_erase(transaction_index& index, const str& call_id, uint32_t cseq, int number);

extern std::map<int, pending_packet> pending_packets;
// (Call-ID, CSeq number) -> packet number; every record has one entry. An
// entry whose record is gone (after a Reset) is skipped by the lookups.
extern transaction_index pending_packet_callids;

// Makes a record for a message of this Call-ID and CSeq number under the next
// number and indexes it; returns the number.
int pending_packet_make(const str& call_id, uint32_t cseq);
// The record of a number, or null.
pending_packet* pending_packet_find(int number);
// Removes the index entry with this number, then the record.
void pending_packet_erase(int number, const str& call_id);
// Empties pending_packets (the index stays, as the Reset command leaves it).
void pending_packets_clear();

// The status list of the web interface: one line per record, newest first,
// "NUMBER LINES TEXT<br>" and CR LF, where NUMBER is the stored (negative)
// packet number, LINES the destination lines left and TEXT the method and
// Request-URI of a request or the code and reason of a response, with the
// characters that mean something in HTML (& < > ' ") escaped. Takes
// srv_run_mutex itself: the caller (the web server) must not hold it.
str format_pending_packets();
