// sip/transactions.h -- every SIP message the server core sends, as a
// transaction: stamped (dialog CSeq, Via with branch and rport), kept as a
// pending packet record for its lifetime, routed to its destinations, sent
// over UDP, TCP or TLS and retransmitted over UDP (RFC 3261 17: T1 500 ms,
// doubling, capped at 4 s except for INVITE requests); and the receive side
// that matches received messages against the records.
// Owns:    nothing beyond pending_packets (sip/pending_packets.h) and the
//          timers of its records.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: whatever server-core thread sends; the timer callbacks on
//          sip_thread_queue (the SIP worker).
//
// One record per sent message, no state machine per transaction: a final
// response only stops the retransmission and marks the record completed; the
// record lives until its lifetime timer (32 s, or sip_packet::lifetime).
// Once its transaction has ended, a record lives on in its compact form
// (finished_packet): matched, repeated from its bytes, listed, ended on time.
// Send steps: transactions_send.cpp; receive steps: transactions_receive.cpp;
// finished records: transactions_finished.cpp.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"
#include "sip/pending_packets.h"
#include "sip/sip_packet.h"

// The default lifetime of a record, and the first retransmission interval.
const int transaction_lifetime_ms = 32000;
const int transaction_t1_ms = 500;

// Stamps, records, routes and sends a copy of message; the second form
// takes the message itself (an answer made only to be sent).
void send_packet(const sip_packet& message);
void send_packet(sip_packet&& message);
// Puts the record's message on the wire toward its destination and
// transport; label "Tx" for a first send, "Tr" for a repetition.
void send_a_packet(pending_packet& record, const str& label);
// A sendable destination line ("udp ADDRESS PORT", tcp, tls) of the record,
// its first line, which is removed. True when sent (routing stops), false to
// go on with the next line.
bool send_via_udp(int number, pending_packet& record, const str& line);
bool send_via_tcp(int number, pending_packet& record, const str& line);
bool send_via_tls(int number, pending_packet& record, const str& line);
// Timer callbacks on sip_thread_queue, given the packet number.
void resend_packet(int number);
void pending_packet_remove(int number);
// A destination refused what we sent it: every record sent there over the
// transport ("udp", "tcp", "tls") goes on with its next destination line.
void on_connection_refused(const str& transport, const ip_adr& peer);

// True when a received message is consumed by its transaction: a repeated
// request answered from the stored response, a provisional response that
// only stops a retransmission, a challenge answered with credentials, a
// repeated final INVITE response whose ACK is sent again.
bool message_repetition(sip_packet& message);
// A PRACK arrived: the reliable provisional response of that CSeq stops.
void stop_message_repetition(const str& call_id, int cseq, const str& method);
// A 401 or 407 to the record's request: the request goes again once with
// credentials when it has some and the challenge came from where it was
// sent (a challenged INVITE is acknowledged first). False otherwise.
bool answer_challenge(const sip_packet& response, pending_packet& record);

// The record of number takes its compact form when its transaction has
// ended: a response over UDP with nothing left to send (a final INVITE
// response once acknowledged), an ACK sent over UDP, or a request with its
// final answer, no destination left and no unused credentials. True when it did.
bool finish_record(int number);
// A received message against one finished record of its Call-ID and CSeq
// number: -1 it does not match, else whether the message is consumed (a
// repeated request got the kept response again, a repeated final INVITE
// response the kept ACK; a response below 180 is consumed, any other passed on).
int finished_repetition(const sip_packet& p, const finished_packet& f, const str& from_tag);
// A newer response replaces the finished one of its transaction: it ends.
// True when there was one.
bool erase_finished_response(const sip_packet& m);

// Test seam: when set, a sendable line goes here in place of the wire (after
// the line left the list and the record took its transport and address). The
// routing tests use it: their answers name documentation addresses that must
// never see a packet. Null in the program.
struct sip_wire_seam {
    bool (*send)(int number, pending_packet& record, const str& line);
};
extern sip_wire_seam sip_wire_test_seam;
