// The registration restore in the process: a kept binding's expiry on this
// process's clock, the registration index emptied, and the access list built
// again from the table, so an entry that left the table stops applying.
#include <gtest/gtest.h>

#include "accounts/registration_restore.h"
#include "db/column_names.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "tests/accounts/accounts_fixture.h"

namespace registration_restore_test {

class registration_restore : public accounts_test {
protected:
    void TearDown() override
    {
        access_list_reset();
        walltime_pin(0);
        accounts_test::TearDown();
    }

    static int allows(const char* address) { return access_list_allows(string_to_ip(str(address))); }
};

TEST_F(registration_restore, kept_binding_expires_on_this_process_clock)
{
    walltime_pin(1700000000000ull);
    write_row("registrations", 1, {{"tuser", "1"}, {"date", "0000000000000001"}, {"ad", "1700000600.250"}});
    write_row("registrations", 2, {{"tuser", "1"}, {"date", "0000000000000001"}, {"ad", "1700000000.900"}});
    load();
    int index_row = regidx.new_row(false);
    regidx.set(index_row, column::reg, "1", false, false);
    rtimestamp before = rtimestamp::now();
    restore_registrations();
    rtimestamp after = rtimestamp::now();
    ASSERT_TRUE(registrations.has_row(1));
    int64_t date = (int64_t)u64_from_hex(registrations.get(1, column::date));
    // 600.25 s left count as 600 whole seconds from the moment of the restore.
    EXPECT_GE(date, before.ns + 600 * 1000000000ll);
    EXPECT_LE(date, after.ns + 600 * 1000000000ll);
    EXPECT_FALSE(registrations.has_row(2)) << "0.9 s left";
    EXPECT_EQ(regidx.row_count(), 0);
}

TEST_F(registration_restore, access_list_follows_the_table_after_a_reload)
{
    load();
    struct entry {
        const char* adr;
        const char* mask;
        const char* type;
    } entries[] = {
        {"127.0.0.2", "32", "false"},
        {"10.0.0.0", "8", "false"},
        {"10.1.0.0", "16", "true"},
        {"192.168.0.0", "12", "false"},     // a length the list does not keep
        {"no address", "32", "false"},
        {"127.0.0.3", "", "false"},         // no mask: prefix 0 would block every address
        {"127.0.0.4", "all", "false"},
    };
    for (const entry& e : entries) {
        int row = accesslist.new_row(false);
        accesslist.set(row, column::adr, e.adr, false, false);
        accesslist.set(row, column::mask, e.mask, false, false);
        accesslist.set(row, column::type, e.type, true, false);
    }
    restore_registrations();
    struct check {
        const char* address;
        int allowed;
    } first[] = {{"127.0.0.2", 0}, {"127.0.0.1", 1}, {"10.9.9.9", 0}, {"10.1.2.3", 1}, {"192.168.1.1", 1}};
    for (const check& c : first)
        EXPECT_EQ(allows(c.address), c.allowed) << c.address;

    // The restart after a restore that dropped two rows.
    accesslist.delete_row(1);
    accesslist.delete_row(2);
    restore_registrations();
    check second[] = {{"127.0.0.2", 1}, {"10.9.9.9", 1}, {"10.1.2.3", 1}};
    for (const check& c : second)
        EXPECT_EQ(allows(c.address), c.allowed) << c.address;
    EXPECT_EQ(accesslist.row_count(), 5) << "the table itself is not changed";
}

TEST_F(registration_restore, every_extension_loses_its_availability)
{
    write_row("extensions", 1, {{"mac", "<b>&"}, {"cfr", "5000"}, {"first_name", "Alice"}, {"avail", "busy"}});
    write_row("extensions", 2, {{"first_name", "Carol"}, {"avail", "away"}});
    load();
    restore_registrations();
    for (int row : {1, 2}) {
        EXPECT_EQ(text_of(extensions.get(row, column::avail)), "") << row;
        EXPECT_EQ(slurp("extensions/" + std::to_string(row) + ".xml").find("avail"), std::string::npos) << row;
    }
}

}  // namespace registration_restore_test
