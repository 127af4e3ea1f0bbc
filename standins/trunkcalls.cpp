// standins/trunkcalls.cpp -- the call-record outputs until they land.
#include "standins/trunkcalls.h"

#include "runtime/bitmap.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "standins/standin_log.h"

// Stands in for the call-record outputs by noting that they were called. The four outputs format
// their arguments and pass them to note_standin_call, which logs the name and, while the flag is
// set, appends a line to the shared vector. The picture and score functions bypass that vector.
bool trunkcalls_standin_record = false;
std::vector<str> trunkcalls_standin_calls;

static void note_standin_call(const char* name, const str& arguments)
{
    // The log call comes before the flag test, so it happens with recording off as well.
    standin_called(name);
    if (trunkcalls_standin_record)
        trunkcalls_standin_calls.push_back(str::format("%s %s", name, arguments));
}

void send_cdr_email(int cdre_row)
{
    note_standin_call("send_cdr_email", str(cdre_row, 0));
}

void send_trunk_cdr_email(const str& recipients, int call_object, int leg)
{
    note_standin_call("send_trunk_cdr_email",
                      str::format("%s, %d, %d", format_arg(recipients), format_arg(call_object), format_arg(leg)));
}

void append_cdr_file(const str& file_name, int call_object, int leg)
{
    note_standin_call("append_cdr_file",
                      str::format("%s, %d, %d", format_arg(file_name), format_arg(call_object), format_arg(leg)));
}

void record_call_quality(int mos, unsigned start_seconds, unsigned end_seconds, int domain_id, bool trunk_leg)
{
    // Arguments 43, 100, 160, 2 and true are recorded as "record_call_quality 43, 100, 160, 2,
    // true".
    note_standin_call("record_call_quality",
                      str::format("%d, %u, %u, %d, %s", format_arg(mos), format_arg(start_seconds),
                                  format_arg(end_seconds), format_arg(domain_id), trunk_leg ? "true" : "false"));
}

void write_calls_bitmap(str& out, bool)
{
    standin_called("write_calls_bitmap");
    bitmap blank;
    blank.create(241, 101, 4);
    // Palette entry 0 is made white, and no pixel is drawn before encoding.
    blank.set_palette(0, 255, 255, 255);
    out = encode_bmp(blank);
}

int vq_report_mos(const str&)
{
    return 127;
}
