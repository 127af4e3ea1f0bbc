// The texts an IVR node reads: the action-list test on the target, the
// items and parameters of an action list, the destination of an IVROutput
// answer and the input timer's Expires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ivr/ivrnode_texts.h"
#include "runtime/str.h"

namespace ivrnode_texts_test {

// Copies by length, so a NUL byte inside a value would make a comparison fail instead of cutting
// the text short.
std::string text(const str& s)
{
    return std::string(s.data(), s.length());
}

TEST(ivrnode_texts, the_first_field_names_an_action_list_in_any_case)
{
    // The first field ends at ":" or "?" and must be the whole word, so "actions:bye" and
    // "xaction:bye" fail while a bare "action" passes. Leading colons are skipped, a leading blank
    // is not.
    struct list_case {
        const char* target;
        bool list;
    } cases[] = {{"action:goto?dest=1", true},   {"ACTION:bye", true},          {"::Action::bye", true},
                 {"action", true},               {"actions:bye", false},        {"http://h/action", false},
                 {"", false},                    {"xaction:bye", false},        {" action:bye", false}};
    // EXPECT lets the loop go on after a failure, and the streamed target tells which row failed.
    for (const list_case& c : cases)
        EXPECT_EQ(is_ivrnode_action_list(c.target), c.list) << c.target;
}

// Each item as "name(key=value,...)", items joined by blanks.
std::string listed(const std::vector<ivrnode_action>& actions)
{
    std::string out;
    for (const ivrnode_action& action : actions) {
        // An empty out is enough to recognise the first item, since every item adds at least "()".
        if (!out.empty())
            out += " ";
        out += text(action.name) + "(";
        // Reset for each action, because out already holds the item's name here and cannot tell
        // whether a comma is due.
        bool first = true;
        for (const auto& p : action.parameters) {
            out += (first ? "" : ",") + text(p.first) + "=" + text(p.second);
            first = false;
        }
        out += ")";
    }
    return out;
}

TEST(ivrnode_texts, an_action_list_gives_its_items_in_order)
{
    // An item without a name is dropped with its parameters, as in "action:?x=1", and so is a
    // parameter without a key. A key without a value stays, with an empty one. A repeated key
    // keeps its last value: name=a&name=b gives name=b.
    struct items_case {
        const char* target;
        const char* items;
    } cases[] = {
        {"action:goto?dest=201", "goto(dest=201)"},
        {"action:dialplan?plan=Night+Plan", "dialplan(plan=Night Plan)"},
        {"action:set?name=dnd&value=true:bye", "set(name=dnd,value=true) bye()"},
        {"action:jump:bye", "jump() bye()"},
        {"action::goto?dest=201:::bye:", "goto(dest=201) bye()"},
        {"action:set?name=a&name=b&&value==x=y", "set(name=b,value=x:y)"},  // "=" decodes to ":"
        {"action:set?=x&name=&value", "set(name=,value=)"},
        {"action:cmc?value=%41%3a%2b", "cmc(value=A:+)"},
        {"action:?:bye", "bye()"},
        {"action:?x=1", ""},
        {"action", ""},
        {"action:", ""},
        {"action:Goto?Dest=1", "Goto(Dest=1)"},
    };
    for (const items_case& c : cases)
        EXPECT_EQ(listed(parse_ivrnode_actions(c.target)), c.items) << c.target;
}

TEST(ivrnode_texts, the_answer_names_the_last_destination_of_an_envelope)
{
    // Element names match in any case and under any prefix, but only along the path Envelope,
    // Body, IVROutput, Destination. The last match wins across several IVROutput elements, hence
    // "3". Entities are decoded, and a body that is empty, not XML or cut off gives an empty text.
    struct answer_case {
        const char* body;
        const char* destination;
    } cases[] = {
        {"<ns:Envelope><ns:Body><ns:IVROutput><ns:Destination>201</ns:Destination></ns:IVROutput></ns:Body>"
         "</ns:Envelope>",
         "201"},
        {"<?xml version=\"1.0\"?>\r\n<!-- c --><soap:envelope xmlns:soap=\"x\"><soap:BODY><IvrOutput>"
         "<CallID>5</CallID><Call-ID>6</Call-ID><destination>a&amp;b@x.test</destination></IvrOutput>"
         "</soap:BODY></soap:envelope>",
         "a&b@x.test"},
        {"<Envelope><Body><IVROutput><Destination>1</Destination><Destination>2</Destination></IVROutput>"
         "<IVROutput><Destination>3</Destination></IVROutput></Body></Envelope>",
         "3"},
        {"<Envelope><Body><Other><Destination>1</Destination></Other></Body></Envelope>", ""},
        {"<Envelope><IVROutput><Destination>1</Destination></IVROutput></Envelope>", ""},
        {"<Body><IVROutput><Destination>1</Destination></IVROutput></Body>", ""},
        {"<html><body>201</body></html>", ""},
        {"", ""},
        {"201", ""},
        {"<Envelope><Body><IVROutput><Destination>", ""},
    };
    for (const answer_case& c : cases)
        EXPECT_EQ(text(ivr_output_destination(c.body)), c.destination) << c.body;
}

TEST(ivrnode_texts, the_timer_column_gives_milliseconds)
{
    // Seconds become milliseconds from the leading digits alone: "10s" gives 10 * 1000, while "x"
    // and " 3" start with no digit and give 0. The cap is 86400 seconds, which also takes in a
    // number too long for an integer.
    struct timer_case {
        const char* timeout;
        const char* expires;
    } cases[] = {{"2", "2000"},   {"5", "5000"},     {"10s", "10000"},         {"x", "0"}, {" 3", "0"},
                 {"0", "0"},      {"86400", "86400000"}, {"86401", "86400000"}, {"99999999999999999999", "86400000"}};
    for (const timer_case& c : cases)
        EXPECT_EQ(text(ivrnode_timer_expires(c.timeout)), c.expires) << c.timeout;
}

}  // namespace ivrnode_texts_test
