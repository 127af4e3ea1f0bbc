// The SOAP requests that call scripts post to external applications: one
// golden table of every builder's body, each whole envelope also read by
// xmllint. The table holds the optional fields left out and present, the
// texts from callers escaped in every builder (also the ACD queue's state
// words, reason and agent), and bytes no XML document can carry replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../common/command_output.h"
#include "../common/text.h"
#include "calls/soap_requests.h"
#include "corebus/bus_envelope.h"

namespace soap_request_bodies_test {

// Builds each request with its builder, wraps the expected body in the shared envelope head and
// tail, and compares the two byte for byte. Every row's text is produced while the table is
// initialised, so all builders have run before the first comparison. The same bytes then go to a
// file that xmllint parses, which checks that they are well-formed independently of the expected
// text. A failing row does not stop the later ones, and its label tells which it was.
struct golden_case {
    const char* what;
    str built;
    const char* body;   // the text between "<env:Body>" and "</env:Body>"
};

// Varies the five texts in which rows differ; call id, To and duration are fixed and recur in
// every expected welcome body. All five parameters are plain strings, so two swapped arguments
// still compile. An empty extension, agent or reason leaves its element out of the request.
acd_welcome_element welcome(const char* from, const char* state, const char* extension, const char* agent,
                            const char* reason)
{
    acd_welcome_element e;
    e.call_id = "c1@h";
    e.from = from;
    // The quotes and angle brackets make every welcome row expect an escaped To, even the rows
    // that test something else.
    e.to = "\"Q\" <sip:500@d>";
    e.state = state;
    e.extension = extension;
    e.duration = 17;
    e.agent = agent;
    e.reason = reason;
    return e;
}

// Takes both namespace names from the program's constants, so the table follows a change of their
// values and itself fixes only the prefixes env and sns and the layout around them.
std::string envelope_head()
{
    return "<env:Envelope xmlns:env=\"" + text_of(bus_envelope_namespace) + "\" xmlns:sns=\"" +
           text_of(bus_namespace) + "\"><env:Body>";
}

// The closing CRLF is part of the exact comparison; nothing may stand between a body's last tag
// and this text.
const std::string envelope_tail = "</env:Body></env:Envelope>\r\n";

TEST(soap_request_bodies, golden_table)
{
    // Each special character is escaped exactly once: the ampersand that begins an entity written
    // for another character must not be escaped again. The welcome helper takes C strings, so its
    // row spells this text out a second time.
    const str caller = "\"A <&\" <sip:41@d>";
    // Argument order and element order differ: the destination is passed before the caller but
    // written after To, and the queue and agent of an available agent are passed second and third
    // but written last. An empty optional argument drops its element without renumbering the rest,
    // so "", "p2", "" yields Parameter2 alone. In the last row the literal is split after \x01
    // because a hex escape takes every hex digit that follows: \x012 would be the single byte
    // 0x12.
    golden_case cases[] = {
        {"login", soap_calling_card_login("c1@h", "u7", "1234", "sip:41@d", "sip:99@d"),
         "<sns:CallingCardLogin><CallID>c1@h</CallID><UniqueID>u7</UniqueID><Account>1234</Account>"
         "<From>sip:41@d</From><To>sip:99@d</To></sns:CallingCardLogin>"},
        {"credit without parameters",
         soap_calling_card_credit("c1@h", "u7", "1234", "0049301", "sip:41@d", "sip:99@d", "", "", ""),
         "<sns:CallingCardCredit><CallID>c1@h</CallID><UniqueID>u7</UniqueID><Account>1234</Account>"
         "<From>sip:41@d</From><To>sip:99@d</To><Destination>0049301</Destination></sns:CallingCardCredit>"},
        {"credit with only the second parameter",
         soap_calling_card_credit("c1@h", "u7", "1234", "0049301", "sip:41@d", "sip:99@d", "", "p2", ""),
         "<sns:CallingCardCredit><CallID>c1@h</CallID><UniqueID>u7</UniqueID><Account>1234</Account>"
         "<From>sip:41@d</From><To>sip:99@d</To><Destination>0049301</Destination>"
         "<Parameter2>p2</Parameter2></sns:CallingCardCredit>"},
        {"credit with all three parameters",
         soap_calling_card_credit("c1@h", "u7", "1234", "0049301", "sip:41@d", "sip:99@d", "a", "b", "c"),
         "<sns:CallingCardCredit><CallID>c1@h</CallID><UniqueID>u7</UniqueID><Account>1234</Account>"
         "<From>sip:41@d</From><To>sip:99@d</To><Destination>0049301</Destination>"
         "<Parameter1>a</Parameter1><Parameter2>b</Parameter2><Parameter3>c</Parameter3>"
         "</sns:CallingCardCredit>"},
        {"card record with a duration", soap_calling_card_cdr("c1@h", "u7", "0049301", "sip:41@d", "sip:99@d", "63"),
         "<sns:CallingCardCDR><CallID>c1@h</CallID><UniqueID>u7</UniqueID><From>sip:41@d</From>"
         "<To>sip:99@d</To><Destination>0049301</Destination><Duration>63</Duration></sns:CallingCardCDR>"},
        {"card record without a duration", soap_calling_card_cdr("c1@h", "u7", "0049301", "sip:41@d", "sip:99@d", ""),
         "<sns:CallingCardCDR><CallID>c1@h</CallID><UniqueID>u7</UniqueID><From>sip:41@d</From>"
         "<To>sip:99@d</To><Destination>0049301</Destination></sns:CallingCardCDR>"},
        {"card record duration is escaped too",
         soap_calling_card_cdr("c1@h", "u7", "0049301", "sip:41@d", "sip:99@d", "1</Duration><x>"),
         "<sns:CallingCardCDR><CallID>c1@h</CallID><UniqueID>u7</UniqueID><From>sip:41@d</From>"
         "<To>sip:99@d</To><Destination>0049301</Destination><Duration>1&lt;/Duration&gt;&lt;x&gt;</Duration>"
         "</sns:CallingCardCDR>"},
        {"IVR input", soap_ivr_input("7", "12#", "sip:41@d", "sip:80@d", "udp:127.0.0.1:5062"),
         "<sns:IVRInput><CallID>7</CallID><Output>12#</Output><From>sip:41@d</From><To>sip:80@d</To>"
         "<IpAdr>udp:127.0.0.1:5062</IpAdr></sns:IVRInput>"},
        {"agent available", soap_acd_available("c1@h", "500", "41", "sip:42@d", "sip:500@d"),
         "<sns:ACDAvailable><CallID>c1@h</CallID><From>sip:42@d</From><To>sip:500@d</To><Queue>500</Queue>"
         "<Agent>41</Agent></sns:ACDAvailable>"},
        {"welcome with every field", soap_acd_welcome("500", welcome("sip:42@d", "waiting", "41", "43", "busy")),
         "<sns:ACDWelcome><Queue>500</Queue><Element><CallID>c1@h</CallID><From>sip:42@d</From>"
         "<To>&quot;Q&quot; &lt;sip:500@d&gt;</To><Duration>17</Duration><State>waiting</State>"
         "<Extension>41</Extension><Agent>43</Agent><Reason>busy</Reason></Element></sns:ACDWelcome>"},
        {"welcome without extension, agent and reason", soap_acd_welcome("500", welcome("sip:42@d", "waiting", "", "", "")),
         "<sns:ACDWelcome><Queue>500</Queue><Element><CallID>c1@h</CallID><From>sip:42@d</From>"
         "<To>&quot;Q&quot; &lt;sip:500@d&gt;</To><Duration>17</Duration><State>waiting</State>"
         "</Element></sns:ACDWelcome>"},
        {"welcome state, extension, agent and reason escaped",
         soap_acd_welcome("500", welcome("sip:42@d", "a<b", "4&1", "</Agent>", "x<y")),
         "<sns:ACDWelcome><Queue>500</Queue><Element><CallID>c1@h</CallID><From>sip:42@d</From>"
         "<To>&quot;Q&quot; &lt;sip:500@d&gt;</To><Duration>17</Duration><State>a&lt;b</State>"
         "<Extension>4&amp;1</Extension><Agent>&lt;/Agent&gt;</Agent><Reason>x&lt;y</Reason>"
         "</Element></sns:ACDWelcome>"},
        // A caller's display name with "<" and "&", in every builder.
        {"login caller escaped", soap_calling_card_login("c", "u", "a", caller, "t"),
         "<sns:CallingCardLogin><CallID>c</CallID><UniqueID>u</UniqueID><Account>a</Account>"
         "<From>&quot;A &lt;&amp;&quot; &lt;sip:41@d&gt;</From><To>t</To></sns:CallingCardLogin>"},
        {"credit caller escaped", soap_calling_card_credit("c", "u", "a", "d", caller, "t", "", "", ""),
         "<sns:CallingCardCredit><CallID>c</CallID><UniqueID>u</UniqueID><Account>a</Account>"
         "<From>&quot;A &lt;&amp;&quot; &lt;sip:41@d&gt;</From><To>t</To><Destination>d</Destination>"
         "</sns:CallingCardCredit>"},
        {"card record caller escaped", soap_calling_card_cdr("c", "u", "d", caller, "t", ""),
         "<sns:CallingCardCDR><CallID>c</CallID><UniqueID>u</UniqueID>"
         "<From>&quot;A &lt;&amp;&quot; &lt;sip:41@d&gt;</From><To>t</To><Destination>d</Destination>"
         "</sns:CallingCardCDR>"},
        {"IVR input caller escaped", soap_ivr_input("c", "o", caller, "t", "i"),
         "<sns:IVRInput><CallID>c</CallID><Output>o</Output><From>&quot;A &lt;&amp;&quot; &lt;sip:41@d&gt;</From>"
         "<To>t</To><IpAdr>i</IpAdr></sns:IVRInput>"},
        {"agent available caller escaped", soap_acd_available("c", "q", "g", caller, "t"),
         "<sns:ACDAvailable><CallID>c</CallID><From>&quot;A &lt;&amp;&quot; &lt;sip:41@d&gt;</From><To>t</To>"
         "<Queue>q</Queue><Agent>g</Agent></sns:ACDAvailable>"},
        {"welcome caller escaped", soap_acd_welcome("q", welcome("\"A <&\" <sip:41@d>", "s", "", "", "")),
         "<sns:ACDWelcome><Queue>q</Queue><Element><CallID>c1@h</CallID>"
         "<From>&quot;A &lt;&amp;&quot; &lt;sip:41@d&gt;</From><To>&quot;Q&quot; &lt;sip:500@d&gt;</To>"
         "<Duration>17</Duration><State>s</State></Element></sns:ACDWelcome>"},
        // DTMF or a header may carry a control byte or broken UTF-8: no
        // escaping can put them in a document, so they become '?'.
        {"IVR input with bytes no document can hold", soap_ivr_input("c", "1\x01" "2", "\xff" "x", "t", "i"),
         "<sns:IVRInput><CallID>c</CallID><Output>1?2</Output><From>?x</From><To>t</To><IpAdr>i</IpAdr>"
         "</sns:IVRInput>"},
    };
    std::string dir = ::testing::TempDir() + "soap_request_bodies_" + std::to_string(getpid());
    // Fatal, since no row can be parsed without the folder; the quotes keep a path with spaces one
    // shell word.
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::string path = dir + "/request.xml";
    for (const golden_case& c : cases) {
        std::string got = text_of(c.built);
        EXPECT_EQ(got, envelope_head() + c.body + envelope_tail) << c.what;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before xmllint opens it. One path serves all rows, so without truncation a
        // shorter request would keep the tail of a longer one.
        std::ofstream(path, std::ios::trunc) << got;
        // Standard error is merged in and the exit status appended, so a match needs both status 0
        // and no message at all. A warning fails the row, and so does an xmllint that the shell
        // cannot find, which gives status 127.
        EXPECT_EQ(command_output("xmllint --noout '" + path + "' 2>&1; echo exit=$?"), "exit=0\n") << c.what;
    }
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace soap_request_bodies_test
