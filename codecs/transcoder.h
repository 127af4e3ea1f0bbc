// codecs/transcoder.h -- conversion between 16-bit linear samples (8000 a
// second, little-endian, in a str) and RTP payloads of every codec number.
// Owns:    per transcoder: the GSM and G.729A coder states of both directions
//          (each made on its first use, null until then),
//          the samples waiting for the GSM encoder, the samples kept by the GSM
//          decoder, and the G.726 and G.722 states.
// Lock:    none; a transcoder is used only by the thread that serves its port or
//          stream (the RTP thread).
// Runs on: the RTP thread.
//
// GSM 06.10 is coded by libgsm, G.729 Annex A by bcg729 (each transcoder holds
// its own context objects, so no global state pointer is needed); G.726 at
// 32 kbit/s, G.722 at 64 kbit/s and G.711 are our own.
#pragma once

#include "codecs/g722.h"
#include "codecs/g726.h"
#include "runtime/str.h"

struct gsm_state;
struct bcg729EncoderChannelContextStruct_struct;
struct bcg729DecoderChannelContextStruct_struct;

class transcoder {
public:
    gsm_state* gsm_decoder;
    gsm_state* gsm_encoder;
    str gsm_waiting;        // input short of a whole 160-sample frame
    str gsm_kept;           // decoded samples not yet handed out
    g726_state g726_encoder;
    g726_state g726_decoder;
    bcg729EncoderChannelContextStruct_struct* g729_encoder;
    bcg729DecoderChannelContextStruct_struct* g729_decoder;
    g722_codec g722;

    transcoder();
    ~transcoder();
    // A copy is a freshly initialised transcoder: no state or sample is copied.
    transcoder(const transcoder&);
    transcoder& operator=(const transcoder&);

    // out = the payload for codec coded from samples (an odd trailing byte is
    // ignored). GSM keeps what does not fill a frame for the next call; G.729A
    // drops what does not fill a 10 ms frame; an unknown codec codes mu-law.
    void encode(str& out, int codec, const str& samples);
    // out = the samples decoded from payload. For GSM, take_all hands out every
    // decoded sample, otherwise 10 ms at a time (an empty payload hands out the
    // rest); every other codec decodes the whole payload.
    void decode(str& out, int codec, const str& payload, bool take_all);

    // Fresh encoder state for GSM or G.729A (other codecs: nothing); the old
    // one goes, the new one is made when next used.
    void reset_encoder(int codec);
    // Fresh GSM and G.729A states of both directions, made when next used;
    // G.726, G.722 and the sample strings are left as they are.
    void reset_codecs();

private:
    void create_states();
    void destroy_states();
    void decode_gsm(str& out, const str& payload, bool take_all);
};

// Converts one payload of from_codec into to_codec through linear samples:
// decoded by from (all GSM samples taken at once), coded by to.
void transcoder_convert(str& out, transcoder& from, int from_codec, const str& payload,
                        transcoder& to, int to_codec);
