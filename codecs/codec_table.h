// codecs/codec_table.h -- codec numbers, their rtpmap names, payload type
// mappings and the preferred codec list.
// Owns:    the name table (rtpmap name <-> codec number: the nine well-known
//          names and at most max_learnt_codecs names from peers), the number
//          counter, the nine well-known codec numbers and local_codec_maping
//          (the system's own payload types and preference list).
// Lock:    none of its own. build_codec_table runs at start-up before other
//          threads; get_codec_id afterwards runs under srv_run_mutex.
// Runs on: the server core's threads.
//
// A codec number names an encoding inside the system; payload types are a per
// peer matter. 0 means no codec, -1 not found.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "runtime/str.h"

extern int codec_dtmf, codec_ulaw, codec_alaw, codec_gsm, codec_g726, codec_linear, codec_g722,
    codec_g729, codec_cn;

// Payload types and codec numbers the mapping also keeps in arrays, for the
// lookups every RTP packet makes; others are looked up in the maps.
const int codec_fast_payloads = 128;
const int codec_fast_codecs = 256;

// Two-way mapping between payload types and codec numbers, with an ordered list
// of codecs in order of preference (duplicates allowed).
struct codec_mapping {
    std::map<int, int> payload_to_codec_map;
    std::map<int, int> codec_to_payload_map;
    std::list<int> preference;
    // The maps again, kept by add and clear: the value + 1, 0 when not
    // mapped, -1 when the value does not fit (the map has it).
    int16_t payload_codec_fast[codec_fast_payloads] = {};
    int16_t codec_payload_fast[codec_fast_codecs] = {};

    void add(int payload, int codec);           // overwrites both directions
    int codec_to_payload(int codec) const;      // -1 when not mapped
    int payload_to_codec(int payload) const;    // -1 when not mapped
    void clear();                               // both maps and the preference list
    int add_dynamic(int codec);                 // next dynamic payload type (96 and up)
};

extern codec_mapping local_codec_maping;

// Start-up: numbers the well-known names, fills local_codec_maping and builds
// the preference list from the text of the codec preference setting.
void build_codec_table(const str& codec_preference);

// Codec numbers given to rtpmap names beyond the well-known ones.
const int max_learnt_codecs = 128;

// Number of an rtpmap name; a new name gets the next number while fewer than
// max_learnt_codecs names were learnt, later new names -1 (not found).
int get_codec_id(const str& name);
str get_codec_name(int codec);          // "pcmu/8000" ...; empty for a number never given
int parse_codec_list(const str& word);  // payload type or codec name; 0 unknown, -1 unmapped payload

// Rebuilds the preference list of local_codec_maping from the setting's text
// (payload types or names separated by blanks); codec_dtmf always comes last.
// The settings store calls it with the new value whenever the setting changes.
void update_codec_preference(const str& codec_preference);

int local_codec_payload(int codec);
int local_payload_to_codec(int payload);
