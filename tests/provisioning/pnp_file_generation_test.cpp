// The file a phone receives, generated in-process on the fixture tables:
// the entry's template from html/ expanded for the accounts, a copy per
// account under generated/ (0600, at most 262 143 bytes, never outside the
// folder whatever the requested name) with tftp_log "true", else an excerpt
// in the log with the passwords and PINs masked; and the accounts a phone's
// MAC is bound to.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "accounts/account_fields.h"
#include "provisioning/device_binding.h"
#include "provisioning/pnp_file_generation.h"
#include "provisioning/provisioning_definitions.h"
#include "tests/common/command_output.h"
#include "tests/provisioning/template_fixture.h"

namespace pnp_file_generation_test {

using namespace template_fixture;

const int account_301 = 8;      // extension 301 of "b.test"

class pnp_file_generation : public template_test {
protected:
    void SetUp() override
    {
        template_test::SetUp();
        set_cells(domains, 2, {{"name", "b.test"}});
        set_cells(domain_alias, 2, {{"domain", "2"}, {"name", "b.test"}});
        set_cells(users, account_301, {{"alias", "8"}, {"domain", "2"}, {"type", "extensions"}, {"id", "6"}});
        set_cells(user_alias, 8, {{"user", "8"}, {"domain", "2"}, {"name", "301"}});
        set_cells(extensions, 6, {{"password", "pw-301"}});
        provisioning_definitions set;
        for (const char* name : {"x.cfg", "x.xml"}) {
            pnp_entry& e = set.pnp_entries[str(name)];
            e.pattern = str(name);
            e.encoding = std::string(name) == "x.xml" ? str("xml") : str();
        }
        install_definitions(set);
        mkdir("html", 0700);
        set_setting_raw(setting_tftp_log, str("true"));
    }
    void TearDown() override
    {
        install_definitions(provisioning_definitions());
        template_test::TearDown();
    }

    std::string generate(const std::string& entry, const std::vector<int>& accounts,
                         const std::string& file_name = "")
    {
        std::map<str, str> v = variables;
        if (!file_name.empty())
            v[str("filename")] = str(file_name.c_str(), (int)file_name.size());
        return text_of(generate_pnp_file(accounts, str(entry.c_str()), v));
    }

    // The files below the working directory, but for the templates and the
    // tables' own files.
    std::string listing()
    {
        return command_output("cd '" + dir + "' && find . -type f ! -path './html/*' ! -name index.txt | sort");
    }

    static int mode_of(const std::string& path)
    {
        struct stat s;
        return stat(path.c_str(), &s) == 0 ? (int)(s.st_mode & 0777) : -1;
    }

    // The attachments of the stored log lines whose text starts so.
    static std::vector<std::string> attachments(const std::string& text)
    {
        std::vector<std::string> out;
        log_mutex.lock();
        for (const log_entry& e : log_entries) {
            str t = e.text, a = e.attachment;
            if (std::string(t.data(), (size_t)t.length()).rfind(text, 0) == 0)
                out.emplace_back(a.data(), (size_t)a.length());
        }
        log_mutex.unlock();
        return out;
    }
};

TEST_F(pnp_file_generation, keeps_a_copy_per_account_and_returns_the_text)
{
    put("html/x.cfg", "user={account}@{domain} pass={password}\n{loop-start}{lc}={account}@{domain};{loop-end}\n");
    // One text for the device, its copy in the folder of each of its accounts.
    std::string text = generate("x.cfg", {account_201, account_301});
    EXPECT_EQ(text, "user=201@dom.test pass=sip-secret\n1=201@dom.test;2=301@b.test;\n");
    EXPECT_EQ(slurp("generated/dom.test/201/x.cfg"), text);
    EXPECT_EQ(slurp("generated/b.test/301/x.cfg"), text);
    put("html/x.cfg", "user={account}@{domain} pass={password}\n");
    EXPECT_EQ(mode_of("generated/dom.test/201/x.cfg"), 0600);
    EXPECT_EQ(mode_of("generated/dom.test/201"), 0700);
    // The requested name names the copy; no accounts, no copies.
    EXPECT_EQ(generate("x.cfg", {account_201}, "phone/0004F2000001.cfg"), "user=201@dom.test pass=sip-secret\n");
    EXPECT_EQ(slurp("generated/dom.test/201/phone/0004F2000001.cfg"), "user=201@dom.test pass=sip-secret\n");
    EXPECT_EQ(generate("x.cfg", {}, "none.cfg"), "user=@ pass=\n");
    EXPECT_EQ(listing(), "./generated/b.test/301/x.cfg\n./generated/dom.test/201/phone/0004F2000001.cfg\n"
                         "./generated/dom.test/201/x.cfg\n");
    // An entry that pnp.xml does not hold, or a template that expands to
    // nothing: empty.
    EXPECT_EQ(generate("y.cfg", {account_201}), "");
    EXPECT_EQ(generate("x.xml", {account_201}), "") << "no template";
}

TEST_F(pnp_file_generation, never_writes_outside_generated)
{
    put("html/x.cfg", "v={account}\n");
    put("pbx.xml", "<pbx-config/>\n");
    mkdir("generated", 0700);
    ASSERT_EQ(symlink(dir.c_str(), (dir + "/generated/dom.test").c_str()), 0);
    for (const char* name : {"x.cfg?/../../pbx.xml", "../../../pbx.xml", "/etc/x", ".hidden", "c:x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(generate("x.cfg", {account_301}, name), "v=301\n") << "served all the same";
    }
    // dom.test's folder is a link to the working directory: 201's copy
    // would land outside, so none is written.
    EXPECT_EQ(generate("x.cfg", {account_201}, "x.cfg"), "v=201\n");
    EXPECT_EQ(slurp("pbx.xml"), "<pbx-config/>\n");
    EXPECT_EQ(listing(), "./pbx.xml\n") << "no copy at all";
    EXPECT_NE(access((dir + "/201").c_str(), F_OK), 0) << "no directory made through the link";
    // A domain or account name that is no safe path part gives no copy.
    set_cells(domains, 2, {{"name", "../b.test"}});
    EXPECT_EQ(generate("x.cfg", {account_301}, "x.cfg"), "v=301\n");
    EXPECT_EQ(listing(), "./pbx.xml\n");
}

TEST_F(pnp_file_generation, stores_up_to_262143_bytes)
{
    put("html/x.cfg", "{parameter big}");
    for (int size : {262143, 262144}) {
        SCOPED_TRACE(size);
        std::string big(size, 'b');
        set_cells(pnp_parms, 9, {{"name", "big"}, {"value", big}});
        std::string file = "s" + std::to_string(size);
        EXPECT_EQ(generate("x.cfg", {account_201}, file).size(), (size_t)size) << "returned whole";
        EXPECT_EQ(slurp("generated/dom.test/201/" + file).size(), size == 262143 ? (size_t)size : 0u);
    }
    EXPECT_EQ(count_logged("Did not write file x.cfg because size 262144 is too big:"), 1);
}

TEST_F(pnp_file_generation, logs_an_excerpt_with_secrets_masked_when_no_copies_are_kept)
{
    set_setting_raw(setting_tftp_log, str("false"));
    put("html/x.cfg", "a={password} b={sip-pass} c={web-pass} d={pin} e={admin-pass} f={admin-pin} "
                      "u={admin-user}\n{parameter pad}");
    set_cells(pnp_parms, 9, {{"name", "pad"}, {"value", ""}});
    std::string text = generate("x.cfg", {account_201});
    EXPECT_EQ(text, "a=sip-secret b=sip-secret c=web-secret d=4711 e=ppass f=1357 u=padmin\n");
    std::vector<std::string> short_excerpt = attachments("Generated PnP file:");
    ASSERT_EQ(short_excerpt.size(), 1u);
    EXPECT_EQ(short_excerpt[0], "a=******** b=******** c=******** d=******** e=******** f=******** u=padmin\n");

    // 3000 bytes: the first 2048 of the masked text.
    std::string pad(3000 - text.size(), 'p');
    set_cells(pnp_parms, 9, {{"name", "pad"}, {"value", pad}});
    EXPECT_EQ(generate("x.cfg", {account_201}).size(), 3000u);
    std::vector<std::string> long_excerpt = attachments("Generated PnP file (first 2K):");
    ASSERT_EQ(long_excerpt.size(), 1u);
    EXPECT_EQ(long_excerpt[0].size(), 2048u);
    EXPECT_EQ(long_excerpt[0].find("secret"), std::string::npos);
    EXPECT_EQ(long_excerpt[0].rfind("a=********", 0), 0u);
    EXPECT_EQ(listing(), "") << "no copies";
}

// Masking replaces what was inserted: an XML file's escaped password, and a
// longer secret before one it contains.
TEST_F(pnp_file_generation, masks_secrets_as_written)
{
    set_setting_raw(setting_tftp_log, str("false"));
    set_cells(extensions, 3, {{"password", "a<b"}, {"web_pass", "a<b&c"}});
    put("html/x.xml", "<p>{password}</p><w>{web-pass}</w>");
    EXPECT_EQ(generate("x.xml", {account_201}), "<p>a&lt;b</p><w>a&lt;b&amp;c</w>");
    std::vector<std::string> excerpt = attachments("Generated PnP file:");
    ASSERT_EQ(excerpt.size(), 1u);
    EXPECT_EQ(excerpt[0], "<p>********</p><w>********</w>");
    EXPECT_EQ(text_of(mask_secrets(str("xx-x"), {str("x"), str("xx"), str()})), "********-********");
}

class device_binding : public template_test {
protected:
    void add_mac_row(int row, const char* mac, int account)
    {
        set_cells(macs, row, {{"adr", mac}, {"user", std::to_string(account)}});
    }
    static std::vector<int> bind(const char* mac) { return bind_pnp_device(str(mac)); }
};

TEST_F(device_binding, finds_bound_accounts_by_name_then_waiting_extensions)
{
    EXPECT_TRUE(bind("").empty());
    EXPECT_TRUE(bind("0004F2000001").empty()) << "no binding, no waiting extension";

    // Two accounts on one MAC: by name, 201 before 203; a row of account 0 is skipped.
    add_mac_row(1, "0004F2000001", 6);
    add_mac_row(2, "0004F2000001", 0);
    add_mac_row(3, "0004F2000001", account_201);
    EXPECT_EQ(bind("0004F2000001"), (std::vector<int>{account_201, 6}));

    // "?" extensions: the first without a current registration, nothing stored.
    extensions.set(4, column::mac, "?", false, false);      // 202, registered
    extensions.set(5, column::mac, "?", false, false);      // 203, free
    set_cells(registrations, 1, {{"tuser", "7"}, {"event", ""}});
    EXPECT_EQ(bind("0004F2000002"), (std::vector<int>{6}));
    EXPECT_EQ(count_logged("TFTP: Bound (temporarily) 0004F2000002 to 6"), 1);
    EXPECT_EQ(macs.find_row(column::adr, "0004F2000002"), 0) << "a temporary binding stores nothing";
    EXPECT_EQ(text_of(extensions.get(5, column::mac)), "?");

    // A "*" extension takes the device for good; the next request finds it in `macs`.
    extensions.set(3, column::mac, "*", false, false);      // 201
    EXPECT_EQ(bind("0004F2000003"), (std::vector<int>{account_201}));
    EXPECT_EQ(count_logged("TFTP: Bound (permanent) 0004F2000003 to sip:201@dom.test"), 1);
    EXPECT_EQ(text_of(extensions.get(3, column::mac)), "0004F2000003");
    int row = macs.find_row(column::adr, "0004F2000003");
    ASSERT_NE(row, 0);
    EXPECT_EQ(text_of(macs.get(row, column::user)), "5");
    EXPECT_EQ(bind("0004F2000003"), (std::vector<int>{account_201}));
    EXPECT_EQ(count_logged("TFTP: Bound (permanent)"), 1) << "found, not bound again";
    // 201 waits no more: the next device goes to the free "?" extension.
    EXPECT_EQ(bind("0004F2000004"), (std::vector<int>{6}));
}

}  // namespace pnp_file_generation_test
