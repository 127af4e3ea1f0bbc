// The CSeq counters of dialogs: where a counter starts, which methods take a
// new number and which reuse the INVITE's, and requests outside any dialog.
#include <gtest/gtest.h>

#include "sip/dialog_cseqs.h"
#include "sip/sip_words.h"

TEST(dialog_cseqs, ack_and_cancel_reuse_the_invite_number_and_other_methods_count_up)
{
    dialog_cseqs.clear();
    new_dialog_cseq(str("cseq-call"), str("tag1"));
    ASSERT_EQ(dialog_cseqs.count(str("cseq-call tag1")), 1u);
    int start = dialog_cseqs[str("cseq-call tag1")].first;
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 32767);
    // A second start keeps the running counter.
    next_dialog_cseq(m_options, str("cseq-call"), str("tag1"));
    new_dialog_cseq(str("cseq-call"), str("tag1"));
    struct row {
        const str& method;
        int expected;   // offset from the start
    };
    for (row c : {row{m_invite, 1}, row{m_ack, 1}, row{m_cancel, 1}, row{m_bye, 2}, row{m_invite, 3}, row{m_ack, 3}})
        EXPECT_EQ(next_dialog_cseq(c.method, str("cseq-call"), str("tag1")), start + c.expected)
            << std::string(c.method.data(), (size_t)c.method.length());
    remove_dialog_cseq(str("cseq-call"), str("tag1"));
    EXPECT_TRUE(dialog_cseqs.empty());
}

TEST(dialog_cseqs, ack_before_any_invite_gets_zero_and_no_counter_gives_a_random_number)
{
    dialog_cseqs.clear();
    new_dialog_cseq(str("cseq-plain"), str());
    ASSERT_EQ(dialog_cseqs.count(str("cseq-plain")), 1u);
    EXPECT_EQ(next_dialog_cseq(m_ack, str("cseq-plain"), str()), 0);
    dialog_cseqs.clear();
    EXPECT_GT(next_dialog_cseq(m_register, str("cseq-none"), str("t")), 0);
    EXPECT_TRUE(dialog_cseqs.empty());
}
