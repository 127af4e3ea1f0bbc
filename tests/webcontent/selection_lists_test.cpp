// The account-type labels that `list_users` hands to the users CSV: triples
// of type, value and label up to the first incomplete one.
#include "../web/web_connection_fixture.h"
#include "builtin/dictionary.h"
#include "webcontent/selection_lists.h"

namespace selection_lists_test {

// Each check opens a session, hands a whole `list_users` command line to users_type_labels and
// compares the returned pairs as a map, so neither the order of the labels nor a repeated type is
// checked.
class selection_lists : public web_connection_test {
protected:
    std::map<std::string, std::string> labels(const std::string& command)
    {
        std::string id = add_session(1);
        server->session = &session_of(id);
        std::map<std::string, std::string> out;
        for (const auto& label : users_type_labels(*server, str_of(command)))
            out[text_of(label.first)] = text_of(label.second);
        return out;
    }
};

TEST_F(selection_lists, users_type_labels_stop_at_the_first_incomplete_triple)
{
    typedef std::map<std::string, std::string> labels_map;
    for (const char* item : {"ext", "hunt", "ta"})
        dict_set_translation("g", item, "en", str_of(std::string("T-") + item));
    // The word after the command is the dictionary group: ext is looked up in g and becomes T-ext.
    // The value 1 between type and label does not appear in the result.
    EXPECT_EQ(labels("list_users g extensions 1 ext hunts 1 hunt"),
              (labels_map{{"extensions", "T-ext"}, {"hunts", "T-hunt"}}));
    EXPECT_EQ(labels("list_users g extensions 1 ext hunts"), (labels_map{{"extensions", "T-ext"}}));
    // Runs of blanks separate like one blank. The trailing b has neither value nor label and is
    // dropped.
    EXPECT_EQ(labels("list_users   g   a 1 ta b"), (labels_map{{"a", "T-ta"}}));
    EXPECT_EQ(labels("list_users g"), labels_map{});
}

}  // namespace selection_lists_test
