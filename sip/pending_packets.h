// sip/pending_packets.h -- the record of every SIP message the server core
// sends, kept for the life of its transaction, and the index by Call-ID and
// CSeq number; a finished record in its compact form.
// Owns:    pending_packets, pending_packet_callids, finished_packets, the
//          packet number counter.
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
#include "runtime/text_tools.h"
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
    str sent_text;                  // a response or an ACK as it last went out over UDP
};

// The key of a transaction index: Call-ID, then CSeq number. Entries of one
// key stay in creation order (a multimap adds equal keys at the end). A
// transaction_call_id compares against the Call-ID alone, so equal_range with
// it gives every entry of that Call-ID. The order goes by a hash of
// the Call-ID first: a lookup compares numbers in the tree's nodes and reads
// the Call-ID's bytes (in a block of their own) only where the hashes agree.
struct transaction_key {
    str call_id;
    uint32_t cseq = 0;
    uint32_t id_hash = 0;
    transaction_key(str id, uint32_t number) : call_id(std::move(id)), cseq(number), id_hash(text_hash(call_id)) {}
};
// A key for lookups that borrows the Call-ID instead of copying it.
struct transaction_probe {
    const str& call_id;
    uint32_t cseq;
    uint32_t id_hash;
    transaction_probe(const str& id, uint32_t number) : call_id(id), cseq(number), id_hash(text_hash(id)) {}
};
// A lookup by the Call-ID alone, whatever the CSeq number; hashed once.
struct transaction_call_id {
    const str& call_id;
    uint32_t id_hash;
    explicit transaction_call_id(const str& id) : call_id(id), id_hash(text_hash(id)) {}
};
struct transaction_key_order {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        uint32_t ha = hash_of(a);
        uint32_t hb = hash_of(b);
        if (ha != hb)
            return ha < hb;
        const str& ia = id_of(a);
        const str& ib = id_of(b);
        if (!(ia == ib))
            return ia < ib;
        if (!has_cseq(a) || !has_cseq(b))
            return false;
        return cseq_of(a) < cseq_of(b);
    }
    static const str& id_of(const transaction_call_id& k) { return k.call_id; }
    static const str& id_of(const transaction_key& k) { return k.call_id; }
    static const str& id_of(const transaction_probe& k) { return k.call_id; }
    static uint32_t hash_of(const transaction_call_id& k) { return k.id_hash; }
    static uint32_t hash_of(const transaction_key& k) { return k.id_hash; }
    static uint32_t hash_of(const transaction_probe& k) { return k.id_hash; }
    static bool has_cseq(const transaction_call_id&) { return false; }
    static bool has_cseq(const transaction_key&) { return true; }
    static bool has_cseq(const transaction_probe&) { return true; }
    static uint32_t cseq_of(const transaction_call_id&) { return 0; }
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

// A record whose transaction ended, for the rest of its lifetime: nothing is
// routed, retransmitted or reported for it any more, so it keeps only what a
// received message is matched with, the bytes a repetition gets again, and the
// line of the status list. A finished record is a response we sent over UDP
// (any non-INVITE one once on the wire, an INVITE's final one once its ACK
// came), an ACK we sent over UDP, or a request of ours that got its final
// answer and cannot go again. All its texts lie in one block, `kept`: the
// Call-ID (which the index key slices), then the parts below in this order,
// then the sent bytes (empty for a request other than ACK).
struct finished_packet {
    int number = 0;                 // the packet number it had as a whole record
    str kept;
    uint16_t call_id_length = 0;
    uint16_t from_tag_length = 0;
    uint16_t cseq_method_length = 0;
    uint16_t socket_length = 0;
    uint16_t branch_length = 0;
    uint16_t status_length = 0;     // the status list's text, unescaped
    uint16_t address_length = 0;    // raw address bytes of the destination
    uint16_t port = 0;              // of the destination
    int16_t code = 0;
    int16_t port_index = -1;        // for the message trace of a repetition
    uint8_t transport = 0;          // sip_transport value
    bool is_request = false;
    bool is_ack = false;            // an ACK request of ours
};
using finished_index = std::multimap<transaction_key, finished_packet, transaction_key_order>;

// The parts of a finished record's block.
enum finished_part { fp_call_id, fp_from_tag, fp_cseq_method, fp_socket, fp_branch, fp_status, fp_address, fp_bytes };
str finished_packet_part(const finished_packet& f, finished_part part);
// True when the part holds exactly these bytes (no new handle, no lock).
bool finished_packet_part_is(const finished_packet& f, finished_part part, const str& text);
ip_adr finished_packet_destination(const finished_packet& f);

extern std::map<int, pending_packet> pending_packets;
// (Call-ID, CSeq number) -> packet number; every record has one entry. An
// entry whose record is gone (after a Reset) is skipped by the lookups.
extern transaction_index pending_packet_callids;

// (Call-ID, CSeq number) -> finished record, each key's entries in creation
// order (packet numbers descending).
extern finished_index finished_packets;
// The one timer that ends finished records, on sip_thread_queue: set for the
// earliest end; each record ends when its whole record's lifetime would have.
extern timeout finished_packet_sweep;

// Makes a record for a message of this Call-ID and CSeq number under the next
// number and indexes it; returns the number.
int pending_packet_make(const str& call_id, uint32_t cseq);
// The record of a number, or null.
pending_packet* pending_packet_find(int number);
// Removes the index entry with this number, then the record.
void pending_packet_erase(int number, const str& call_id);
// Empties pending_packets (the index stays, as the Reset command leaves it)
// and the finished records.
void pending_packets_clear();

// The record of number, as it stands, in its compact form under its key:
// its lifetime and everything a finished record reads are kept, the whole
// record goes. Returns the entry.
finished_index::iterator pending_packet_compact(int number, const pending_packet& record);
// The finished records of a Call-ID and CSeq number, in creation order.
std::vector<finished_index::iterator> finished_packets_of(const str& call_id, uint32_t cseq);
// Ends a finished record before its lifetime is over (a newer response of
// its transaction replaced it).
void finished_packet_erase(finished_index::iterator entry);

// The status list of the web interface: one line per record (finished ones
// included), newest first,
// "NUMBER LINES TEXT<br>" and CR LF, where NUMBER is the stored (negative)
// packet number, LINES the destination lines left and TEXT the method and
// Request-URI of a request or the code and reason of a response, with the
// characters that mean something in HTML (& < > ' ") escaped. Takes
// srv_run_mutex itself: the caller (the web server) must not hold it.
str format_pending_packets();
