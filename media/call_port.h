// media/call_port.h -- the call ports: the server core's half of every call
// leg, its SIP dialog and its media port, in a fixed table of 512 slots; the
// map of live ports by Call-ID and the music-on-hold streams, as the RTP loop
// reads them.
// Owns:    call_ports, call_port_map, call_port_cursor, the RTP port range and
//          bind addresses, moh_rtps.
// Lock:    srv_run_mutex for all of it.
// Runs on: the SIP thread and the SIP worker (dialogs, bus commands, timers)
//          and the RTP thread (media).
//
// A port is free while its index is -1. Ports refer to each other only by
// slot number, and every such link is undone on both sides when either port
// is released. Timers carry the slot, never a pointer. A slot's port is built
// at the slot's first use and lives to exit; slots are reused: a call
// allocates no port.
// The receive entries are defined by media/rtp_receive.cpp, rtcp_receive.cpp
// and t38.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "codecs/codec_table.h"
#include "codecs/transcoder.h"
#include "media/media_channel.h"
#include "media/moh_stream.h"
#include "media/port_records.h"
#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "net/udp.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "sip/digest_answer.h"
#include "sip/digest_check.h"
#include "sip/name_addr.h"
#include "sip/sdp.h"
#include "sip/sip_packet.h"
#include "sip/sip_uri.h"

// A media stream relayed untouched between two ports, or the relay socket of
// a further media line.
// Like the call ports' own RTP, a relay takes a new source freely only in a
// window after an offer/answer (its first 2 s or 10 packets); later only a
// packet that continues the stream it relays may move it.
struct passthrough_entry {
    UDP socket;
    rtimestamp last_change;     // last packet taken; 0: none yet
    ip_adr remote;
    rtimestamp latch_start;     // first packet of the window; 0: the next one opens it
    int32_t latch_packets = 0;  // packets taken in the window
    str ssrc;                   // of the stream relayed; empty: none yet
    int32_t last_seq = 0;
};

// The peer capabilities learnt from Supported, Allow-Events and Allow.
struct peer_capabilities {
    bool callerid = false;
    bool telephone_event = false;   // DTMF by INFO
    bool reliable_provisional = false;
    bool update = false;
    bool from_change = false;
};

// The route set of one remote tag: the routes in the order requests
// traverse them, then the remote target (the peer's Contact) last.
struct route_entry {
    bool fixed = false;             // set by a request or a 2xx: later 1xx leave it
    std::vector<name_addr> routes;
};

// The timing a voice-quality report needs.
struct quality_timing {
    rtimestamp invite_sent;
    int32_t answer_ms = -1;
    rtimestamp bye_sent;
    int32_t bye_answer_ms = -1;
    str service_result;
    str hangup_side;
    int32_t trunk_failures = -1;
};

// Set when a port's clock_active turns on: the media clock finds its ports
// again before its next step (media/media_clock.cpp).
extern bool media_clock_ports_changed;

// Whether a port's media has started, so that the media clock steps it (when
// not in pass-through); reads and writes as a bool. Turning it on tells the
// clock, which otherwise steps only the ports it found active before.
struct media_clock_flag {
    bool on = false;
    media_clock_flag& operator=(bool value)
    {
        if (value && !on)
            media_clock_ports_changed = true;
        on = value;
        return *this;
    }
    operator bool() const { return on; }
};

class call_port {
public:
    // Sockets and identity of the slot.
    bool media_ipv4 = true;         // media goes over the IPv4 sockets
    bool media_ipv6 = true;
    bool multicast = false;
    bool ipv4 = false;              // the IPv4 pair is open: the RTP loop reads it
    bool ipv6 = false;              // the IPv6 pair is open
    bool in_use = false;            // index >= 0, kept for the RTP loop
    UDP rtp4, rtcp4;                // ports p and p + 1
    UDP rtp6, rtcp6;
    // The pair of the family the call does not use, set aside when the
    // destination was chosen: not read, and given back with the others at
    // release (media/rtp_socket_pool.h).
    UDP spare_rtp, spare_rtcp;
    str call_id;
    int32_t index = -1;             // own slot while allocated; -1: free

    // What every received RTP packet reads and its relay writes, together,
    // so that a packet touches few cache lines of the port.
    uint32_t rx_packets = 0, tx_packets = 0, rx_octets = 0, tx_octets = 0;
    int32_t rx_ext_seq = 32768;
    bool rtp_received = false, talkspurt = false, dtmf_marker_sent = false;
    int32_t passthrough_mode = 0;   // 1: plain RTP pass-through; 0: media-aware
    bool codec_lock = false;
    int32_t rx_event_pt = -1;
    int32_t last_event_ts = 0;
    std::set<int> rtp_destinations;     // slots this port sends its media to
    str remote_ssrc;
    // Source latching (media/rtp_receive.h): the first packet of the window
    // (0: the next one opens it) and the packets taken in it.
    rtimestamp latch_start;
    int32_t latch_packets = 0;
    rtimestamp last_rx;
    int32_t conference = 0;
    std::set<int> listeners;            // slots listening to this port's media
    bool report_dtmf_no_te = false;
    bool detect_fax = false;
    int32_t chosen_codec = -1;
    int32_t packet_ms = 0;
    uint32_t tx_seq = 0, srtcp_index = 0, tx_ts = 0;
    bool relaying = false;
    rtimestamp last_relayed;
    int32_t seq_offset = 0, ts_offset = 0;
    bool tone_detect = false;
    bool muted = false;
    ip_adr rtp_source;
    str rx_key;                         // SRTP master key and salt: never logged
    std::map<str, port_recording> recordings;

    // Dialog parties, identity and capabilities.
    name_addr local_party;          // its tag is the local tag
    name_addr remote_party;         // its tag is the remote tag
    str identity;
    str icid_value, orig_ioi;
    bool privacy = false;
    str privacy_style;
    bool trying_sent = false;
    int32_t invite_lifetime = 0;    // seconds the next INVITE's transaction may live
    timeout ring_timer;
    peer_capabilities peer_caps;
    str refer_sub;
    bool inbound = false;
    str trunk_name;
    digest_answer_state digest_answer;  // holds a password: never logged
    std::map<str, route_entry> route_sets;  // remote tag -> route set; "" the first target
    str first_target;               // host of our first INVITE: the only one our credentials answer off a trunk
    str outbound_proxy;
    str flow_socket;
    bool use_proxy_in_dialog = false;
    ip_adr peer_address;
    sip_transport peer_transport;
    // The address (raw bytes) the dialog's last SIP message from the peer
    // came from: media is taken only from here or the description's address.
    str signalling_source;
    int32_t foreign_media_drops = 0;    // RTP and RTCP from elsewhere, dropped

    // Requests held and sent.
    sip_packet last_invite;
    sip_packet last_request;
    int32_t last_response_code = 0, last_response_cseq = 0;
    int32_t rseq = 0;               // RSeq of the last reliable provisional response
    uint32_t rseq_cseq = 0;         // the INVITE CSeq that RSeq counts within
    sip_packet held_invite;
    sip_packet held_request;

    // Policy, credentials and held requests.
    bool policy_known = false, policy_asked = false;
    str auth_realm, auth_user, auth_pass;   // auth_pass: secret, never logged
    bool challenge_cancel = false, challenge_bye = false, challenge_other = false;
    bool accept_redirect = false;
    str trusted;
    std::list<sip_packet> policy_queue;
    digest_nonces issued_nonces;    // of our challenges to this leg
    bool state_known = false, state_asked = false;
    std::list<sip_packet> state_queue;
    // Armed from an inbound dialog's first request until an INVITE passes the
    // credentials check; when it runs out the port goes (media/leg_invite.cpp).
    timeout confirm_timer;
    bool alive = true;
    rtimestamp connect_time;

    // Playing, music on hold, recording and listening.
    str play_text;
    std::list<str> play_list;
    wav_reader_ref player;
    bool play_loop = false, play_alert = false, play_cache = false, play_failed = false;
    bool srtp_required = false;
    audio_source moh;
    int32_t moh_volume = 0, moh_delta = 0, moh_target = 0;
    str moh_file;
    int32_t listen_read = 0, listen_write = 0;
    str listen_ring[media_ring_places];

    // Dialog state texts.
    str alert_info;
    str user_agent;
    str diversion;
    str picture;
    str related_call_id;
    int32_t state_code = 0;
    str state_reason;
    bool invite_done = false, completed_elsewhere = false, ring_without_sdp = false,
         invite_outstanding = false;
    // The outstanding INVITE had a provisional answer; a CANCEL asked for
    // before one came waits for it (a peer may not know the INVITE yet).
    bool provisional_seen = false, cancel_waits = false;
    str bye_reason;
    str hangup_reason;
    bool hung_up = false;
    bool hangup_reported = false;   // DialogHangup went out: the leg reports its end once

    // Media receive and send state.
    media_channel channels[2];
    int32_t mix_seq = 0, mix_repeat = 0;
    rtp_statistics stats;
    int32_t srtp_drops = 0;
    int32_t srtp_replays = 0;          // SRTP and SRTCP packets taken before, dropped
    dtmf_generator dtmf_tx_gen, dtmf_rx_gen;
    int32_t synth_samples = 0;
    std::list<int> codec_preference;
    bool inband_to_rfc4733 = false;
    int32_t inband_duration = 0, inband_event = -1, inband_ts = 0;
    bool on_hold = false;
    int32_t hold_count = 0;
    bool report_dtmf = false;
    dtmf_detector dtmf_in;
    transcoder rx_transcoder;
    tone_detector tones;
    int32_t peer = -1;                  // the only destination, else -1
    bool symmetric_rtp = true;
    ip_adr rtp_destination, rtcp_source, rtcp_destination;
    bool moderator = false;
    ip_adr local_address;
    sip_uri contact_uri;
    bool rtcp_bye_pending = false;
    timeout rtcp_timer;
    str cname, lsr;
    walltime sr_received_at;
    str remote_metrics, local_metrics;
    int32_t remote_jitter = 0;
    sdp local_sdp, remote_sdp;
    // The last own description sent, printed with an empty o= version, and
    // that version (media/leg_sdp_local.cpp); empty: none sent yet.
    str sent_sdp_text, sent_sdp_version;
    std::list<int> available_codecs;
    int32_t oa_state = 0;
    codec_mapping codec_map;
    ip_adr media_address;
    int32_t tx_payload_bytes = 0;
    sdp passthrough_sdp;
    // The relay sockets of pass-through media, read by the RTP loop.
    std::map<int, passthrough_entry> passthrough;
    int32_t sdp_passthrough = 0;
    t38_state t38;
    UDP t38_4, t38_6;
    ip_adr t38_peer;
    str crypto_suite;
    str tx_key;                         // SRTP master key and salt: never logged
    int32_t crypto_tag = 1;
    str profile;
    srtp_context srtp[2];               // 0: receive, 1: send
    str ptime_text;
    str tos;
    str ssrc;
    bool xr_loss_rle = true, xr_dup_rle = true, xr_rcpt_times = true, xr_rcvr_rtt = true,
         xr_stat_summary = true, xr_voip_metrics = true;
    quality_timing quality_times;
    media_clock_flag clock_active;
    int32_t clock_ms = 0;
    int32_t tx_event_ts = 0, tx_event = -1, tx_event_duration = 0;
    str tx_event_key;
    transcoder tx_transcoder;
    timeout rtp_timer;
    int32_t rtp_timeout = 0;
    timeout duration_timer;
    str duration_label;
    std::map<str, timeout> dialog_timers;

    // Voice-quality record of the RTP loop; a first byte of 1 asks for kernel times.
    str quality;
    rtimestamp last_passthrough;
    uint64_t passthrough_packets = 0;
    uint64_t passthrough_bytes = 0;
    uint64_t relayed_packets = 0;
    uint64_t relayed_bytes = 0;

    // Life cycle (call_port_slots.cpp, call_port_clear.cpp, call_port_settings.cpp).
    // Ends the port's dialog and frees the slot: listeners are hung up, links
    // undone, DialogEND sent. A slot outside 0..511 is ignored.
    static void release(int slot);
    // Every field back to its free state, links undone on both sides.
    static void clear(call_port& port);
    // Prepares an allocated port for a new dialog: settings, counters,
    // crypto, sockets, local SDP, timers.
    static void apply_dialog_settings(call_port& port, const str& call_id);
    // Binds the four media sockets on an even port pair of the RTP range;
    // without a pair after 10 tries the port goes on without sockets.
    static void open_rtp_sockets(call_port& port);
    // Conference membership and the RTCP state back to none (the mixer is not told).
    static void reset_conference_and_rtcp(call_port& port);
    static void set_peer(call_port& port, int slot);
    static void update_peer(call_port& port);
    static str get_hangup_reason(const call_port& port) { return port.hangup_reason; }
    static bool is_free(const call_port& port) { return port.index < 0 && !port.in_use; }

    // Timers of the dialog (call_port_timers.cpp): the maximum call duration
    // and the media supervision, both on sip_thread_queue with the slot.
    static void set_max_duration(call_port& port, int seconds, const str& label);
    static void set_rtp_timeout(call_port& port, int seconds);
    // Their callbacks, with the slot (port_supervision.cpp): each hangs the
    // call up with its reason; the media supervision first checks that the
    // media really stopped and tells the operator why it cut an answered call.
    static void abs_hangup(int slot);
    static void rtp_hangup(int slot);
    // Hangs the port up with a reason word ("bye", ...).
    static void hangup(int slot, const str& reason);
    // srtp_required = secure; a secure leg's profile becomes RTP/SAVP
    // (codec_negotiation.cpp).
    static void set_srtp_profile(call_port& port, bool secure);

    // Media channels and listen ring (media_channel.cpp). A channel is named
    // within its port by (source slot, kind); an operation on a pair without
    // a channel does nothing, and a full ring drops the new entry.
    static void open_channel(call_port& port, int source, int kind);
    static void close_channel(call_port& port, int source, int kind);
    static int find_channel(const call_port& port, int source, int kind);   // 0, 1 or -1
    static void clear_channel(call_port& port, int source, int kind);
    // In timestamp order; a frame equal to a queued one goes before it.
    static void queue_frame(call_port& port, int source, int kind, uint32_t codec, uint32_t timestamp,
                            str payload);
    // Timestamp: the previous place's + 80, even when the ring is empty.
    static void append_frame(call_port& port, int source, int kind, uint32_t codec, const str& payload);
    // Replaces the ring's content by one telephone-event frame.
    static void queue_dtmf_event(call_port& port, int source, int kind, uint32_t timestamp, const str& key_bytes,
                                 char event);
    static void queue_listen_block(call_port& port, const str& block);
    // Empty when the ring is empty.
    static str take_listen_block(call_port& port);
    static int listen_count(const call_port& port);

    // Kernel receive time in 8 kHz units, or 0.
    static void receive_rtp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now,
                            uint32_t kernel_time);
    static void receive_rtcp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
    static void receive_t38(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
    // Whether a datagram that arrived on a relay socket is relayed. A new
    // sender becomes the entry's remote address inside the latching window
    // (at the first packet, or after its stream paused more than 100 ms),
    // and after the window only when the datagram continues the SSRC and
    // sequence relayed so far; other datagrams from elsewhere are dropped.
    static bool check_passthrough_source(passthrough_entry& entry, const ip_adr& sender, const str& datagram,
                                         const rtimestamp& now);
    // RTP send path and media clock (rtp_send*.cpp, media_clock.cpp): one
    // 10-ms clock on rtp_thread_queue lets every media-aware port send a
    // packet whenever its packet size has elapsed.
    static void next_rtp_batch();
    static void start_media_clock();
    static void send_step(call_port& port);
    static void send_comfort_noise(call_port& port);
    // The pieces of a step (rtp_send.cpp, rtp_send_dtmf.cpp). send_voice
    // sends one packet of the port's audio, or holds back a silent one;
    // next_frame is one 10-ms block of it encoded for codec; send_rtp puts
    // header, SRTP and counters around a payload and sends it.
    static void send_voice(call_port& port);
    static void next_frame(str& out, call_port& port, int codec);
    static void send_rtp(call_port& port, const str& payload, int payload_type);
    // RFC 4733 telephone events of the event a channel carries, or its tones
    // when the peer has no telephone-event payload type.
    static void send_dtmf(call_port& port);
    // One plain telephone-event packet on the event's start timestamp; the
    // sender protects it when the port is keyed.
    static void build_dtmf_packet(str& out, call_port& port, int event, int duration, bool end);
    static void send_inband_dtmf(call_port& port, int event);
    // The next fax datagram of a port whose T.38 is active (t38*.cpp).
    static void send_t38_step(call_port& port);
    // One RTP datagram to the port's paging group through the shared paging
    // sockets (multicast_ports.cpp).
    static void send_multicast(call_port& port, const str& datagram);

    // Port media commands (port_media_*.cpp): what a leg hears and where
    // its audio goes; each change re-decides the media mode.
    static void update_passthrough(call_port& port);

    // True when the first byte of the quality record asks for kernel times.
    bool wants_receive_times() const { return quality.at(0) != 0; }
};

const int call_port_slots = 512;

// The table of the call ports, indexed by slot like an array. Its storage
// (some 12 MB) is taken from the allocator untouched when the first port is
// built, so the kernel maps none of it until ports are used, and a program
// that never builds a port (most test programs link this library) carries
// none of it among its globals, which a leak check at exit reads page by
// page. A slot's port is built the first time the slot is named, and stays
// built to exit. An idle daemon holds in memory only the ports it has used,
// and a start builds none. The test of a slot's first use is one load of a
// flag that stays set, and the storage's address one more load, so the RTP
// path pays nothing measurable for them.
struct call_port_table {
    static constexpr size_t storage_bytes = sizeof(call_port) * call_port_slots;
    // Set once, before the first built flag, and never moved or freed.
    std::atomic<unsigned char*> storage{nullptr};
    std::atomic<bool> built[call_port_slots];

    call_port& operator[](int slot)
    {
        if (!built[slot].load(std::memory_order_acquire)) [[unlikely]]
            build(slot);
        return *port_at(slot);
    }
    // An unbuilt port is free (its index would be -1).
    bool is_built(int slot) const { return built[slot].load(std::memory_order_acquire); }
    // The slot of a port inside the table, by its address alone (a port being
    // set up may not carry its index yet); -1 for a port elsewhere (a copy).
    // Builds nothing.
    int slot_of(const call_port& port) const;
    // Where the slot's port lives, built or not; the storage must exist (a
    // built port, or reserve()). The acquire of the slot's built flag orders
    // this load after the storage was set.
    call_port* port_at(int slot)
    {
        return reinterpret_cast<call_port*>(storage.load(std::memory_order_relaxed)) + slot;
    }
    // Takes the storage when it has none yet; any thread.
    void reserve();
    // Builds the slot's port once; any thread.
    void build(int slot);
    // Ends the ports built so far, at exit.
    ~call_port_table();
};
extern call_port_table call_ports;
// Call-ID -> slot, one entry per allocated port; ports may share a Call-ID.
extern std::multimap<str, int> call_port_map;
// Where the next allocation starts looking, 0..511.
extern int call_port_cursor;
// Backs the table of call ports (some 12 MB) with 2 MB pages where the kernel
// gives them: the RTP loop touches a few lines of hundreds of ports a pass,
// and on 4 kB pages nearly every port it turns to misses the TLB. The pages
// of ports built so far are gathered into huge ones now; the rest of the
// table gets a huge page at the first touch of each 2 MB, as its ports come
// into use. True when the kernel took the advice and moved the built ports.
bool call_ports_on_huge_pages();

// Takes a free slot for the dialog, gives it the Call-ID and local tag and
// starts its CSeq counter; -1 when all 512 are taken. The caller runs
// apply_dialog_settings next.
int allocate_call_port(const str& call_id, const str& local_tag);
// The first port of the Call-ID whose local tag or else remote tag equals
// the given one; an empty tag matches nothing. -1 when none.
int find_call_port(const str& call_id, const str& local_tag, const str& remote_tag);
// A leg named by a bus command: a number (blanks, an optional "-", digits,
// blanks) is the port's name on the bus (media/call_port_names.h), giving its
// slot only while the slot still holds that dialog; any other text the first
// port of that SIP Call-ID. -1 when none; callers act only on 0..511.
int find_call_port_index(const str& text);
// The allocated port the leg reference names, or null. A name of a free port
// counts as none: what a command wrote to it would reach
// the next call that takes the slot.
call_port* find_live_call_port(const str& text);
int call_port_map_size();

// RTP port range and bind addresses, read from the settings on first use.
extern int rtp_port_begin, rtp_port_end, last_rtp_port;
// An even port of [rtp_port_begin, rtp_port_end); RTCP takes the one above.
int next_rtp_port();
// The address media sockets of that family bind to (raw bytes; the wildcard
// when the setting is empty), read once.
const str& rtp_bind_address(bool ipv6);

bool is_unset_address(const ip_adr& a);
bool timer_is_armed(const timeout& t);
// One of the seven audio codecs (not telephone-event or comfort noise).
bool is_audio_codec(int codec);
