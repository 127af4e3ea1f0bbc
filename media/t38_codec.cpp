// media/t38_codec.cpp -- building and reading UDPTL datagrams (see the header).
#include "media/t38_codec.h"

#include "runtime/log.h"

namespace {

// T.30 indicators as this port sends them.
const int indicator_no_signal = 0;
const int indicator_cng = 1;
const int indicator_ced = 2;
// IFP types of data: the frame's bytes, and its end.
const int data_hdlc = 0;
const int data_hdlc_fcs_ok = 2;
// The address and control bytes lead the frame; its third byte names it.
const int frame_type_offset = 2;
const int frame_tsi = 0xC2;
// Header bytes of a data IFP before the field: type byte, count, field byte,
// 16-bit length.
const int field_header = 5;
// Steps counted at most in the idle phase, so the counter never overflows.
const int ticks_cap = 1 << 30;

str two_bytes(int value)
{
    return str((u8)((value >> 8) & 0xff), (u8)(value & 0xff));
}

// The history is cut to the redundancy depth before writing, so the count and the entries agree,
// and the new primary joins it only afterwards. Starting at sequence 0, no-signal gives 00 00, 01
// 00, 00 00; a CED after it gives 00 01, 01 04, then the count 00 01 and the earlier primary 01
// 00.
void build_datagram(t38_state& s, int indicator)
{
    str primary((u8)1, (u8)(indicator << 1));
    while ((int)s.history.size() > s.redundancy_depth)
        s.history.erase(s.history.begin());
    str d = two_bytes(s.next_seq);
    d.append(primary);
    d.append(two_bytes((int)s.history.size()));
    for (const auto& entry : s.history)
        d.append(entry.second);
    s.last_datagram = d;
    s.next_seq++;
    s.history[s.next_seq] = primary;
}

// Bit 0 trades places with bit 7 and so on: 0x82 becomes 0x41, the letter A.
u8 reverse_bits(int b)
{
    int r = 0;
    for (int i = 0; i < 8; i++)
        if (b & (1 << i))
            r |= 0x80 >> i;
    return (u8)r;
}

// With 4090 bytes held and 10 arriving, room is 6: the overflow is logged and 6 bytes are kept.
// Later pieces find room 0 and are dropped without another log line, until finish_frame empties
// the buffer.
void collect_hdlc(t38_state& s, const str& data)
{
    int room = t38_hdlc_frame_cap - s.hdlc_frame.length();
    if (data.length() <= room) {
        s.hdlc_frame.append(data);
        return;
    }
    // Logged once per frame: when it first overflows.
    if (room > 0 && log_enabled(2, 4))
        log_message(2, 4, str::format("T.38 HDLC frame longer than %d bytes: the rest is dropped",
                                      t38_hdlc_frame_cap), str::null);
    if (room > 0)
        s.hdlc_frame.append(data.left(room));
}

void finish_frame(t38_state& s)
{
    if (s.hdlc_frame.at(frame_type_offset) == frame_tsi) {
        str id = s.station_id;
        // The characters arrive last one first, so each is put in front of those before it: the
        // bytes 82 42 become "BA".
        for (int i = frame_type_offset + 1; i < s.hdlc_frame.length(); i++) {
            str front(reverse_bits(s.hdlc_frame.at(i)), 1);
            front.append(id);
            id = front;
        }
        id = id.trim(str(" \t\r\n"));
        if (id.length() > t38_station_id_cap) {
            if (log_enabled(2, 4))
                log_message(2, 4, str::format("T.38 station id longer than %d characters: the rest is dropped",
                                              t38_station_id_cap), str::null);
            id = id.left(t38_station_id_cap);
        }
        s.station_id = id;
    }
    // Cleared for frames of every type, so the next one starts empty and its type byte is again at
    // offset 2.
    s.hdlc_frame.clear();
}

bool decode_data(t38_state& s, const str& ifp)
{
    // At least 6 bytes are needed, the five header bytes and one byte of field, before the fixed
    // offsets below are read.
    if (ifp.length() - 2 <= 3)
        return false;
    int type = (ifp.at(0) >> 1) & 63;
    int field = ifp.at(2);
    // The length is sent less one, so 00 03 means 4 bytes. It must fit in the IFP before substr
    // takes the field.
    int length = ((ifp.at(3) << 8) | ifp.at(4)) + 1;
    if (field_header + length > ifp.length())
        return false;
    if (((field >> 4) & 7) != 0)
        return false;
    if (type == data_hdlc) {
        collect_hdlc(s, ifp.substr(field_header, length));
        return true;
    }
    if (type == data_hdlc_fcs_ok) {
        finish_frame(s);
        return true;
    }
    return false;
}

} // namespace

bool t38_sequence_is_newer(int seq, int last)
{
    if (last < 0)
        return true;
    // The distance is taken modulo 65536: after 65535, number 2 is 3 ahead and newer, while 65535
    // after 2 is 65533 ahead and so old. A repeat gives 0 and is refused.
    int ahead = (seq - last) & 0xffff;
    return ahead != 0 && ahead < 0x8000;
}

// A datagram is built only at tick 0 of a phase and repeated on the later steps. In phase 1 the
// third step still returns the CED datagram although it has set phase 0 already; the step after it
// builds no-signal.
str t38_next_packet(t38_state& s)
{
    if (s.phase == 0) {
        if (s.ticks == 0)
            build_datagram(s, indicator_no_signal);
        if (s.ticks < ticks_cap)
            s.ticks++;
    } else {
        if (s.ticks == 0)
            build_datagram(s, indicator_ced);
        s.ticks++;
        if (s.ticks >= t38_ced_steps) {
            s.phase = 0;
            s.ticks = 0;
        }
    }
    return s.last_datagram;
}

void t38_reset(t38_state& s)
{
    s.reset();
}

bool t38_decode(t38_state& s, const str& datagram)
{
    if (datagram.length() < 3)
        return false;
    // The length byte must be nonzero and its IFP must end within the datagram. Only this primary
    // is read; the redundant ones behind it are ignored.
    int ifp_length = datagram.at(2);
    if (ifp_length == 0 || 3 + ifp_length > datagram.length())
        return false;
    int seq = (datagram.at(0) << 8) | datagram.at(1);
    if (!t38_sequence_is_newer(seq, s.last_seq))
        return false;
    // Stored before the IFP is decoded, so a datagram refused further down still uses up its
    // number.
    s.last_seq = seq;
    str ifp = datagram.substr(3, ifp_length);
    int first = ifp.at(0);
    // A clear top bit marks an indicator. Each one is accepted, but only CNG changes the phase,
    // and a repeated CNG starts the three CED steps again.
    if ((first & 0x80) == 0) {
        if (((first >> 1) & 63) == indicator_cng) {
            s.phase = 1;
            s.ticks = 0;
        }
        return true;
    }
    return decode_data(s, ifp);
}
