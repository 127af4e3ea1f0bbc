// Automatic recordings: the name the template gives for a call, the one
// SetRecording "tape" per name and leg, the cost-center placeholder that a
// later code renames, and names that values from the call cannot lead out of
// recordings/.
#include <gtest/gtest.h>

#include "call_ending_fixture.h"
#include "calls/call_recording.h"
#include "calls/call_resources.h"
#include "accounts/timezones.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace call_recording_names_test {

const uint64_t nine_oh_five = 1898759100000ull;   // 2030-03-03 09:05:00 UTC

class call_recording_names : public call_ending_test {
protected:
    int domain = 0;
    int account = 0;
    int call = 0;
    int leg = 0;

    void SetUp() override
    {
        call_ending_test::SetUp();
        walltime_pin(nine_oh_five);
        // The recording settings as a fresh working directory has them.
        for (int id : {setting_record_location, setting_record_compress, setting_timezone})
            set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
        read_timezones(str());   // GMT alone
        domain = domains.new_row(false);
        domains.set(domain, column::name, "D", false, false);
        account = make_extension();
        int alias = user_alias.new_row(false);
        user_alias.set(alias, column::name, "41", false, false);
        user_alias.set(alias, column::domain, decimal(domain), false, false);
        users.set(account, column::alias, decimal(alias), false, false);
        users.set(account, column::domain, decimal(domain), false, false);
        call = make_call("attendant", "connected", domain);
        cobjs.set(call, column::from, "\"Anna\" <sip:42@D>", false, false);
        leg = add_leg(call, "7");
        legs.set(leg, column::to, "<sip:43@D>", false, false);
        take_queued();
    }

    static void use_template(const char* name_template)
    {
        set_setting_raw(setting_record_location, str(name_template));
    }

    static std::string tape(const char* name)
    {
        return text_of(set_recording_body("7", "tape", name, false, false, 3600));
    }
};

TEST_F(call_recording_names, the_default_template_names_domain_account_date_time_direction_and_caller)
{
    start_call_recording(call, leg, account, "o", str());
    const char* name = "recordings/D/41/20300303-090500-o-42.wav";
    EXPECT_EQ(joined(bodies()), joined({tape(name)}));
    EXPECT_EQ(cell(legs, leg, "rec"), name);
    EXPECT_EQ(count_lines_containing(std::string("The call ") + std::to_string(call) + " is being recorded at " + name),
              1);
    // The same recording again: the leg is already recorded to that file.
    start_call_recording(call, leg, account, "o", str());
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(cell(legs, leg, "rec"), name);
    // Another direction is another file, listed after the first.
    start_call_recording(call, leg, account, "i", str());
    EXPECT_EQ(joined(bodies()), joined({tape("recordings/D/41/20300303-090500-i-42.wav")}));
    EXPECT_EQ(cell(legs, leg, "rec"), std::string(name) + " recordings/D/41/20300303-090500-i-42.wav");
}

TEST_F(call_recording_names, compression_follows_its_setting)
{
    set_setting_raw(setting_record_compress, str("yes"));
    start_call_recording(call, leg, account, "o", str());
    EXPECT_EQ(joined(bodies()),
              joined({text_of(set_recording_body("7", "tape", "recordings/D/41/20300303-090500-o-42.wav", true,
                                                 false, 3600))}));
}

TEST_F(call_recording_names, an_empty_template_records_nothing)
{
    use_template("");
    start_call_recording(call, leg, account, "o", str());
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(cell(legs, leg, "rec"), "");
}

TEST_F(call_recording_names, values_from_the_call_stay_one_component_under_recordings)
{
    struct party_case {
        const char* from;
        const char* name;
    } cases[] = {
        {"<sip:../../x@D>", "recordings/D/41/20300303-090500-o-_._.._x.wav"},
        {"<sip:..@D>", "recordings/D/41/20300303-090500-o-_..wav"},
        {"<sip:a%5cb@D>", "recordings/D/41/20300303-090500-o-a_b.wav"},   // the URI's escape is undone first
        {"<sip:a\\b@D>", "recordings/D/41/20300303-090500-o-a_b.wav"},
    };
    for (const party_case& c : cases) {
        legs.set(leg, column::rec, str(), false, false);
        cobjs.set(call, column::from, c.from, false, false);
        start_call_recording(call, leg, account, "o", str());
        EXPECT_EQ(joined(bodies()), joined({tape(c.name)})) << c.from;
    }
}

TEST_F(call_recording_names, a_template_that_leads_out_of_recordings_records_nothing)
{
    for (const char* name_template : {"/tmp/$n.wav", "$r/../$n.wav", "records/$n.wav", "$r\\..\\$n.wav"}) {
        use_template(name_template);
        forget_log(name_template);
        start_call_recording(call, leg, account, "o", str());
        EXPECT_TRUE(bodies().empty()) << name_template;
        EXPECT_EQ(cell(legs, leg, "rec"), "") << name_template;
        EXPECT_EQ(count_lines_containing("is outside the recordings directory, not recording"), 1) << name_template;
    }
}

TEST_F(call_recording_names, a_missing_cost_center_code_is_a_placeholder_that_the_code_renames)
{
    use_template("$r/$c.wav");
    start_call_recording(call, leg, account, "o", str());
    EXPECT_EQ(joined(bodies()), joined({tape("recordings/%cmc%.wav")}));
    set_call_cmc(call, "77");
    EXPECT_EQ(joined(bodies()),
              joined({text_of(change_record_filename_body("7", "tape", "recordings/77.wav"))}));
    // With the code known, the name has it at once.
    legs.set(leg, column::rec, str(), false, false);
    start_call_recording(call, leg, account, "o", str());
    EXPECT_EQ(joined(bodies()), joined({tape("recordings/77.wav")}));
}

TEST_F(call_recording_names, one_table_of_template_expansions)
{
    struct expansion_case {
        const char* name_template;
        const char* extra;
        const char* name;
    } cases[] = {
        {"$r/x-$x.wav", "", "recordings.wav"},              // the literal prefix of $x goes with it
        {"$r/x-$x.wav", "tag", "recordings/x-tag.wav"},     // and stays with an extra text
        {"x-$x$r/a.wav", "", "recordings/a.wav"},           // from the start of the name
        {"$$$i$U$l", "", "$o43@D7"},                       // a dollar, direction, callee, leg name
        {"$r/$q$A$M$O.wav", "", "recordings/41DD.wav"},    // an unknown pair is dropped
        {"$d$D$t$T", "", "2030030320300303090500090500"},  // date and time of one instant
        {"$r/end$", "", "recordings/end$"},                 // a last lone dollar stays
        {"$r/$n-$N", "", "recordings/42-42"},
    };
    for (const expansion_case& c : cases)
        EXPECT_EQ(text_of(expand_recording_name(c.name_template, domain, account, "o", "42", "43@D", "GMT", str(),
                                                "7", c.extra)),
                  c.name)
            << c.name_template;
}

TEST_F(call_recording_names, the_local_date_and_time_is_taken_once_and_kept)
{
    str date_time;
    cached_local_date_time(date_time, "GMT");
    EXPECT_EQ(text_of(date_time), "2030 03 03 09:05:00 1");
    walltime_pin(nine_oh_five + 3600000);
    cached_local_date_time(date_time, "GMT");
    EXPECT_EQ(text_of(date_time), "2030 03 03 09:05:00 1");
}

}  // namespace call_recording_names_test
