// tests/provisioning/pnp_definitions_test.cpp -- pnp.xml read into file
// entries, User-Agent patterns, MAC prefixes and pnp_parms rows; the choice
// of the entry for a requested file, the vendor of a MAC, the recognition of
// phones by their User-Agent.
#include "provisioning/device_identification.h"
#include "provisioning/pnp_loader.h"
#include "tests/common/log_capture.h"
#include "tests/provisioning/definitions_fixture.h"

namespace pnp_definitions_test {

// The tests hand XML text to load_pnp_entries() and look at the outcome through the current
// definitions, the lookup functions or the pnp_parms table. Each load works on what earlier loads
// in the same test left behind.
class pnp_definitions : public definitions_test {};

// b-phone stands before a-phone on purpose of the choice test: both have the same pattern, and the
// order by name must win over the order in the text. Tags in mixed case, a missing protocol, an
// empty pattern and spaces around a MAC prefix are cases of their own.
const char* const two_entries = R"(<?xml version="1.0"?>
<plug-and-play>
  <FILE name="b-phone" encoding="xml">
    <Pattern>mac############.cfg</Pattern>
    <vendor>acme</vendor>
    <anonymous>TRUE</anonymous>
    <pnp-vendor>^acme$</pnp-vendor><pnp-model>m1</pnp-model><pnp-version>1\..*</pnp-version>
    <pnp-url>http://{ip-adr}/b</pnp-url><pnp-content-type>application/url</pnp-content-type>
  </FILE>
  <file name="a-phone">
    <pattern>mac############.cfg</pattern>
    <protocol>HTTP, tftp</protocol>
    <anonymous>yes</anonymous>
  </file>
  <file name="c-any"><pattern>any-??.txt</pattern></file>
  <file name="d-none"><pattern></pattern></file>
  <Mac-Range vendor="acme">  0A0B0C  </Mac-Range>
</plug-and-play>
)";

TEST_F(pnp_definitions, file_entries_keep_their_fields_and_names_of_any_case_count_but_the_root)
{
    load_pnp_entries("<Plug-And-Play><file name=\"x\"><pattern>x</pattern></file></Plug-And-Play>");
    EXPECT_EQ(pnp_entry_count(), 0) << "a root with capitals is no pnp.xml";
    load_pnp_entries(two_entries);
    definitions_snapshot set = current_definitions();
    // d-none counts too: an entry with an empty pattern is stored, though it is never chosen for a
    // file.
    ASSERT_EQ(set->pnp_entries.size(), 4u);
    const pnp_entry& b = set->pnp_entries.at("b-phone");
    EXPECT_EQ(text(b.encoding), "xml");
    EXPECT_EQ(text(b.pattern), "mac############.cfg");
    EXPECT_EQ(text(b.vendor), "acme");
    EXPECT_EQ(text(b.pnp_vendor), "^acme$");
    EXPECT_EQ(text(b.pnp_model), "m1");
    EXPECT_EQ(text(b.pnp_version), "1\\..*");
    EXPECT_EQ(text(b.pnp_url), "http://{ip-adr}/b");
    EXPECT_EQ(text(b.pnp_content_type), "application/url");
    EXPECT_TRUE(b.tftp && b.http && b.https) << "no protocol child: all three";
    EXPECT_TRUE(b.anonymous) << "TRUE in capitals";
    const pnp_entry& a = set->pnp_entries.at("a-phone");
    // The list is split at the comma, the space after it does no harm, and the case of a protocol
    // name does not matter. What is not listed is refused.
    EXPECT_TRUE(a.tftp && a.http && !a.https) << "HTTP, tftp";
    EXPECT_FALSE(a.anonymous) << "yes is not true";
    EXPECT_EQ(set->mac_vendors.size(), 1u) << "Mac-Range in mixed case";

    // A reload adds and replaces entries but removes none.
    load_pnp_entries("<plug-and-play><file name=\"a-phone\"><pattern>new</pattern></file></plug-and-play>");
    // Fetched again to see the result of the reload. The references a and b belong to the earlier
    // snapshot and must not be used from here on.
    set = current_definitions();
    EXPECT_EQ(set->pnp_entries.size(), 4u);
    EXPECT_EQ(text(set->pnp_entries.at("a-phone").pattern), "new");
    EXPECT_TRUE(set->mac_vendors.empty()) << "the prefixes are read anew";
}

// One request for a file and its expected outcome. The login flag is expected apart from the
// entry, because a request can be refused and still set it.
struct choice_row {
    const char* why;
    const char* file;
    const char* protocol;
    const char* entry;      // "" for not found
    int requires_auth;      // -1: left as it was
};

TEST_F(pnp_definitions, the_first_entry_by_name_whose_pattern_matches_decides)
{
    load_pnp_entries(two_entries);
    // a-phone is not anonymous and b-phone is, so a result of 1 also shows which of the two
    // decided. In the HTTPS row the pattern of a-phone matches and sets the flag, its protocols
    // refuse, and the search does not go on to b-phone.
    const choice_row rows[] = {
        {"twelve hex digits of either case over HTTP", "mac00aAbBcCdD11.cfg", "http", "a-phone", 1},
        {"the same over TFTP", "mac00AABBCCDD11.cfg", "tftp", "a-phone", 1},
        {"a-phone forbids HTTPS: not found though b-phone allows it", "mac00AABBCCDD11.cfg", "https", "", 1},
        {"capitals in the fixed part", "MAC00AABBCCDD11.cfg", "http", "", -1},
        {"a non-hex digit", "mac00AABBCCDD1G.cfg", "http", "", -1},
        {"a longer name", "mac00AABBCCDD11.cfgx", "http", "", -1},
        {"a shorter name", "mac00AABBCCDD1.cfg", "http", "", -1},
        {"? takes any byte, no protocol child allows HTTPS", "any-#!.txt", "https", "c-any", 1},
        {"an empty pattern is never chosen, not even for an empty name", "", "http", "", -1},
    };
    for (const choice_row& r : rows) {
        // The lookup runs twice with opposite starting values. If it writes the flag, both end up
        // the same; only when it leaves the flag alone do they stay false and true.
        bool auth = false, untouched = true;
        str entry = find_pnp_entry_for_mac(r.file, r.protocol, auth);
        bool auth2 = true;
        find_pnp_entry_for_mac(r.file, r.protocol, auth2);
        untouched = !auth && auth2;
        EXPECT_EQ(text(entry), r.entry) << r.why;
        if (r.requires_auth < 0)
            EXPECT_TRUE(untouched) << r.why;
        else
            EXPECT_EQ(auth, r.requires_auth == 1) << r.why;
    }
}

TEST_F(pnp_definitions, small_text_functions)
{
    // The ends of the three ranges 0-9, a-f and A-F. The last value, 0x161, has the low byte of
    // the letter a and counts as well, so the higher bits do not change that answer.
    for (int c : {0x30, 0x39, 0x61, 0x66, 0x41, 0x46, 0x161})
        EXPECT_TRUE(is_hex_digit(c)) << c;
    // The characters just outside those ranges, and zero.
    for (int c : {0x67, 0x47, 0x2f, 0x3a, 0x40, 0x60, 0})
        EXPECT_FALSE(is_hex_digit(c)) << c;
    // An empty pattern does match an empty name here; it is the choice of an entry that passes
    // over empty patterns.
    EXPECT_TRUE(matches_file_pattern("", ""));
    EXPECT_FALSE(matches_file_pattern("a", ""));
    // The length is given because the text contains zero bytes: 4 + 1 + 5 + 1 = 11. Reading ends
    // before the first of them.
    EXPECT_EQ(text(read_nul_terminated(str("name\0octet\0", 11))), "name");
    EXPECT_EQ(text(read_nul_terminated(str("name"))), "") << "no zero byte";
}

TEST_F(pnp_definitions, mac_prefixes_split_at_spaces_and_end_at_a_line_break)
{
    // Splitting at spaces gives the piece AAAAAA, line break, BBBBBB, which is cut at the break,
    // so BBBBBB is lost while CCCCCC after the space is kept. 0004F2 is listed twice to show that
    // the later vendor wins.
    load_pnp_entries("<plug-and-play>"
                     "<mac-range vendor=\"\">111111</mac-range>"
                     "<mac-range vendor=\"first\">\n    AAAAAA\nBBBBBB CCCCCC\n  </mac-range>"
                     "<mac-range vendor=\"later\">0004F2</mac-range>"
                     "<mac-range vendor=\"last\">0004F2</mac-range>"
                     "</plug-and-play>");
    // Lower-case MACs find prefixes written in capitals. An empty MAC, one shorter than a prefix
    // and a prefix with an empty vendor all give an empty vendor.
    struct {
        const char* mac;
        const char* vendor;
    } rows[] = {
        {"AAAAAA000001", "first"}, {"BBBBBB000001", ""},  {"CCCCCC000001", "first"},
        {"aaaaaa000001", "first"}, {"0004f2123456", "last"}, {"111111000001", ""},
        {"", ""},                  {"AAA", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(text(vendor_of_mac(r.mac)), r.vendor) << r.mac;
}

TEST_F(pnp_definitions, the_built_in_patterns_know_the_phones_and_not_the_browsers)
{
    // Has to come before the load: with no patterns, no phone is recognised.
    EXPECT_FALSE(match_pnp_user_agent("Yealink SIP-T46S 66.86.0.15")) << "nothing loaded yet";
    load_pnp_entries(builtin_file("pnp.xml"));
    for (const char* phone : {"Aastra6757i MAC:00-08-5D-12-34-56 V:3.3.1.4322-SIP",
                              "PolycomVVX-VVX_410-UA/5.9.0.9373", "PolycomSoundPoint-SPIP_335-UA/4.0.15.1009",
                              "Cisco/SPA504G-7.6.2", "Linksys/SPA942-6.1.5(a)", "Yealink SIP-T46S 66.86.0.15",
                              "Unidata WPU-7800", "Tecom IP2008", "snomD785/10.1.54.13",
                              "Grandstream GXP2170 1.0.11.3", "orva D6x 2.1.0"})
        EXPECT_TRUE(match_pnp_user_agent(phone)) << phone;
    // The patterns heed case: yealink in small letters and Orva with a capital are refused, while
    // the spellings in the list above are accepted.
    for (const char* other :
         {"curl/7.88.1", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/120.0 "
                         "Safari/537.36",
          "yealink SIP-T46S", "", "Orva D6x"})
        EXPECT_FALSE(match_pnp_user_agent(other)) << other;
    // The built-in file also brings the MAC prefixes, and the digits may be in lower case.
    EXPECT_EQ(text(vendor_of_mac("000413aabbcc")), "snom");
    EXPECT_EQ(text(vendor_of_mac("0ACA1E000001")), "orva");
}

TEST_F(pnp_definitions, parameters_become_rows_whose_active_follows_the_file)
{
    // Only x and y can become rows. The others lack a display text, lack a name, or stand before
    // the vendor of their file entry.
    const char* with_x = "<plug-and-play><file name=\"e\"><vendor>acme</vendor>"
                         "<parameter name=\"x\"><value>1</value><display>X value</display></parameter>"
                         "<parameter name=\"y\"><value>2</value><display>Y value</display></parameter>"
                         "<parameter name=\"nodisplay\"><value>3</value></parameter>"
                         "<parameter name=\"\"><value>4</value><display>No name</display></parameter>"
                         "</file>"
                         "<file name=\"f\"><parameter name=\"early\"><display>Before vendor</display></parameter>"
                         "<vendor>late</vendor></file></plug-and-play>";
    const char* without_x = "<plug-and-play><file name=\"e\"><vendor>acme</vendor>"
                            "<parameter name=\"y\"><value>2</value><display>Y value</display></parameter>"
                            "</file></plug-and-play>";
    // Capturing starts before the load, as the message about the missing vendor is logged while
    // the file is read.
    log_capture_start();
    load_pnp_entries(with_x);
    // The helper joins value, active, display text and vendor with slashes, and gives an empty
    // string for a parameter without a row.
    EXPECT_EQ(parameter("x"), "1/true/X value/acme");
    EXPECT_EQ(parameter("y"), "2/true/Y value/acme");
    EXPECT_EQ(parameter("nodisplay"), "");
    EXPECT_EQ(parameter("early"), "");
    EXPECT_EQ(pnp_parms.row_count(), 2);
    // The message names the parameter by its display text, not by its name, early.
    EXPECT_TRUE(log_capture_has("No vendor specified for parameter Before vendor"));

    // The administrator's value stays through reloads; only active follows.
    pnp_parms.set(pnp_parms.find_row(column::name, "x"), column::value, "admin", false, false);
    // x is gone from this file: its row stays with the administrator's value, and only active
    // turns false.
    load_pnp_entries(without_x);
    EXPECT_EQ(parameter("x"), "admin/false/X value/acme");
    EXPECT_EQ(parameter("y"), "2/true/Y value/acme");
    load_pnp_entries("<Plug-and-play/>");
    EXPECT_EQ(parameter("x"), "admin/false/X value/acme") << "a file of another root changes nothing";
    // The file offers the value 1 again, but the existing row is switched back on with admin kept,
    // and no second row is added.
    load_pnp_entries(with_x);
    EXPECT_EQ(parameter("x"), "admin/true/X value/acme");
    EXPECT_EQ(pnp_parms.row_count(), 2);
}

TEST_F(pnp_definitions, a_foreign_root_leaves_even_the_user_agent_list)
{
    // Both spellings of the tag count, giving two patterns.
    load_pnp_entries("<plug-and-play><http><UA>^phone</UA><ua>^other</ua></http></plug-and-play>");
    EXPECT_EQ(pnp_ua_count(), 2);
    EXPECT_TRUE(match_pnp_user_agent("phone 1"));
    // A root that merely begins with the right name is refused, and so is the next text, which
    // breaks off before its closing tag. Both leave the two patterns in place.
    load_pnp_entries("<plug-and-play-not/>");
    load_pnp_entries("<plug-and-play><http><ua>^phone</ua>");
    EXPECT_EQ(pnp_ua_count(), 2);
    // An empty file with the right root does clear the list: User-Agent patterns are read anew on
    // each valid load, unlike the file entries, which stay.
    load_pnp_entries("<plug-and-play></plug-and-play>");
    EXPECT_EQ(pnp_ua_count(), 0);
    EXPECT_FALSE(match_pnp_user_agent("phone 1"));
}

}  // namespace pnp_definitions_test
