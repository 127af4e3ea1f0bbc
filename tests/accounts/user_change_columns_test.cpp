// The columns a user may write himself (and his agent state) and the page
// feature names that follow the same rule: forwarding always, the
// usr_change_* columns only while their setting is exactly "true", the SIP
// password shown while perm_sip_pass is.
#include <gtest/gtest.h>

#include "accounts/user_change_columns.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/text.h"

namespace user_change_columns_test {

class user_change_columns : public ::testing::Test {
protected:
    const int ids[2] = {setting_usr_change_sippass, setting_perm_sip_pass};
    str saved[2] = {get_setting(ids[0]), get_setting(ids[1])};

    void TearDown() override
    {
        for (int i = 0; i < 2; i++)
            set_setting_raw(ids[i], saved[i]);
    }
};

struct column_case {
    const char* sippass;
    const char* column;
    bool allowed;
};

TEST_F(user_change_columns, columns_by_setting)
{
    const column_case cases[] = {
        {"true", "cfa", true},       {"false", "cfn_timeout", true}, {"false", "dnd", true},
        {"true", "password", true},  {"false", "password", false},   {"", "password", false},
        {"yes", "password", false},  {"true", "mac", false},         {"true", "admin", false},
        {"false", "cell_dis", true}, {"false", "cell_time", true},   {"false", "cell_mwi", false},
        {"false", "agent_login", true},
    };
    for (const column_case& c : cases) {
        set_setting_raw(setting_usr_change_sippass, c.sippass);
        EXPECT_EQ(single_request_column_allowed(c.column), c.allowed) << c.sippass << " " << c.column;
    }
}

TEST_F(user_change_columns, feature_names_follow_the_columns)
{
    EXPECT_EQ(text_of(user_change_column_of("usr_change_sippass")), "password");
    EXPECT_EQ(text_of(user_change_column_of("usr_change_iac")), "");
    set_setting_raw(setting_usr_change_sippass, "false");
    EXPECT_FALSE(user_change_feature_allowed("usr_change_sippass"));
    EXPECT_TRUE(user_change_feature_allowed("usr_change_iac"));
    set_setting_raw(setting_usr_change_sippass, "true");
    EXPECT_TRUE(user_change_feature_allowed("usr_change_sippass"));
    set_setting_raw(setting_perm_sip_pass, "false");
    EXPECT_FALSE(user_change_feature_allowed("passedit"));
    set_setting_raw(setting_perm_sip_pass, "true");
    EXPECT_TRUE(user_change_feature_allowed("passedit"));
}

}  // namespace user_change_columns_test
