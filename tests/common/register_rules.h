// tests/common/register_rules.h -- test bus rules (lines of
// test-bus-rules.txt) that play the application for a phone's registration:
// alice is found with the password alice-secret in the realm 127.0.0.1, and
// every reported binding is granted the expiry the phone asked.
#pragma once

namespace register_rules {

inline const char* found_policy_rule =
    "GetRegisterPolicy\t<sns:SetRegisterPolicy><CallID>{Call-ID}</CallID><Found>true</Found>"
    "<Realm>127.0.0.1</Realm><Username>alice</Username><Password>alice-secret</Password></sns:SetRegisterPolicy>\n";
inline const char* grant_asked_rule =
    "RegisterRequest\t<sns:RegisterResponse><CallID>{Call-ID}</CallID><CSeq>{CSeq}</CSeq>"
    "<Expires>{Expires}</Expires></sns:RegisterResponse>\n";

} // namespace register_rules
