// The IVR node of doc/features.xml with a local application: the python3
// server of the IVR-node tests stands on the address the document names
// (adapted to its port) and answers the node's request with the destination
// 202. baresip 201 calls 900: the node plays its prompt, 201 types 1, 2, 3,
// and once the input times out the application gets the SOAP request
// IvrInput with the digits and 201's and 900's addresses; its answer sends
// the call to 202, whose phone answers.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "tests/common/features_scenario.h"
#include "tests/net/peer_process.h"

namespace features_ivr_node_daemon_test {

class features_ivr_node : public features_scenario_test {
protected:
    std::unique_ptr<peer_process> application;
};

TEST_F(features_ivr_node, the_application_gets_the_digits_and_sends_the_call_to_202)
{
    std::string application_folder = folder() + "/application";
    mkdir(application_folder.c_str(), 0700);
    application = std::make_unique<peer_process>();
    ASSERT_TRUE(application->start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/ivr/ivr_output_server.py",
                                    application_folder, "200,0,dest=202"}));
    std::string first = application->read_line(10000);
    ASSERT_EQ(first.rfind("PORT ", 0), 0u) << first;
    application_port = std::stoi(first.substr(5));
    ASSERT_NO_FATAL_FAILURE(start_with_phones({201, 202}));

    int answered_202 = events(phone_202, "CALL_ESTABLISHED");
    ASSERT_TRUE(phone_201.dial("sip:900@localhost"));
    ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text() << log_text();
    EXPECT_TRUE(wait_log("ex_enter_customer_id.wav", 10)) << "the node's prompt\n" << log_text();
    usleep(500000);
    for (char k : std::string("123")) {
        ASSERT_TRUE(phone_201.send_key(std::string(1, k)));
        usleep(300000);
    }

    std::string post = application->read_line(20000);
    std::string body_file = application_folder + "/body-1.xml";
    EXPECT_EQ(post, "POST /ivr IvrInput text/xml " + body_file) << log_text();
    std::string xml = slurp_file(body_file);
    std::regex input("<sns:IVRInput><CallID>[0-9]+</CallID><Output>123</Output><From>[^<]*sip:201@"
                     "[^<]*</From><To>[^<]*sip:900@[^<]*</To>");
    EXPECT_TRUE(std::regex_search(xml, input)) << xml;
    EXPECT_EQ(application->read_line(15000), "ANSWERED 1");

    EXPECT_TRUE(wait_more(phone_202, "CALL_ESTABLISHED", answered_202, 20))
        << "the application's destination\n" << phone_202.control_text() << log_text();
    int closed = events(phone_202, "CALL_CLOSED");
    phone_201.hangup();
    EXPECT_TRUE(wait_more(phone_202, "CALL_CLOSED", closed, 20)) << phone_202.control_text();
}

}  // namespace features_ivr_node_daemon_test
