// tests/provisioning/ringtone_dialplan_test.cpp -- ringtones.xml read into
// tones and the three tone names, dialplans.xml into vendor dial plans, the
// two selects of the settings pages, and reloads while the core's readers
// look the definitions up.
#include <atomic>
#include <thread>

#include "provisioning/melody_select.h"
#include "provisioning/pnp_loader.h"
#include "provisioning/provisioning_hook_entries.h"
#include "provisioning/ringtone_loader.h"
#include "provisioning/vendor_dial_plans.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "tests/common/log_capture.h"
#include "tests/provisioning/definitions_fixture.h"

namespace ringtone_dialplan_test {

// Feeds ringtone and dial-plan XML to the loaders and checks what the lookups and the settings
// pages' selects then return. Tones and PnP entries go in as strings and are read back from a
// snapshot or through the hooks, while dial plans are first written to html/ and end up in the
// globals vendor_dial_plans and default_vendor_dial_plan. A reload merges into the tones already
// held, so the order of loads inside a test matters. The last test switches real locking on and
// lets two threads look things up while the main thread reloads under ctrl_run_mutex.
class ringtone_dialplan : public definitions_test {
protected:
    void write_html(const char* name, const std::string& content)
    {
        // The unnamed stream is destroyed at the end of the statement, so the content is flushed
        // and the file closed before a loader opens it. A stream does not create folders: html/
        // has to exist in the working directory.
        std::ofstream(std::string("html/") + name) << content;
    }
};

TEST_F(ringtone_dialplan, tones_keep_their_header_choices_and_the_last_tone_of_a_type_names_it)
{
    // Each odd element probes one rule: a vendor without a type, element names in capitals, a tone
    // without a name, and a type in the wrong case.
    load_ringtones(R"(<ringtones>
        <tone name="in" type="internal">
          <vendor ua="^snom" type="Call-Info">&lt;{from-uri}&gt;</vendor>
          <vendor ua="" type="answer-mode">Auto</vendor>
          <vendor ua="x">&lt;http://localhost&gt;</vendor>
          <Vendor ua="skipped">no</Vendor>
        </tone>
        <tone name="out" type="external"/>
        <tone name="talk" type="intercom"/>
        <tone name="in2" type="internal"/>
        <tone name="" type="external"/>
        <tone name="odd" type="Internal"/>
        <Tone name="ignored"/>
      </ringtones>)");
    // `in` below refers into this snapshot, so it must not be used any more once `set` is assigned
    // again after the reload.
    definitions_snapshot set = current_definitions();
    ASSERT_EQ(set->ringtone_entries.size(), 5u);
    const ringtone_entry& in = set->ringtone_entries.at("in");
    // The capitalised Vendor element is not taken, which leaves three of the four, in file order.
    ASSERT_EQ(in.vendors.size(), 3u);
    EXPECT_EQ(text(in.vendors[0].ua), "^snom");
    // The kind follows the type attribute: "Call-Info" gives 1, "answer-mode" gives 2, and no type
    // at all gives 0.
    EXPECT_EQ(in.vendors[0].kind, 1);
    // XML entities are decoded on loading, but {from-uri} stays as written.
    EXPECT_EQ(text(in.vendors[0].text), "<{from-uri}>");
    EXPECT_EQ(in.vendors[1].kind, 2);
    EXPECT_EQ(in.vendors[2].kind, 0);
    EXPECT_FALSE(in.intercom);
    EXPECT_TRUE(set->ringtone_entries.at("talk").intercom);
    // Both "in" and "in2" are internal and the later one wins. "odd" comes later still, yet its
    // type "Internal" does not match, so the comparison is case-sensitive.
    EXPECT_EQ(text(set->default_internal_ringtone), "in2");
    // The nameless external tone comes after "out" and does not displace it.
    EXPECT_EQ(text(set->default_external_ringtone), "out");
    EXPECT_EQ(text(set->call_info_auto_answer), "talk");

    // A reload adds and replaces; names it does not give stay.
    load_ringtones("<ringtones><tone name=\"new\" type=\"external\"/></ringtones>");
    // A root element in capitals is not accepted: "never" would otherwise become the internal tone
    // and raise the count below to 7.
    load_ringtones("<Ringtones><tone name=\"never\" type=\"internal\"/></Ringtones>");
    set = current_definitions();
    // Five tones from the first load plus "new".
    EXPECT_EQ(set->ringtone_entries.size(), 6u);
    EXPECT_EQ(text(set->default_external_ringtone), "new");
    EXPECT_EQ(text(set->default_internal_ringtone), "in2");
}

TEST_F(ringtone_dialplan, the_built_in_tones_name_all_three)
{
    load_ringtones(builtin_file("ringtones.xml"));
    definitions_snapshot set = current_definitions();
    EXPECT_EQ(text(set->default_internal_ringtone), "internal");
    EXPECT_EQ(text(set->default_external_ringtone), "external");
    EXPECT_EQ(text(set->call_info_auto_answer), "intercom");
}

TEST_F(ringtone_dialplan, melody_select_leaves_out_the_intercom_tone_and_marks_the_setting)
{
    // "zeta" is loaded before "alpha&" but listed after it below: the options come in name order,
    // not file order. The name holds a bare & once loaded and is escaped again in the page.
    load_ringtones("<ringtones><tone name=\"zeta\" type=\"internal\"/><tone name=\"talk\" type=\"intercom\"/>"
                   "<tone name=\"alpha&amp;\" type=\"external\"/></ringtones>");
    load_settings();    // the key names, so that ring_description names the setting
    set_setting_raw(setting_ring_description, "ringtones.xml");
    std::map<str, str> variables;
    str out;
    // "cell:x" is no setting and the current value passed is empty, so no option is marked as
    // selected.
    emit_melody_select(out, variables, "cell:x", "", "en");
    EXPECT_EQ(text(out), "<select id=\"cell:x\" name=\"cell:x\" class=\"cCombo\">"
                         "<option value=\"alpha&amp;\">alpha&amp;</option>\r\n"
                         "<option value=\"zeta\">zeta</option>\r\n</select>");
    // The name of a setting takes the setting's value as the current one.
    int id = find_setting_id("ring_description");
    ASSERT_NE(id, setting_unknown);
    set_setting_raw(id, "zeta");
    out = str();
    // The current value passed is empty again; the selected mark can only come from the setting
    // that the name refers to.
    emit_melody_select(out, variables, "ring_description", "", "en");
    EXPECT_NE(text(out).find("<option value=\"zeta\" selected=\"selected\">zeta</option>"), std::string::npos)
        << text(out);
    set_setting_raw(id, "ringtones.xml");
}

TEST_F(ringtone_dialplan, dial_plans_in_file_order_with_the_default_for_unknown_names)
{
    // Plan names and vendor patterns come in mixed case, beta has two patterns that differ only in
    // case, and one plan has no name.
    write_html("dialplans.xml", R"(<?xml version="1.0"?>
<dialplans default="beta">
  <plan name="Zulu"><vendor pattern="Acme">z-acme</vendor></plan>
  <plan name="beta"><vendor pattern="acme">b-acme</vendor><vendor pattern="ACME">second</vendor>
    <vendor pattern="other">b&amp;other</vendor></plan>
  <plan name="alpha"><vendor pattern="acme">a-acme</vendor></plan>
  <plan name=""><vendor pattern="acme">nameless</vendor></plan>
</dialplans>)");
    load_vendor_dial_plans();
    log_capture_start();
    set_log_category(10, true);
    // The vendor matches the pattern "Acme" whatever its case, while the plan name has to be given
    // in lower case.
    EXPECT_EQ(text(get_vendor_dial_plan("zulu", "acme")), "z-acme");
    EXPECT_EQ(text(get_vendor_dial_plan("Zulu", "acme")), "b-acme") << "keys are lower-case";
    // "none" is no plan, so the default beta answers. Both of its acme patterns would fit and the
    // first in the file is taken, not "second".
    EXPECT_EQ(text(get_vendor_dial_plan("none", "ACME")), "b-acme");
    EXPECT_EQ(text(get_vendor_dial_plan("beta", "other")), "b&other");
    EXPECT_FALSE(log_capture_has("Could not find a dial plan for vendor acme"));
    // The plan alpha exists but has no pattern for this vendor: the answer is empty and, unlike
    // for an unknown plan below, a line is logged.
    EXPECT_EQ(text(get_vendor_dial_plan("alpha", "nobody")), "");
    EXPECT_TRUE(log_capture_has("Could not find a dial plan for vendor nobody"));

    std::map<str, str> variables;
    str out;
    // Only the middle part of the three-part name becomes the id and name of the select. The
    // nameless plan gets no option.
    emit_vendor_dial_plan_select(out, variables, "domains:dial_plan:domain", "", "en");
    EXPECT_EQ(text(out), "<select id=\"dial_plan\" name=\"dial_plan\" class=\"cCombo\">"
                         "<option value=\"zulu\">zulu</option>\r\n"
                         "<option value=\"beta\">beta</option>\r\n"
                         "<option value=\"alpha\">alpha</option>\r\n</select>");

    // Without the default plan an unknown name finds nothing, silently.
    default_vendor_dial_plan = "gone";
    log_capture_start();
    set_log_category(10, true);
    EXPECT_EQ(text(get_vendor_dial_plan("none", "acme")), "");
    EXPECT_FALSE(log_capture_has("Could not find a dial plan for vendor acme"));
    // The dial plans are plain globals, so the test empties them itself; otherwise its plans would
    // still be there for the tests that follow.
    vendor_dial_plans.clear();
    default_vendor_dial_plan = str();
}

// Reloads of pnp.xml and ringtones.xml under ctrl_run_mutex while threads
// of the core side look up tones and profile entries the way the SIP and
// call code does.
TEST_F(ringtone_dialplan, reload_stress_readers_never_see_a_half_built_set)
{
    // The other tests run on one thread with locking switched off; here the mutexes have to work,
    // so this comes before the first lock and before any thread starts.
    mutexes_disabled = false;
    provisioning_hooks hooks = provisioning_entries();
    const str pnp = builtin_file("pnp.xml");
    const str ringtones = builtin_file("ringtones.xml");
    // The first load is finished before the readers start: a reader that met an empty set would
    // count as a failure.
    ctrl_run_mutex.lock();
    load_pnp_entries(pnp);
    load_ringtones(ringtones);
    ctrl_run_mutex.unlock();
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, lookups{0};
    // The lambda captures by reference, so hooks and the atomics must outlive both threads; the
    // joins below see to that. Failures are only counted here and checked on the main thread.
    auto reader = [&] {
        while (!done.load()) {
            ringtone_entry tone;
            // The built-in "internal" tone has at least five vendor entries, so a tone seen while
            // its vendors are still being filled in would show up as too few.
            if (!hooks.find_ringtone("internal", tone) || tone.vendors.size() < 5)
                bad++;
            if (text(hooks.ringtone_name(ringtone_role::auto_answer)) != "intercom")
                bad++;
            std::map<str, pnp_entry> entries;
            hooks.copy_pnp_entries(entries);
            if (entries.empty() || !hooks.match_user_agent("Yealink SIP-T46S 66.86.0.15"))
                bad++;
            bool auth = false;
            if (hooks.find_entry_for_file("orva0ACA1E000001.cfg", "http", auth).empty())
                bad++;
            // Counted after a full round of lookups, so the total stands for completed rounds.
            lookups++;
        }
    };
    std::thread a(reader), b(reader);
    // Each turn loads the same two texts again, so the right answers never change, and a wrong one
    // can only come from a state in between.
    for (int i = 0; i < 200; i++) {
        ctrl_run_mutex.lock();
        load_pnp_entries(pnp);
        load_ringtones(ringtones);
        ctrl_run_mutex.unlock();
    }
    // All 200 reloads may be over before the threads have had a turn; waiting for 20 rounds from
    // both together keeps the test from passing without any lookup.
    while (lookups.load() < 20)
        std::this_thread::yield();
    done = true;
    a.join();
    b.join();
    EXPECT_EQ(bad.load(), 0);
    // Locking goes off again only after both joins, when no other thread of this test can still
    // take a mutex.
    mutexes_disabled = true;
}

}  // namespace ringtone_dialplan_test
