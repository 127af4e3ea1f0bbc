// security/der.cpp -- reading and writing DER elements by tag and position.
// Owns:    nothing.  Lock: none.  Runs on: any thread.
#include "security/der.h"

#include "runtime/log.h"
#include "runtime/time.h"

// Measures, cuts and builds DER elements held in str buffers. der_element checks a header against
// the bytes present and does the measuring for the take functions and der_read_tlv, which then cut
// the element off the front of the caller's data, so repeated calls walk through siblings. They
// differ on failure: der_take and der_take_element leave data alone, so another tag can be tried,
// while der_read_tlv empties it, which ends a loop that runs until data is empty. The writers and
// der_time stand apart from this reading path.
bool der_element(const str& data, int& out_header, int& out_length)
{
    int available = data.length();
    if (available < 2)
        return false;
    int first = data.at(1);
    if (first < 0x80) {
        out_header = 2;
        out_length = first;
    } else {
        int count = first & 0x7F;
        // 0x80 is the indefinite form, which DER forbids; four bytes already
        // exceed any buffer we could hold.
        if (count < 1 || count > 4 || available < 2 + count)
            return false;
        // Summed in 64 bits, so four length bytes cannot overflow. For 30 82 01 00, count is 2,
        // the length becomes 256 and the header 4 bytes.
        int64_t length = 0;
        for (int i = 0; i < count; i++)
            length = length << 8 | data.at(2 + i);
        // Tested before the cast to int below, which could otherwise turn a huge length negative.
        if (length > available)
            return false;
        out_header = 2 + count;
        out_length = (int)length;
    }
    // Both outputs are already set when this yields false, so they count only after a true result.
    return out_length <= available - out_header;
}

static int skip_zero_bytes(const str& data)
{
    int skip = 0;
    while (skip < data.length() && data.at(skip) == 0)
        skip++;
    return skip;
}

str der_take(int tag, str& data)
{
    int skip = skip_zero_bytes(data);
    str rest = skip ? data.substr(skip) : data;
    int header, length;
    if (rest.at(0) != tag || !der_element(rest, header, length))
        return str();
    str value = rest.substr(header, length);
    // Skipped zero bytes go away together with the element, but stay in data when the match fails.
    // An element without content also returns empty, though data has then moved on.
    data = rest.substr(header + length);
    return value;
}

str der_take_element(int tag, str& data)
{
    int header, length;
    // Zero bytes are not skipped here, unlike in der_take: the tag must be the very first byte.
    if (data.at(0) != tag || !der_element(data, header, length))
        return str();
    str element = data.left(header + length);
    data = data.substr(header + length);
    return element;
}

static const u8 oid_common_name[] = {0x55, 0x04, 0x03};

str der_name_cn(const str& name)
{
    str rest = name;
    str result;
    while (rest.at(0) == 0x31) {
        int header, length;
        // A malformed SET ends the walk and keeps the name found so far.
        if (!der_element(rest, header, length))
            break;
        str set = rest.substr(header, length);
        // Advanced before the OID test, so that the continue below still moves to the next SET.
        rest = rest.substr(header + length);
        str attribute = der_take(0x30, set);
        str oid = der_take(0x06, attribute);
        if (!oid.equals(oid_common_name, sizeof oid_common_name))
            continue;
        // A failed der_take leaves attribute as it was, which is what allows the second try with
        // tag 19.
        str value = der_take(20, attribute);
        if (value.empty())
            value = der_take(19, attribute);
        // Assigned even when empty, so a last CN of another string type clears an earlier name.
        result = value;
    }
    return result;
}

bool der_read_tlv(str& data, int& out_tag, str& out_value)
{
    if (data.length() < 2) {
        if (log_enabled(5, 4))
            log_message(5, 4, "Certificate: Cannot read certificate", str::null);
        data = str();
        return false;
    }
    int header, length;
    if (!der_element(data, header, length)) {
        // Works out the announced length again for the log only: 82 01 F4 is reported as 500
        // bytes.
        int announced = data.at(1);
        if (announced >= 0x80) {
            announced = 0;
            for (int i = 0; i < (data.at(1) & 0x7F) && i < 4 && 2 + i < data.length(); i++)
                announced = announced << 8 | data.at(2 + i);
        }
        if (log_enabled(5, 4))
            log_message(5, 4, str::format("Certificate: Cannot read %d bytes of certificate", announced), str::null);
        data = str();
        return false;
    }
    out_tag = data.at(0);
    out_value = data.substr(header, length);
    data = data.substr(header + length);
    return true;
}

str der_write_tlv(int tag, const str& value)
{
    int length = value.length();
    str out((u8)tag, 1);
    if (length < 128)
        out.append((char)length);
    else if (length <= 65535)
        out.append(str((u8)0x82, (u8)(length >> 8), (u8)length));
    else
        out.append(str((u8)0x83, (u8)(length >> 16), (u8)(length >> 8), (u8)length));
    return out.append(value);
}

str der_length(int length)
{
    // Length 100 gives 64, 200 gives 81 C8 and 500 gives 82 01 F4; three length bytes reach up to
    // 16777215.
    if (length < 128)
        return str((u8)length, 1);
    if (length < 256)
        return str((u8)0x81, (u8)length);
    if (length <= 65535)
        return str((u8)0x82, (u8)(length >> 8), (u8)length);
    return str((u8)0x83, (u8)(length >> 16), (u8)(length >> 8), (u8)length);
}

// Digits at [from, from + count) as a number; -1 when one is not a digit.
static int digits_value(const str& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; i++) {
        int c = text.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool der_time(int tag, const str& content, int64_t& out_seconds)
{
    int year, at;
    if (tag == 0x17 && content.length() == 13) {
        year = digits_value(content, 0, 2);
        if (year < 0)
            return false;
        year += year < 50 ? 2000 : 1900;   // RFC 5280 4.1.2.5.1
        at = 2;
    } else if (tag == 0x18 && content.length() == 15) {
        year = digits_value(content, 0, 4);
        at = 4;
    } else {
        return false;
    }
    // From the month on both forms have the same layout, so at is the only difference. A non-digit
    // gives -1, which the range checks below reject.
    int month = digits_value(content, at, 2);
    int day = digits_value(content, at + 2, 2);
    int hour = digits_value(content, at + 4, 2);
    int minute = digits_value(content, at + 6, 2);
    int second = digits_value(content, at + 8, 2);
    // The day is not compared with the month's length, and second 60 is let through for leap
    // seconds.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60 || content.at(at + 10) != 'Z')
        return false;
    out_seconds = ((days_from_civil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
    return true;
}
