// A `registrations` row keeps copies of the RegisterRequest's texts, not
// slices of the event: a slice in a cell or an index entry would keep the
// whole event text alive as long as the binding. The copies are the same
// texts, and the row is still found by them.
#include <gtest/gtest.h>

#include "registrar/registration_processing.h"
#include "db/column_names.h"
#include "tests/registrar/registration_fixture.h"

namespace registration_row_texts_test {

using registration_fixture::answers;

TEST_F(registration_test, the_row_keeps_no_slice_of_the_event_text)
{
    // The fields as the bus parser gives them: slices of one event text,
    // which holds the envelope and the other fields besides.
    str event_text = str("<sip:41@localhost>;tag=9|<sip:41@localhost>|c-77|<sip:41@127.0.0.1:5070>|udp:127.0.0.1:5070"
                         "|Phone/2|") + str('x', 600);
    register_request_event e = request("", "");
    e.from = event_text.substr(0, 24);
    e.to = event_text.substr(25, 18);
    e.call_id = event_text.substr(44, 4);
    e.contact = event_text.substr(49, 23);
    e.transport = event_text.substr(73, 18);
    e.user_agent = event_text.substr(92, 7);
    process_register_request(e);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].code, 200);
    int row = registrations.find_row(column::callid, "c-77");
    ASSERT_NE(row, 0);
    const std::pair<const char*, const char*> cells[] = {
        {"from", "<sip:41@localhost>;tag=9"}, {"to", "<sip:41@localhost>"}, {"callid", "c-77"},
        {"contact", "<sip:41@127.0.0.1:5070>"}, {"adr", "udp:127.0.0.1:5070"}, {"user_agent", "Phone/2"}};
    const table_row& cells_of_row = registrations.rows.at(row);
    for (auto& c : cells) {
        const str& cell = cells_of_row.cells[(size_t)registrations.column_index(c.first)];
        EXPECT_EQ(registration_fixture::text(cell), c.second) << c.first;
        EXPECT_NE(cell.block, event_text.block) << c.first << " keeps the event text alive";
    }
    for (auto& index : registrations.indexes)
        for (auto& entry : index.second.entries)
            EXPECT_NE(entry.first.block, event_text.block) << "an index entry keeps the event text alive";
    EXPECT_EQ(registrations.find_row_2(column::callid, "c-77", column::event, ""), row);
    EXPECT_EQ(registrations.find_row_3(column::tuser, "1", column::contact, "<sip:41@127.0.0.1:5070>", column::event, ""), row);
}

}  // namespace registration_row_texts_test
