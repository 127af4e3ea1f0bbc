// The requests of a call leg follow the route set of their remote tag: loose
// and strict routers, forked early dialogs with their own sets, a 2xx that
// makes a set final, the first target's proxy for out-of-dialog requests and
// the flow of a registration; a request without a set still leaves.
#include "tests/media/leg_fixture.h"

namespace leg_route_sets_test {

// Every test judges routing from the outside: which listening peer the request reaches, its start
// line and its Route values. A peer that must be passed over is drained and has to be empty.
class leg_route_sets : public leg_test {
protected:
    // The leg's BYE towards the remote tag.
    static void bye_to(int slot, const char* tag)
    {
        // The tag selects the route set, so it must be in remote_party before the BYE is built.
        // Changing it lets one leg address several forks in turn.
        call_ports[slot].remote_party.set_tag(str(tag));
        call_port_send_bye(call_ports[slot]);
    }
};

TEST_F(leg_route_sets, loose_routers_of_a_received_invite_carry_the_bye)
{
    leg_peer a, b, t;
    // A received request lists its routers in the order the leg has to pass them, so a stays first
    // and b second.
    sip_packet invite = peer_request("INVITE", "rr-loose", {a.uri("a", ";lr"), b.uri("b", ";lr")}, t.uri("t"));
    int slot = inbound_leg("rr-loose", invite);
    call_port_send_bye(call_ports[slot]);

    std::string bye = a.receive_method("BYE");
    ASSERT_FALSE(bye.empty());
    // Loose routers leave the request URI alone: it is still the contact t, while the packet
    // itself travels to a.
    EXPECT_EQ(start_line(bye), "BYE " + t.uri("t") + " SIP/2.0");
    EXPECT_EQ(header_values(bye, "Route"),
              (std::vector<std::string>{"<" + a.uri("a", ";lr") + ">", "<" + b.uri("b", ";lr") + ">"}));
    // Only the first Route value decides the next hop; b and t would be reached by a's forwarding,
    // which this peer does not do.
    EXPECT_TRUE(b.drain().empty());
    EXPECT_TRUE(t.drain().empty());
}

TEST_F(leg_route_sets, a_strict_router_gets_the_request_addressed_to_itself)
{
    leg_peer s, t;
    // The router's URI has no lr parameter, which is what marks it as strict.
    sip_packet invite = peer_request("INVITE", "rr-strict", {s.uri("s")}, t.uri("t"));
    int slot = inbound_leg("rr-strict", invite);
    call_port_send_bye(call_ports[slot]);

    std::string bye = s.receive_method("BYE");
    ASSERT_FALSE(bye.empty());
    // A strict router expects its own URI in the start line. The contact t moves into the Route
    // header instead, so that the final destination is not lost.
    EXPECT_EQ(start_line(bye), "BYE " + s.uri("s") + " SIP/2.0");
    EXPECT_EQ(header_values(bye, "Route"), std::vector<std::string>{"<" + t.uri("t") + ">"});
    EXPECT_TRUE(t.drain().empty());
}

TEST_F(leg_route_sets, forks_keep_their_own_sets)
{
    leg_peer callee, x, c1, c2;
    int slot = call_port_start_outbound_leg(leg_to(callee, "rr-forks"));
    ASSERT_GE(slot, 0);
    ASSERT_FALSE(callee.receive_method("INVITE").empty());
    call_port& cp = call_ports[slot];
    // Sets are kept by the To tag of the response: f1 gets router x and contact c1, f2 gets no
    // router and contact c2.
    call_port_store_route_set(cp, peer_response(183, "rr-forks", "f1", {x.uri("x", ";lr")}, c1.uri("c1")));
    call_port_store_route_set(cp, peer_response(200, "rr-forks", "f2", {}, c2.uri("c2")));
    EXPECT_EQ(cp.route_sets.size(), 3u);    // the first target and both forks

    // The set of f2 exists but lists no router, so the BYE goes straight to its contact and has no
    // Route header.
    bye_to(slot, "f2");
    std::string straight = c2.receive_method("BYE");
    ASSERT_FALSE(straight.empty());
    EXPECT_EQ(start_line(straight), "BYE " + c2.uri("c2") + " SIP/2.0");
    EXPECT_TRUE(header_values(straight, "Route").empty());

    // The 200 came from f2, yet the early set of f1 must still be there and unchanged when its tag
    // is used again.
    bye_to(slot, "f1");
    std::string routed = x.receive_method("BYE");
    ASSERT_FALSE(routed.empty());
    EXPECT_EQ(start_line(routed), "BYE " + c1.uri("c1") + " SIP/2.0");
    EXPECT_EQ(header_values(routed, "Route"), std::vector<std::string>{"<" + x.uri("x", ";lr") + ">"});
    EXPECT_TRUE(c1.drain().empty());
    EXPECT_TRUE(callee.drain().size() <= 1);   // at most the INVITE again, never a BYE
}

TEST_F(leg_route_sets, a_2xx_replaces_the_set_of_a_180_and_a_later_18x_does_not)
{
    leg_peer callee, p1, p2a, p2b, p3, c;
    int slot = call_port_start_outbound_leg(leg_to(callee, "rr-final"));
    ASSERT_GE(slot, 0);
    call_port& cp = call_ports[slot];
    call_port_store_route_set(cp, peer_response(180, "rr-final", "f", {p1.uri("p1", ";lr")}, c.uri("c")));
    // A set learnt from a provisional response stays open, because the 2xx may still bring another
    // path.
    EXPECT_FALSE(cp.route_sets[str("f")].fixed);
    // Record-Route of a response lists the callee's side first.
    call_port_store_route_set(cp, peer_response(200, "rr-final", "f", {p2a.uri("a", ";lr"), p2b.uri("b", ";lr")},
                                                c.uri("c")));
    // This response arrives after the 2xx has fixed the set. If it were stored, the BYE below
    // would go to p3.
    call_port_store_route_set(cp, peer_response(183, "rr-final", "f", {p3.uri("p3", ";lr")}, c.uri("c")));
    EXPECT_TRUE(cp.route_sets[str("f")].fixed);

    bye_to(slot, "f");
    std::string bye = p2b.receive_method("BYE");
    ASSERT_FALSE(bye.empty());
    EXPECT_EQ(start_line(bye), "BYE " + c.uri("c") + " SIP/2.0");
    // The leg reverses the response's list: a, b in the 200 becomes b, a in the Route header, so
    // the router nearest to the leg comes first.
    EXPECT_EQ(header_values(bye, "Route"),
              (std::vector<std::string>{"<" + p2b.uri("b", ";lr") + ">", "<" + p2a.uri("a", ";lr") + ">"}));
    // p1 belongs to the replaced set and p3 to the ignored one; a packet at either shows which
    // rule was broken.
    EXPECT_TRUE(p1.drain().empty());
    EXPECT_TRUE(p3.drain().empty());
}

// A BYE of a dialog that never got a route set for its tag is logged and
// goes to the remote target: the first target, else the remote party.
TEST_F(leg_route_sets, a_bye_without_route_set_still_leaves)
{
    leg_peer party, callee;
    int inbound = open_dialog("rr-none", "ltag", "rtag");
    call_ports[inbound].local_party.set(str("<sip:2001@pbx.example>;tag=ltag"));
    // This leg has dialled no target and stored no set, so the URI in the remote party is the only
    // address left for the BYE.
    call_ports[inbound].remote_party.set(str_of("<" + party.uri("p") + ">;tag=rtag"));
    call_port_set_trunk(call_ports[inbound], str());
    call_port_send_bye(call_ports[inbound]);
    std::string bye = party.receive_method("BYE");
    ASSERT_FALSE(bye.empty());
    EXPECT_EQ(start_line(bye), "BYE " + party.uri("p") + " SIP/2.0");
    EXPECT_TRUE(header_values(bye, "Route").empty());
    EXPECT_TRUE(log_capture_has("Call rr-none: No route set for tag rtag, sending BYE to " + party.uri("p")));

    int outbound = call_port_start_outbound_leg(leg_to(callee, "rr-unknown"));
    ASSERT_GE(outbound, 0);
    ASSERT_FALSE(callee.receive_method("INVITE").empty());
    // The tag matches no stored set, but this leg did dial a target. The BYE therefore carries the
    // same URI as the INVITE did.
    bye_to(outbound, "never-answered");
    EXPECT_EQ(start_line(callee.receive_method("BYE")), "BYE " + callee.uri("3001") + " SIP/2.0");
}

// Out of dialog means through the outbound proxy: the INVITE, and an ACK
// whose tag has no set of its own (it falls back to the first target's).
TEST_F(leg_route_sets, out_of_dialog_requests_take_the_outbound_proxy)
{
    leg_peer proxy, target;
    outbound_leg_request r = leg_to(target, "rr-proxy");
    // The proxy only changes where the packet is sent. The request URI stays that of the target,
    // as the start lines below show.
    r.outbound_proxy = str_of(proxy.uri("proxy"));
    int slot = call_port_start_outbound_leg(r);
    ASSERT_GE(slot, 0);
    std::string invite = proxy.receive_method("INVITE");
    ASSERT_FALSE(invite.empty());
    EXPECT_EQ(start_line(invite), "INVITE " + target.uri("3001") + " SIP/2.0");

    // The response is never stored as a route set, so the tag busy is unknown when the ACK looks
    // for its path.
    sip_packet refusal = peer_response(486, "rr-proxy", "busy", {}, target.uri("t"));
    // A response repeats the From of its request, which here is the leg's own party.
    refusal.from = call_ports[slot].local_party;
    call_port_send_ack(call_ports[slot], refusal, str());
    std::string ack = proxy.receive_method("ACK");
    ASSERT_FALSE(ack.empty());
    EXPECT_EQ(start_line(ack), "ACK " + target.uri("3001") + " SIP/2.0");
    // Neither the INVITE nor the ACK may bypass the proxy, although both name the target in their
    // start line.
    EXPECT_TRUE(target.drain().empty());
}

// A phone registered over UDP with a flow: every request of the dialog goes
// to where the registration came from, the in-dialog ones too.
TEST_F(leg_route_sets, a_udp_flow_carries_the_invite_bye_and_reinvite)
{
    leg_peer flow;
    registration_route reg;
    reg.has_flow = true;
    // A flow is a pair: the local SIP socket on which the phone registered and the address it
    // registered from, here the peer's port.
    reg.socket = sip_udp_ports.begin()->first;
    reg.address = ip_adr(string_to_ip(str("127.0.0.1")), flow.port);
    reg.transport = sip_transport(sip_transport::udp);
    reg.user_agent = str("Phone/1.0");
    // The leg finds the flow under the name given in its request, so the entry has to exist before
    // the leg is started.
    leg_fixture_state::registrations["reg-1"] = reg;
    outbound_leg_request r;
    r.call_id = str("rr-flow");
    r.from = str("<sip:2001@pbx.example>");
    r.local_tag = str("ltag");
    r.to = str("<sip:3001@pbx.example>");
    // A documentation address: only the flow may take these requests.
    r.targets.push_back(name_addr(str("<sip:3001@192.0.2.9:5062>")));
    r.registration = str("reg-1");
    int slot = call_port_start_outbound_leg(r);
    ASSERT_GE(slot, 0);
    call_port& cp = call_ports[slot];
    // The flow's address takes the form of an outbound proxy URI, transport included, and from
    // there on is used like a configured proxy.
    std::string proxy = "sip:127.0.0.1:" + std::to_string(flow.port) + ";transport=udp";
    EXPECT_EQ(text(cp.outbound_proxy), proxy);
    EXPECT_EQ(text(cp.user_agent), "Phone/1.0");
    EXPECT_TRUE(log_capture_has("Using outbound proxy " + proxy + " because of flow-label"));
    EXPECT_EQ(start_line(flow.receive_method("INVITE")), "INVITE sip:3001@192.0.2.9:5062 SIP/2.0");

    // The set of ft has no router and an unreachable contact. Without the flow taking precedence,
    // the next two requests would go to that contact.
    call_port_store_route_set(cp, peer_response(200, "rr-flow", "ft", {}, "sip:3001@192.0.2.9:5062"));
    // Only the route set of the 200 was stored, so the INVITE is marked as answered by hand; a
    // re-INVITE has to wait while one is outstanding.
    cp.invite_outstanding = false;
    // This also leaves ft in the remote party, from which the re-INVITE below gets its To tag.
    bye_to(slot, "ft");
    EXPECT_EQ(start_line(flow.receive_method("BYE")), "BYE sip:3001@192.0.2.9:5062 SIP/2.0");
    call_port_send_invite(cp);
    std::string reinvite = flow.receive_method("INVITE");
    ASSERT_FALSE(reinvite.empty());
    // The To tag is what makes this INVITE part of the existing dialog instead of a new call.
    EXPECT_NE(header(reinvite, "To").find(";tag=ft"), std::string::npos) << reinvite;
}

TEST_F(leg_route_sets, route_sets_are_logged_when_switched_on_from_the_start)
{
    // The switch must be on before the first leg stores its set; the next test turns it on after
    // one and gets no lines.
    set_setting_raw(setting_log_sip_routing, str("true"));
    leg_peer a, t;
    inbound_leg("rr-log", peer_request("INVITE", "rr-log", {a.uri("a", ";lr")}, t.uri("t")));
    auto lines = logged_with("Route Set for ");
    ASSERT_EQ(lines.size(), 1u);
    // An inbound leg knows its tag at once, so both title and Route line name it. The set is fixed
    // immediately, and the target is printed after the routers.
    EXPECT_EQ(lines[0].first, "Route Set for rr-log (tag=rtag):");
    EXPECT_EQ(lines[0].second, "Route rtag: <" + a.uri("a", ";lr") + ">, <" + t.uri("t") + "> (fixed)\r\n");

    leg_peer callee;
    outbound_leg_request r = leg_to(callee, "rr-log-out");
    r.outbound_proxy = str_of(callee.uri("proxy"));
    ASSERT_GE(call_port_start_outbound_leg(r), 0);
    // The longer prefix keeps the entry of rr-log, which is still in the log, out of the count.
    lines = logged_with("Route Set for rr-log-out");
    ASSERT_EQ(lines.size(), 1u);
    // Before any answer there is no remote tag, so title and Route line come without one, and the
    // proxy gets a line of its own.
    EXPECT_EQ(lines[0].first, "Route Set for rr-log-out:");
    EXPECT_EQ(lines[0].second,
              "Route: <" + callee.uri("3001") + ">\r\nOutbound Proxy: " + callee.uri("proxy") + "\r\n");
}

TEST_F(leg_route_sets, switching_route_logging_on_later_waits_for_a_restart)
{
    leg_peer a, t;
    // This leg stores its set while logging is off, which settles the matter for the later leg
    // too.
    inbound_leg("rr-off", peer_request("INVITE", "rr-off", {a.uri("a", ";lr")}, t.uri("t")));
    set_setting_raw(setting_log_sip_routing, str("true"));
    inbound_leg("rr-on", peer_request("INVITE", "rr-on", {a.uri("a", ";lr")}, t.uri("t")));
    EXPECT_TRUE(logged_with("Route Set for ").empty());
}

TEST_F(leg_route_sets, a_leg_without_trunk_lives_as_long_as_it_may_ring)
{
    // The lifetime is the ring duration plus 32: 60 gives 92 and 120 gives 152. An empty or zero
    // setting leaves the 32 alone.
    const std::pair<const char*, int> rows[] = {{"60", 92}, {"", 32}, {"0", 32}, {"120", 152}};
    int slot = open_dialog("rr-trunk", "ltag", "");
    for (const auto& [setting, lifetime] : rows) {
        set_setting_raw(setting_max_ring_duration, str(setting));
        // The lifetime is worked out in this call, so it is repeated after each change of the
        // setting.
        call_port_set_trunk(call_ports[slot], str());
        EXPECT_EQ(call_ports[slot].invite_lifetime, lifetime) << setting;
    }
}

} // namespace leg_route_sets_test
