// Torture messages, one case per file in tests/sip/torture: the valid but
// tortuous ones parse, pass the message check and reprint with the same
// meaning; the invalid ones are refused by the check, and parsing and
// printing them does not crash. Files whose name holds "_stream" are taken as
// arrived over TCP.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/settings.h"
#include "tests/sip/sip_message_check.h"
#include "sip/sip_packet.h"
#include "sip_test_util.h"

namespace {

// The conditional in the loop ends it at once when opendir fails, so a missing directory gives an
// empty list, not an error. The tests that loop over this list would then pass without checking
// anything, which is why a separate test demands a minimum number of files.
std::vector<std::string> torture_files(const std::string& kind)
{
    std::vector<std::string> out;
    std::string dir = sip_test_path("torture/" + kind);
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        // The length test comes first because size() - 4 would wrap for shorter names and substr
        // would throw. It also drops "." and "..", which readdir returns too.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".sip")
            out.push_back(dir + "/" + name);
    }
    if (d)
        closedir(d);
    // readdir promises no order, so sorting keeps the order of cases the same on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

bool over_stream(const std::string& path)
{
    // For example, content_length_missing_stream.sip counts as a stream message, and there a
    // missing Content-Length is a fault.
    return path.find("_stream") != std::string::npos;
}

// The label is written even for an empty list, and each entry gets its own brackets, so an entry
// lost, added or moved changes the text.
void add_list(std::string& out, const char* label, const std::vector<name_addr>& list)
{
    out += label;
    for (const name_addr& n : list)
        out += " [" + text_of(n.print()) + "]";
    out += "\n";
}

// Everything a message means, one line a field; headers in order.
std::string meaning(const sip_packet& m)
{
    // The result is one string, so a failed comparison shows the differing line, where operator==
    // would only say that the packets differ.
    std::string out = (m.is_request ? "request " : "response ") + text_of(m.method) + "\n";
    out += "uri " + text_of(m.request_uri.get_text()) + "\ncode " + std::to_string(m.code) + " " + text_of(m.reason);
    out += "\nfrom " + text_of(m.from.print()) + "\nto " + text_of(m.to.print()) + "\ncall-id " + text_of(m.call_id);
    out += "\ncseq " + std::to_string(m.cseq) + " " + text_of(m.cseq_method) + "\nexpires " + text_of(m.expires);
    // A response leaves this line out, so its max_forwards value never decides the comparison.
    if (m.is_request)
        out += "\nmax-forwards " + std::to_string(m.max_forwards);
    out += "\n";
    for (const str& v : m.vias)
        out += "via " + text_of(v) + "\n";
    add_list(out, "route", m.routes);
    add_list(out, "record-route", m.record_routes);
    add_list(out, "path", m.paths);
    add_list(out, "contact", m.contacts);
    for (const sip_header& h : m.headers)
        out += "header " + text_of(h.name) + ": " + text_of(h.value) + "\n";
    out += "type " + text_of(m.content_type) + "\n";
    for (const sdp& s : m.sdps)
        out += "sdp " + text_of(s.print(true)) + "\n";
    for (const str& b : m.bodies)
        out += "body " + text_of(b) + "\n";
    return out;
}

// An address from the range reserved for documentation; here it is only handed to print.
const ip_adr destination(str((u8)192, (u8)0, (u8)2, (u8)99), 5060);

TEST(sip_torture, there_are_cases_of_both_kinds)
{
    // These floors catch a wrong path or an emptied directory. Raise them when cases are added, if
    // the new ones must not vanish unnoticed.
    EXPECT_GE(torture_files("valid").size(), 10u);
    EXPECT_GE(torture_files("invalid").size(), 20u);
}

TEST(sip_torture, valid_messages_pass_and_reprint_with_the_same_meaning)
{
    for (const char* compact : {"false", "true"}) {
        // The setting is global and is not put back, so after this test it stays "true". A test
        // that depends on the long header names has to set it itself, as the next one does.
        set_setting_raw(setting_short_header, compact);
        for (const std::string& path : torture_files("valid")) {
            SCOPED_TRACE(path + " short_header=" + compact);
            sip_packet m(str_of(read_test_file(path)));
            // An empty fault text means accepted. Comparing the text, not a flag, puts the reason
            // into the failure message.
            EXPECT_EQ(text_of(sip_message_fault(m, over_stream(path))), "");
            str printed = m.print(destination, sip_transport(sip_transport::tcp));
            sip_packet again(printed);
            // The reprint carries its Content-Length, so it passes even over a stream.
            EXPECT_EQ(text_of(sip_message_fault(again, true)), "");
            // Both comparisons are needed: meaning() shows which field changed, and operator==
            // must agree with it.
            EXPECT_EQ(meaning(again), meaning(m));
            EXPECT_TRUE(again == m);
            // The first print may differ from the file, for instance in header form, so it is not
            // compared with the file. From then on the text must be stable: parsing and printing
            // it again gives the same bytes.
            EXPECT_EQ(text_of(again.print(destination, sip_transport(sip_transport::tcp))), text_of(printed));
        }
    }
}

TEST(sip_torture, invalid_messages_are_refused_without_a_crash)
{
    for (const std::string& path : torture_files("invalid")) {
        SCOPED_TRACE(path);
        sip_packet m(str_of(read_test_file(path)));
        EXPECT_NE(text_of(sip_message_fault(m, over_stream(path))), "");
        // Whatever the parser made of it still prints with a Content-Length
        // that is the length of the printed body.
        set_setting_raw(setting_short_header, "false");
        std::string printed = text_of(m.print(destination, sip_transport(sip_transport::udp)));
        EXPECT_EQ(head_value(printed, "Content-Length: "), std::to_string(body_of(printed).size()));
    }
}

TEST(sip_torture, each_refusal_names_its_reason)
{
    struct row {
        const char* file;
        const char* reason;
    };
    // The reason is compared as a whole, so rewording one in the check means changing its rows
    // here. A message gets one reason even when several things are wrong with it, so a row also
    // pins which is reported first: for only_line_breaks that is the method, not the absent
    // headers.
    const row rows[] = {
        {"content_length_not_a_number", "bad Content-Length"},
        {"content_length_beyond_the_body", "body shorter than Content-Length"},
        {"content_length_twice_different", "conflicting Content-Length"},
        {"content_length_negative", "bad Content-Length"},
        {"content_length_missing_stream", "no Content-Length"},
        {"missing_via", "no Via"},
        {"missing_from", "no From"},
        {"missing_to", "no To"},
        {"missing_call_id", "no Call-ID"},
        {"missing_cseq", "bad CSeq"},
        {"cseq_not_a_number", "bad CSeq"},
        {"cseq_two_to_the_31", "bad CSeq"},
        {"cseq_wraps_to_one", "bad CSeq"},
        {"cseq_method_differs", "CSeq method differs"},
        {"request_line_without_version", "bad SIP version"},
        {"request_line_wrong_version", "bad SIP version"},
        {"request_line_bad_method", "bad method"},
        {"request_line_without_uri", "bad Request-URI"},
        {"request_line_extra_field", "bad SIP version"},
        {"status_code_two_digits", "bad status code"},
        {"status_code_out_of_range", "bad status code"},
        {"status_code_wraps_to_200", "bad status code"},
        {"nul_byte_in_header", "stray bytes"},
        {"control_byte_in_start_line", "stray bytes"},
        {"garbage_line_among_headers", "bad header name"},
        {"only_line_breaks", "bad method"},
        {"colons_only", "bad method"},
    };
    // A file in the directory without a row here is still covered by the test above, but only for
    // being refused, not for why.
    for (const row& r : rows) {
        std::string path = sip_test_path(std::string("torture/invalid/") + r.file + ".sip");
        sip_packet m(str_of(read_test_file(path)));
        EXPECT_EQ(text_of(sip_message_fault(m, over_stream(path))), r.reason) << r.file;
    }
    // Without the stream, a missing Content-Length is allowed.
    sip_packet datagram(str_of(read_test_file(sip_test_path("torture/invalid/content_length_missing_stream.sip"))));
    // The same file has a row above, where over_stream is true and the reason is "no
    // Content-Length". Only the flag differs here, so the transport alone decides.
    EXPECT_EQ(text_of(sip_message_fault(datagram, false)), "");
}

} // namespace
