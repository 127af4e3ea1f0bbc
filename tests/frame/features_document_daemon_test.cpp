// doc/features.xml from outside: the real pbx started with --default naming
// it on an empty working directory writes every row and setting the
// document names, cell for cell (a column the schema does not know would be
// dropped without a word, so each cell is looked up in the row files), logs
// no complaint about it, and the accounts it makes work: the extensions
// register with the document's passwords, and the numbers of the
// document's objects are the accounts of their types.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/baresip_peer.h"
#include "tests/common/features_scenario.h"

namespace features_document_daemon_test {

// One cell the document writes.
struct document_cell {
    std::string table;
    int row;
    std::string column;
    std::string value;     // as the document's text has it (XML-escaped)
};

// The text of the attribute in the start tag, "" when it has none.
std::string attribute_of(const std::string& tag, const std::string& name)
{
    size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos)
        return "";
    at += name.size() + 3;
    return tag.substr(at, tag.find('"', at) - at);
}

// The document without its comments.
std::string without_comments(std::string text)
{
    for (size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at))
        text.erase(at, text.find("-->", at) + 3 - at);
    return text;
}

// Every SetEntry's Column of the document.
std::vector<document_cell> document_cells(const std::string& document)
{
    std::vector<document_cell> out;
    std::string text = without_comments(document);
    for (size_t at = text.find("<SetEntry "); at != std::string::npos; at = text.find("<SetEntry ", at + 1)) {
        size_t end = text.find("</SetEntry>", at);
        std::string entry = text.substr(at, end - at);
        std::string start_tag = entry.substr(0, entry.find('>'));
        std::string table = attribute_of(start_tag, "table");
        int row = atoi(attribute_of(start_tag, "row").c_str());
        for (size_t c = entry.find("<Column "); c != std::string::npos; c = entry.find("<Column ", c + 1)) {
            size_t open_end = entry.find('>', c);
            size_t close = entry.find("</Column>", open_end);
            out.push_back({table, row, attribute_of(entry.substr(c, open_end - c), "name"),
                           entry.substr(open_end + 1, close - open_end - 1)});
        }
    }
    return out;
}

// Every SetSetting of the document: name and text.
std::map<std::string, std::string> document_settings(const std::string& document)
{
    std::map<std::string, std::string> out;
    std::string text = without_comments(document);
    for (size_t at = text.find("<SetSetting "); at != std::string::npos; at = text.find("<SetSetting ", at + 1)) {
        size_t open_end = text.find('>', at);
        size_t close = text.find("</SetSetting>", open_end);
        out[attribute_of(text.substr(at, open_end - at), "name")] = text.substr(open_end + 1, close - open_end - 1);
    }
    return out;
}

// The text of the element in an XML file ("(none)" when it has none).
std::string element_text(const std::string& file_text, const std::string& name)
{
    size_t from = file_text.find("<" + name + ">");
    if (from == std::string::npos)
        return file_text.find("<" + name + "/>") != std::string::npos ? "" : "(none)";
    from += name.size() + 2;
    return file_text.substr(from, file_text.find("</" + name + ">", from) - from);
}

class features_document : public features_scenario_test {
protected:
    baresip_peer phone;

    void TearDown() override
    {
        phone.stop();
        features_scenario_test::TearDown();
    }
};

TEST_F(features_document, every_row_and_setting_comes_in_and_the_accounts_work)
{
    ASSERT_TRUE(start_features("<log_level>9</log_level>")) << err() << log_text();
    std::string adapted = slurp_file(folder() + "/features.xml");
    std::vector<document_cell> cells = document_cells(adapted);
    ASSERT_GT(cells.size(), 100u) << "the document's cells as the test reads them";

    // Every cell in its row file, as the document gives it.
    for (const document_cell& c : cells) {
        std::string row = slurp_file(dir + "/" + c.table + "/" + std::to_string(c.row) + ".xml");
        EXPECT_EQ(element_text(row, c.column), c.value) << c.table << " " << c.row << " " << c.column << "\n" << row;
    }
    // Every setting in pbx.xml once the restore saved it: the mail server is
    // the test's.
    std::map<std::string, std::string> settings = document_settings(adapted);
    ASSERT_EQ(settings.count("email_smtp"), 1u);
    EXPECT_EQ(settings["email_smtp"], "127.0.0.1:" + std::to_string(smtp_port));
    std::string saved;
    for (int i = 0; i < 250 && element_text(saved, "email_smtp") != settings["email_smtp"]; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        saved = slurp_file(dir + "/pbx.xml");
    }
    for (const auto& s : settings)
        EXPECT_EQ(element_text(saved, s.first), s.second) << s.first << "\n" << saved;

    // Each number names an account of its type: the primary alias of the
    // users row whose details are in the table of the type.
    struct numbered_account {
        const char* number;
        const char* type;
    };
    const numbered_account accounts[] = {
        {"201", "extensions"}, {"202", "extensions"}, {"203", "extensions"}, {"204", "extensions"},
        {"100", "attendants"}, {"2125550100", "attendants"}, {"300", "conferences"}, {"400", "hunts"},
        {"450", "hoots"},      {"500", "acds"},       {"600", "srvflags"},   {"700", "orbits"},
        {"900", "ivrnodes"},
    };
    std::map<std::string, std::string> user_of_number;
    for (const std::string& r : dumped_rows("user_alias")) {
        size_t name = r.find(" name="), user = r.find(" user=");
        if (name != std::string::npos && user != std::string::npos)
            user_of_number[r.substr(name + 6, r.find(' ', name + 6) - name - 6)] =
                r.substr(user + 6, r.find(' ', user + 6) - user - 6);
    }
    for (const numbered_account& a : accounts) {
        ASSERT_EQ(user_of_number.count(a.number), 1u) << a.number;
        std::string user = slurp_file(dir + "/users/" + user_of_number[a.number] + ".xml");
        EXPECT_EQ(element_text(user, "type"), a.type) << a.number << "\n" << user;
        std::string details = dir + "/" + a.type + "/" + element_text(user, "id") + ".xml";
        EXPECT_FALSE(slurp_file(details).empty()) << a.number << ": " << details;
    }

    // The extensions register with the document's passwords.
    for (const char* extension : {"201", "202", "203", "204"}) {
        ASSERT_TRUE(start_phone(phone, extension)) << extension << "\n" << phone.output() << log_text();
        phone.stop();
    }

    // Nothing in the log says the document or a row of it was refused.
    std::string log = log_text();
    for (const char* complaint : {"ignoring request", "row not created", "Cannot restore default configuration",
                                  "is not a Service Flag"})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint << "\n" << log;
    EXPECT_TRUE(running(daemon_pid));
}

// A comment holding angle brackets before the commands ("*71<number>"):
// the daemon still applies every setting and row after it.
TEST_F(features_document, a_comment_with_brackets_hides_no_command)
{
    ASSERT_TRUE(start_features("", {{"<Config>", "<!-- *71<number> and *62<hhmm> --><Config><!-- <x> -->"}}))
        << err() << log_text();
    std::string saved;
    for (int i = 0; i < 250 && element_text(saved, "save_registration") != "true"; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        saved = slurp_file(dir + "/pbx.xml");
    }
    EXPECT_EQ(element_text(saved, "save_registration"), "true");
    EXPECT_EQ(element_text(saved, "email_smtp"), "127.0.0.1:" + std::to_string(smtp_port));
    EXPECT_EQ(element_text(slurp_file(dir + "/trunks/1.xml"), "name"), "prov");
}

}  // namespace features_document_daemon_test
