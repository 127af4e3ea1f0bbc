// tests/common/console_recorder.h -- the tests of the folders below web/ see
// what reaches the web console: each entry of the console posting table
// notes its call. The post and the call update log their names as
// "Recorded call: <name>" (what recorded_calls() reads); every post is
// kept with its account, domain, text and kind, and the call-state token
// counts the wake-ups. The updates are texts that name what was built
// (the orbit update is empty, as the console's own).
#pragma once

#include <string>
#include <vector>

#include "accounts/console_posting_hooks.h"
#include "tests/common/call_recorder.h"
#include "tests/common/text.h"

namespace console_recorder {

struct console_post {
    int account;
    int domain;
    std::string text;
    std::string kind;
};
inline std::vector<console_post> posts;
inline int call_state_changes = 0;

inline void post(int account_id, int domain_id, const str& xml, const str& kind)
{
    record_call("post_state_change");
    posts.push_back(console_post{account_id, domain_id, text_of(xml), text_of(kind)});
}
inline void call_state_change() { call_state_changes++; }
inline str token() { return str(call_state_changes, 0); }
inline str extension_update(int account_id, const str& column, const str& value)
{
    return str::format("extension %d %s %s", account_id, column, value);
}
inline str call_update(int account_id, int call_object, int leg_id, bool inbound)
{
    record_call("build_console_call_update");
    return str::format("call %d %d %d %s", account_id, call_object, leg_id, inbound ? "in" : "out");
}
inline str orbit_update(int, int, int, bool) { return str(); }

// The posts so far as "account domain kind [text]", only those of the kind
// when one is given.
inline std::vector<std::string> posted(const std::string& kind = std::string())
{
    std::vector<std::string> out;
    for (const console_post& p : posts)
        if (kind.empty() || p.kind == kind)
            out.push_back(std::to_string(p.account) + " " + std::to_string(p.domain) + " " + p.kind + " [" + p.text +
                          "]");
    return out;
}

}  // namespace console_recorder

// Fills the table with the recorder and forgets what it recorded before.
inline void record_console_entries()
{
    namespace r = console_recorder;
    console_postings = {r::post,        r::call_state_change, r::token, r::extension_update,
                        r::call_update, r::orbit_update,      nullptr};
    r::posts.clear();
    r::call_state_changes = 0;
}
