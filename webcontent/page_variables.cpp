// webcontent/page_variables.cpp -- the page variable dispatch (see the header).
#include "webcontent/page_variables.h"

#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "webcontent/account_fragments.h"
#include "webcontent/selection_lists.h"
#include "webcontent/feature_tests.h"
#include "webcontent/navigation_menus.h"
#include "webcontent/page_fragment_hooks.h"
#include "webcontent/page_texts.h"
#include "webcontent/session_values.h"
#include "webcontent/status_variables.h"
#include "webcontent/variable_command.h"
#include "webcontent/web_texts.h"
#include "web/http_request.h"

namespace {

// Opening members raise skip_count when their test fails, closing members
// lower it by the same test: regions nest by counting.
void apply_conditional(http_request& request, bool test, bool opening)
{
    // A passing test leaves the count alone at both ends of a region. With two nested failing
    // regions the count goes 1, 2, 1, 0, and output resumes at 0. The closing marker must
    // therefore get the same test result as its opening one, so a compared variable must not
    // change in between.
    if (!test)
        request.skip_count += opening ? 1 : -1;
}

// True means that the name was a conditional and has been counted, whether its test passed or
// failed.
bool run_conditional(http_request& request, const str& name, const str& command)
{
    str a = command_field(command, 1);
    if (name == "start_enabled" || name == "end_enabled") {
        apply_conditional(request, feature_test(request, a), name == "start_enabled");
        return true;
    }
    if (name == "lang_on" || name == "lang_off") {
        apply_conditional(request, session_language_is(request, a), name == "lang_on");
        return true;
    }
    // The tests below compare a session variable and need a session; the two pairs above are
    // answered without this check.
    if (!request.session)
        return false;
    str b = command_field(command, 2);
    // Looked up with find, since indexing would create the variable just by testing it. An absent
    // variable compares as empty text.
    auto it = request.session->variables.find(a);
    // Read in place: the session is shared by the connections of its browser,
    // and a copied handle would join the value's ring on every marker.
    static const str absent;
    const str& value = it == request.session->variables.end() ? absent : it->second;
    if (name == "if" || name == "fi") {
        apply_conditional(request, value == b, name == "if");
        return true;
    }
    if (name == "ifn" || name == "fin") {
        apply_conditional(request, value != b, name == "ifn");
        return true;
    }
    return false;
}

// The system administrator passes for whatever level a page asks for. A domain administrator also
// passes for "user" pages, while the console level stands apart and passes for "console" alone. A
// level not listed sees nothing.
bool level_may_see(int level, const str& wanted)
{
    if (level == level_system_admin)
        return true;
    if (level == level_domain_admin)
        return wanted == "domain" || wanted == "user";
    if (level == level_user)
        return wanted == "user";
    if (level == level_console)
        return wanted == "console";
    return false;
}

}

int expand_web_variable(http_request& request, const str& command, const str& group)
{
    str name = command_field(command, 0);
    // Conditionals run before the skip_count test, because the closing marker of a suppressed
    // region lies inside it and must still lower the count.
    if (run_conditional(request, name, command))
        return 0;
    if (request.skip_count != 0)
        return 0;
    if (!request.session) {
        if (log_enabled(5, 0))
            log_message(5, 0, "Need a session", str::null);
        return 0;
    }
    if (name == "permission") {
        // Only records the refusal; expansion goes on. For a page, expand_and_send looks at the
        // status afterwards and sends the 403 instead of the text. A permission marker in a
        // suppressed region is not reached.
        if (!level_may_see(request.session->level, command_field(command, 1)))
            request.status = 403;
        return 0;
    }
    if (name == "allow") {
        request.session->variables["allow"] = command_rest(command, 1);
        return 0;
    }
    // The families are asked in turn, and the first that knows the name ends the search. A name
    // known to two of them would go to the earlier one.
    if (expand_selection_list(request, name, command, group))
        return 0;
    // expand_session_value hands back its own result here, so that a value of 1 can reach the
    // template processor.
    int result = 0;
    if (expand_session_value(request, name, command, result))
        return result;
    if (expand_page_text(request, name, command, group))
        return 0;
    if (expand_navigation_menu(request, name, command))
        return 0;
    if (expand_status_variable(request, name, command, group))
        return 0;
    if (expand_page_fragment(request, name, command, group))
        return 0;
    if (name == "registrations")
        return expand_registration_table(request, command, group);
    if (name == "wavlink")
        return expand_wav_link(request, command);
    if (name == "wavfile")
        return expand_wav_file(request, command);
    // An unknown name leaves the page text as it is and shows up in the log alone.
    if (log_enabled(5, 1))
        log_message(5, 1, str::format("Unknown SSI command %s", command), str::null);
    return 0;
}

str backslash_escape(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        char c = (char)text.at(i);
        // Example: a"b becomes a\"b, and a single backslash becomes two.
        if (c == '"' || c == '\\')
            out.append("\\");
        out.append(text.substr(i, 1));
    }
    return out;
}

str octal_escape(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        // The cast to unsigned char keeps bytes from 0x80 up, such as those of UTF-8 letters, from
        // turning into huge numbers and makes the shifts below well defined.
        unsigned b = (unsigned char)text.at(i);
        if (b < 0x20 || b == '"' || b == '<' || b == '>' || b == '&' || b == '\'') {
            // Three octal digits from the top two, middle three and low three bits. For '<', 0x3C
            // or 60, they are 0, 7 and 4, which gives \074. The final 0 ends the C string.
            char digits[5] = {'\\', (char)('0' + (b >> 6)), (char)('0' + ((b >> 3) & 7)), (char)('0' + (b & 7)), 0};
            out.append(digits);
        } else {
            out.append(text.substr(i, 1));
        }
    }
    return out;
}
