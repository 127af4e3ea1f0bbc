// codecs/codec_table.cpp -- the codec name table and payload type mappings.
#include "codecs/codec_table.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

// Gives each codec name a small number and maps numbers to payload types and back. Start-up
// numbers the well-known names first, then enters their fixed payload types in the system's own
// mapping, and last reads the preference text, which needs both. Names that come later get numbers
// from the same counter until the table is full. Mappings keep each pair in a map and, for small
// keys, in an array that answers most lookups without a search.
int codec_dtmf, codec_ulaw, codec_alaw, codec_gsm, codec_g726, codec_linear, codec_g722, codec_g729,
    codec_cn;

codec_mapping local_codec_maping;

namespace {

std::map<str, int> codec_numbers;   // rtpmap name (lower case, "name/rate") -> number
std::map<int, str> codec_names;     // number -> rtpmap name
// Starts at 1 because 0 stands for no codec.
int next_codec_number = 1;

// G.729 and G.729 Annex A decode alike and share one codec number.
const str c_g729a("g729a");
const str c_g729("g729");
const str c_g729a_8000("g729a/8000");
const str c_g729_8000("g729/8000");

// Holds a pointer, not a number, because the codec numbers are given only when the table is built,
// after this array is set up.
struct fixed_word {
    const char* word;
    int* codec;
};

// Words of a codec list that are not the first part of an rtpmap name.
const fixed_word fixed_words[] = {
    {"ulaw", &codec_ulaw}, {"alaw", &codec_alaw}, {"gsm", &codec_gsm},   {"cn", &codec_cn},
    {"g729", &codec_g729}, {"g726-32", &codec_g726}, {"g722", &codec_g722},
};

// A payload of -1 means the codec gets a number but no entry in the system's own mapping.
struct well_known {
    const char* name;
    int* codec;
    int payload;    // static payload type of RFC 3551, or our choice for telephone events
};

const well_known well_known_codecs[] = {
    {"telephone-event/8000", &codec_dtmf, 101}, {"pcmu/8000", &codec_ulaw, 0},
    {"pcma/8000", &codec_alaw, 8},              {"gsm/8000", &codec_gsm, 3},
    {"g726-32/8000", &codec_g726, 2},           {"l16/8000", &codec_linear, -1},
    {"g722/8000", &codec_g722, 9},              {"g729/8000", &codec_g729, 18},
    {"cn/8000", &codec_cn, 13},
};

// Names come from peers' rtpmap lines, so how many get a number is bounded:
// a peer that sends ever new names must not grow the table without end.
const size_t max_named_codecs = sizeof well_known_codecs / sizeof well_known_codecs[0] + max_learnt_codecs;

int map_lookup(const std::map<int, int>& map, int key)
{
    auto it = map.find(key);
    return it == map.end() ? -1 : it->second;
}

// Shifts by one so that a zeroed array reads as not mapped: payload 0 is stored as 1, and -1 as 0.
// Values below -1 or from 32767 up do not fit and become -1, which sends the lookup to the map.
int16_t fast_entry(int value)
{
    return value >= -1 && value < INT16_MAX ? (int16_t)(value + 1) : (int16_t)-1;
}

int fast_lookup(const int16_t* fast, int size, const std::map<int, int>& map, int key)
{
    // Keys outside the array, negative ones included, must go to the map before the array is
    // indexed.
    if (key < 0 || key >= size)
        return map_lookup(map, key);
    int entry = fast[key];
    if (entry < 0)
        return map_lookup(map, key);
    return entry - 1;
}

} // namespace

void codec_mapping::add(int payload, int codec)
{
    // The maps take every pair; the arrays only repeat those whose key is in range, so both must
    // be written together or lookups would disagree.
    payload_to_codec_map[payload] = codec;
    codec_to_payload_map[codec] = payload;
    if (payload >= 0 && payload < codec_fast_payloads)
        payload_codec_fast[payload] = fast_entry(codec);
    if (codec >= 0 && codec < codec_fast_codecs)
        codec_payload_fast[codec] = fast_entry(payload);
}

int codec_mapping::codec_to_payload(int codec) const
{
    return fast_lookup(codec_payload_fast, codec_fast_codecs, codec_to_payload_map, codec);
}

int codec_mapping::payload_to_codec(int payload) const
{
    return fast_lookup(payload_codec_fast, codec_fast_payloads, payload_to_codec_map, payload);
}

void codec_mapping::clear()
{
    payload_to_codec_map.clear();
    codec_to_payload_map.clear();
    preference.clear();
    std::fill(std::begin(payload_codec_fast), std::end(payload_codec_fast), 0);
    std::fill(std::begin(codec_payload_fast), std::end(codec_payload_fast), 0);
}

int codec_mapping::add_dynamic(int codec)
{
    int payload = 96;
    // The map is sorted, so its last key is the highest payload type. With 101 as the highest the
    // next is 102; with 18, or an empty map, it is 96.
    if (!payload_to_codec_map.empty() && payload_to_codec_map.rbegin()->first >= 96)
        payload = payload_to_codec_map.rbegin()->first + 1;
    add(payload, codec);
    return payload;
}

int get_codec_id(const str& name)
{
    str key = name.to_lower();
    // Drops the channel count, so "L16/8000/1" and "l16/8000" both become "l16/8000" and share a
    // number.
    str third = key.field(2, '/');
    if (!third.empty())
        key = key.field(0, '/') + str("/") + key.field(1, '/');
    if (key == c_g729a_8000)
        key = c_g729_8000;
    auto it = codec_numbers.find(key);
    if (it != codec_numbers.end())
        return it->second;
    // Checked only for new names, so known ones are still found when the table is full, at 9 + 128
    // = 137 names.
    if (codec_numbers.size() >= max_named_codecs)
        return -1;
    int number = next_codec_number++;
    codec_numbers[key] = number;
    codec_names[number] = key;
    return number;
}

str get_codec_name(int codec)
{
    auto it = codec_names.find(codec);
    return it == codec_names.end() ? str::null : it->second;
}

int parse_codec_list(const str& word)
{
    // A number is read as a payload type of the system's own mapping, not as a codec number: "8"
    // gives codec_alaw.
    if (word.is_number())
        return local_codec_maping.payload_to_codec(word.to_int());
    str lower = word.to_lower();
    if (lower == c_g729a)
        lower = c_g729;
    // Compares the part before the slash, so "pcmu" finds "pcmu/8000". Names learnt from peers are
    // searched too, and the first match in map order wins.
    for (const auto& [name, number] : codec_numbers) {
        int slash = name.find(str("/"));
        if ((slash < 0 ? name : name.left(slash)) == lower)
            return number;
    }
    for (const fixed_word& f : fixed_words) {
        if (lower == f.word)
            return *f.codec;
    }
    return 0;
}

void update_codec_preference(const str& codec_preference)
{
    // The list is rebuilt from nothing, in the order of the text: "8 0" gives codec_alaw,
    // codec_ulaw and then codec_dtmf.
    local_codec_maping.preference.clear();
    str text = codec_preference.trim(str::lws);
    while (!text.empty()) {
        int blank = text.find(str::space);
        str word = blank < 0 ? text : text.left(blank);
        // The rest is trimmed each round, so several blanks between words do not produce empty
        // words.
        text = blank < 0 ? str::null : text.substr(blank).trim(str::lws);
        int codec = parse_codec_list(word);
        // A payload type without a mapping comes back as -1 and is left out.
        if (codec >= 0)
            local_codec_maping.preference.push_back(codec);
    }
    local_codec_maping.preference.push_back(codec_dtmf);
}

void build_codec_table(const str& codec_preference)
{
    // All numbers are given before the mapping is filled, and the mapping before the preference
    // text is read, since numeric words in that text are looked up in it.
    for (const well_known& w : well_known_codecs)
        *w.codec = get_codec_id(str(w.name));
    for (const well_known& w : well_known_codecs) {
        if (w.payload >= 0)
            local_codec_maping.add(w.payload, *w.codec);
    }
    update_codec_preference(codec_preference);
}

int local_codec_payload(int codec)
{
    return local_codec_maping.codec_to_payload(codec);
}

int local_payload_to_codec(int payload)
{
    return local_codec_maping.payload_to_codec(payload);
}
