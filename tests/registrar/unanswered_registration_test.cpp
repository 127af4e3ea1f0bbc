// A checked REGISTER reported to the application and not answered yet: the
// record goes a second later when the application has caught up with its
// events, and waits on while events are still queued for it (a busy
// application answers late), at most as long as an unanswered record waits.
#include <gtest/gtest.h>

#include "core_registration_state.h"

#include <string>
#include <vector>

#include "corebus/corebus.h"
#include "registrar/register_handling.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"
#include "tests/common/text.h"

namespace unanswered_registration_test {

std::vector<int> answers;
int expired = 0;

bool keep_answer(int, pending_packet& record, const str&)
{
    answers.push_back(record.message.code);
    return true;
}

void no_policy_question(const str&, const str&, const str&, const str&) {}
void no_report(const register_request_report&) {}
void count_expiry(const str&)
{
    expired++;
}
void drop_event(const str&) {}

struct unanswered_case {
    const char* why;
    bool application_behind;   // events wait in ctrl_queue when the timer fires
    int fired;                 // expiry timer runs
    bool record_left;
};

class unanswered_registration : public ::testing::TestWithParam<unanswered_case> {
protected:
    void SetUp() override
    {
        answers.clear();
        expired = 0;
        sip_wire_test_seam.send = keep_answer;
        register_event_test_seam.get_register_policy = no_policy_question;
        register_event_test_seam.register_request = no_report;
        register_event_test_seam.register_expires = count_expiry;
        // No password: the check passes without a challenge.
        set_setting_raw(setting_allow_empty_passwords, "true");
    }
    void TearDown() override
    {
        ctrl_queue_drain(drop_event);
        restore_core_registration_state();
    }

    // The REGISTER of "late-1", past its policy and check, held for the answer.
    static void register_and_check()
    {
        std::string text = "REGISTER sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.5:5060;branch=z9hG4bK-l1\r\n"
                           "From: <sip:alice@pbx.test>;tag=f\r\nTo: <sip:alice@pbx.test>\r\nCall-ID: late-1\r\n"
                           "CSeq: 1 REGISTER\r\nContact: <sip:alice@192.0.2.5:5060>\r\nContent-Length: 0\r\n\r\n";
        sip_packet request(str_of(text));
        request.peer = ip_adr(string_to_ip(str("192.0.2.5")), 5060);
        request.transport = sip_transport(sip_transport::udp);
        request.socket = str("udp:1");
        registration_receive(request, true);
        registration_set_policy(str("late-1"), true, str::null, str("pbx.test"), str("alice"), str::null, false);
    }
};

TEST_P(unanswered_registration, goes_once_the_application_caught_up)
{
    const unanswered_case& c = GetParam();
    register_and_check();
    ASSERT_EQ(reg_ins.count(str("late-1")), 1u);
    ASSERT_EQ(reg_ins[str("late-1")].register_pending.size(), 1u);
    if (c.application_behind)
        queue_ctrl_message(str("<event still queued/>"));
    for (int i = 0; i < c.fired; i++) {
        auto it = reg_ins.find(str("late-1"));
        ASSERT_NE(it, reg_ins.end()) << "gone before run " << i;
        ASSERT_NE(it->second.expiry.queue, nullptr) << "not armed before run " << i;
        it->second.expiry.cancel();
        callback run = it->second.expiry.cb;
        run.invoke();
    }
    EXPECT_EQ(reg_ins.count(str("late-1")), c.record_left ? 1u : 0u);
    EXPECT_EQ(expired, c.record_left ? 0 : 1);
    if (!c.record_left)
        return;
    // The late answer still reaches the phone.
    registration_answer(str("late-1"), 1, 200, str::null, 60);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), 200);
}

INSTANTIATE_TEST_SUITE_P(
    cases, unanswered_registration,
    ::testing::Values(unanswered_case{"caught_up_goes_after_a_second", false, 1, false},
                      unanswered_case{"behind_waits", true, 1, true},
                      unanswered_case{"behind_waits_fourteen_seconds", true, 14, true},
                      unanswered_case{"behind_goes_after_fifteen_seconds", true, 15, false}),
    [](const ::testing::TestParamInfo<unanswered_case>& info) { return std::string(info.param.why); });

} // namespace unanswered_registration_test
