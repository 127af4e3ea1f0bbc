// media/conference_mixer.h -- the conference mixers: every 20 ms each mixer
// adds two 10-ms blocks of its members' voices and a running announcement,
// and hands every member the sum without its own voice.
// Owns:    confmixs (conference id -> mixer), each mixer's members, queued
//          blocks, announcement reader and mixing timer.
// Lock:    srv_run_mutex, like all call-port state; the mixers have no lock
//          of their own.
// Runs on: the RTP thread (member audio from the receive path, mixing on
//          rtp_thread_queue); the SIP worker (joining, leaving, announcements).
//
// A level gate per member keeps out a member whose sound stays well below
// what the conference plays to him (his echo, his room), so quiet lines do not
// add noise to everybody's mix.
#pragma once

#include <map>

#include "codecs/wav_reader.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "runtime/timeout.h"

const int confmix_ring_blocks = 8;
const int confmix_most_queued = 6;      // 60 ms wait at most per member
const int confmix_block_bytes = 160;    // 10 ms of 16-bit samples
const int confmix_first_threshold = 1024;

struct confmix_member {
    int read_index = 0;
    int write_index = 0;
    str ring[confmix_ring_blocks];
    str current;                // this member's block in the mix being made; empty: none
    int speech_level = 0;       // running peak of the member's own blocks
    int heard_level = 0;        // running peak of the blocks sent to the member
    int threshold = confmix_first_threshold;

    int queued() const
    {
        int n = write_index - read_index;
        return n < 0 ? n + confmix_ring_blocks : n;
    }
};

class confmix {
public:
    int id;
    timeout timer;                  // on rtp_thread_queue, calls next_sample(id)
    rtimestamp next_tick;           // zero when never set
    wav_reader_ref announcement;
    str pending;                    // announcement file names, single blanks between
    bool muted = false;             // only moderators feed the mix
    std::map<int, confmix_member> members;   // by call port slot

    explicit confmix(int conference_id) : id(conference_id) {}

    // Slots outside 0..511 are ignored. Adding binds the port's conference
    // channel and starts the clock with the first member; removing releases
    // the channel and stops the clock with the last.
    void add_member(int port);
    void remove_member(int port);
    // One 160-byte block of a member's decoded sound; dropped when the gate
    // refuses it or 6 blocks already wait.
    void member_audio(int port, const str& block);
    // The member's queue and levels back to 0 (the threshold stays).
    void reset_member(int port);
    // Blank-separated file names, played one after the other.
    void add_announcement(const str& files);

    void start(const rtimestamp& now);
    void stop();
    // Arms the timer for the next tick on the 20-ms grid, or at now when the
    // grid has fallen behind.
    void schedule(const rtimestamp& now);
    // One 10-ms block: the members' queued blocks and the announcement mixed
    // and placed in every member's conference channel.
    void mix_block();

    // The timer's callback: two blocks, then the next tick.
    static void next_sample(int conference_id);
};

extern std::map<int, confmix> confmixs;
int confmix_count();

// The level of a block: its largest sample, 0 when none is positive.
int block_peak(const str& block);
// Whether the member's block joins the mix; updates his speech level and
// threshold.
bool confmix_gate(confmix_member& member, const str& block);

// The conference part of a port joining conference id (0: none): leaves the
// mixer of its old conference (erased with its last member), then joins the
// mixer of the new one (made when there is none). Nothing when id is the
// port's conference already.
void confmix_set_conference(int slot, int id);
// Decoded samples a port received, to its conference in whole blocks (a
// shorter rest is dropped): only when the port is in a conference whose mixer
// exists, the port is not muted, and the conference is not muted or the port
// is its moderator.
void confmix_port_audio(int slot, const str& samples);
