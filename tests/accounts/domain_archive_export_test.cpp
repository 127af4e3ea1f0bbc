// `accounts_pbxdb <dir> export-domain <id|name>` writes the domain archive:
// GNU tar and Python's tarfile read it, xmllint accepts its domain.xml, and
// every record travels with names in place of row ids.
#include <regex>

#include "domain_archive_fixture.h"

namespace domain_archive_export_test {

using domain_archive_export = domain_archive_test;

// The first tag that is not "<name>" or "</name>" with a name of lower-case
// letters, digits and "_"; "" when every tag is.
std::string tag_outside_plain_form(const std::string& xml)
{
    // Going from one "<" to the next finds the tags because a "<" inside a value is written as
    // &lt;.
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        size_t end = xml.find('>', at);
        // A "<" that is never closed yields the rest of the text, which cannot match below and is
        // therefore reported.
        std::string tag = xml.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        // The whole tag has to match, so an attribute, a blank or the short form <body/> is
        // reported, and so is the XML declaration.
        if (!std::regex_match(tag, std::regex("</?[a-z_0-9]+>")))
            return tag;
    }
    return "";
}

TEST_F(domain_archive_export, members_are_the_document_then_the_recordings_in_name_order)
{
    make_source_domain();
    std::string archive = export_to("1", "src.tar");
    // Name order is text order, which puts 10, 11 and 12 before 2. A reader must go by the
    // member's name, not by its position.
    EXPECT_EQ(command_output("LC_ALL=C tar -tf '" + archive + "' 2>&1"),
              "domain.xml\n1\n10\n11\n12\n2\n3\n4\n5\n6\n7\n8\n9\n");
    // LC_ALL=C keeps tar's messages in English, so that the search for "warning" can find one.
    std::string verbose = command_output("LC_ALL=C tar -tvf '" + archive + "' 2>&1");
    EXPECT_EQ(verbose.find("warning"), std::string::npos) << verbose;
    // Python's tarfile as a second reader: every member with its size.
    EXPECT_EQ(command_output("python3 -c \"import sys, tarfile\n"
                             "for m in tarfile.open(sys.argv[1]).getmembers(): print(m.name, m.size)\" '" +
                             archive + "' | sed -n '2p;13p'"),
              "1 18\n9 15\n");
    // Recordings in the order the export reads them: the recorded name, the
    // greetings, the messages with a file, the attendant, the IVR node.
    const char* expected[][2] = {
        {"1", "name1.wav"}, {"2", "personal1-1.wav"}, {"3", "personal1-3.wav"}, {"4", "m1.wav"},
        {"5", "m3.wav"},    {"6", "a0.wav"},          {"11", "a5.wav"},         {"12", "ivr.wav"},
    };
    // Each recording holds its own file name, so the content proves which file became which
    // member. It also gives the sizes above: member 9 is a3.wav, 9 bytes of "bytes of " and 6 of
    // the name, 15 in all. The message whose file is gone takes no number, which makes m3.wav
    // member 5.
    for (auto& e : expected)
        EXPECT_EQ(member(archive, e[0]), std::string("bytes of ") + e[1]) << e[0];
}

TEST_F(domain_archive_export, document_is_plain_escaped_xml_with_names_for_ids)
{
    make_source_domain();
    std::string archive = export_to("src.example", "src.tar");
    std::string xml = member(archive, "domain.xml");
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    ASSERT_EQ(xml.rfind("<?xml version=\"1.0\"?>\r\n<domain><domains>", 0), 0u) << xml.substr(0, 80);
    put(archive_dir + "/domain.xml", xml);
    // xmllint prints nothing for a well-formed document. Its complaints are sent to the same
    // output, so a failure shows them in the comparison.
    EXPECT_EQ(command_output("xmllint --noout '" + archive_dir + "/domain.xml' 2>&1; echo status $?"),
              "status 0\n");
    // The declaration is 21 characters and its line end 2; it is cut off because its tag would not
    // pass the plain form.
    std::string body = xml.substr(23);
    EXPECT_EQ(tag_outside_plain_form(body), "") << "no attributes, no white space in tags";
    std::smatch empty;
    // \1 repeats the name of the opening tag, so this finds an element closed with nothing in it.
    // Empty cells have to be left out of the document.
    EXPECT_FALSE(std::regex_search(body, empty, std::regex("<([a-z_0-9]+)></\\1>"))) << empty.str();

    // References appear as names (dial plan 1 as Local) and recordings as member numbers:
    // personal1-3.wav is 3, and the greetings "1 3" become "2 3". Account names have blanks turned
    // into %20 as well as XML escapes, while button cells have only the escapes. Trunk 0 stays 0,
    // as it names no row.
    const char* present[] = {
        "<alias>src.example</alias><alias>www.src.example</alias>",
        "<default_dialplan>Local</default_dialplan>",
        "<moh>Jazz</moh>",
        "<primary>A%20&amp;%20B%20&lt;Sales&gt;</primary><pd>A%20&amp;%20B%20&lt;Sales&gt;</pd>",
        "<primary>40</primary><pd>40</pd><alias>Sales%20Desk</alias><ad>Sales%20Desk</ad>",
        "<dial_plan>Local</dial_plan>",
        "<dial_plan>Global</dial_plan>",
        "<name_use>1</name_use><password>secret</password><personal>3</personal>"
        "<personal_greetings>2 3</personal_greetings><profile>Desk phones</profile>",
        "<adrbook><name>Private</name><number>200</number></adrbook>",
        "<messages><filename>4</filename><from>41</from></messages><messages><from>42</from></messages>"
        "<messages><filename>5</filename><from>43</from></messages>",
        "<body><wavfile>6</wavfile><wf1>7</wf1><wf2>8</wf2><wf3>9</wf3><wf4>10</wf4><wf5>11</wf5></body>",
        "<body><moh>Jazz</moh></body>",
        "<body><trunk>Main SIP</trunk><type>loop</type></body>",
        "<trunks><name>Main SIP</name><to>sip:gw@example.net</to><type>gateway</type></trunks>",
        "<dial_plan_entry><pattern>9*</pattern><preference>1</preference><trunk>Main SIP</trunk></dial_plan_entry>",
        "<trunk>0</trunk>",
        "<trunk>Other trunk</trunk>",
        "<button_list><name>Desk phones</name><user>40</user><buttons><number>1</number>"
        "<parameter>A &amp; B &lt;Sales&gt;</parameter><user>A &amp; B &lt;Sales&gt;</user></buttons>"
        "<buttons><number>2</number><user>0</user></buttons></button_list></domain>",
    };
    for (const char* part : present)
        EXPECT_NE(xml.find(part), std::string::npos) << part;
    // The fixture fills dnd, uuid, last_state and leg, so their absence shows that the export
    // drops them. The trunk of the other domain may appear as a reference, but not as a record
    // with a name.
    for (const char* left_out : {"<dnd>", "<uuid>", "<last_state>", "<leg>", "<id>", "Other trunk</name>"})
        EXPECT_EQ(xml.find(left_out), std::string::npos) << left_out;
}

TEST_F(domain_archive_export, domain_with_only_its_row_is_the_one_member)
{
    pbxdb("create-domain bare.example");
    std::string archive = export_to("bare.example", "bare.tar");
    EXPECT_EQ(command_output("tar -tf '" + archive + "'"), "domain.xml\n");
    std::string xml = member(archive, "domain.xml");
    // The match must cover the whole document, and "." does not take line breaks, so everything
    // after the declaration has to stand on one line.
    EXPECT_TRUE(std::regex_match(
        xml, std::regex("<\\?xml version=\"1.0\"\\?>\r\n<domain><domains>.*<name>bare.example</name>.*</domains>"
                        "<alias>bare.example</alias></domain>")))
        << xml;
}

}  // namespace domain_archive_export_test
