// provisioning/device_binding.cpp -- binding a phone to accounts (see the
// header).
#include "provisioning/device_binding.h"

#include <algorithm>
#include <map>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "db/select_all.h"

namespace {

// The accounts of the MAC's `macs` rows, one per account name (the later
// row wins), in byte order of the names.
std::vector<int> bound_accounts(const str& mac)
{
    std::map<str, int> by_name;
    for (int row : macs.select_rows(column::adr, mac, all_rows, 0, false)) {
        int account = macs.get(row, column::user).to_int();
        if (account != 0)
            by_name[get_account_name(account)] = account;
    }
    std::vector<int> accounts;
    for (const auto& named : by_name)
        accounts.push_back(named.second);
    return accounts;
}

// The `extensions` rows whose `mac` cell is the mark, lowest id first.
std::vector<int> marked_extensions(const char* mark)
{
    std::vector<int> rows = extensions.select_rows(column::mac, mark, all_rows, 0, false);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The extension account whose detail row is the `extensions` row; 0 when
// none.
int account_of_extension_row(int row)
{
    return users.find_row_2(column::id, str(row, 0), column::type, "extensions");
}

}  // namespace

std::vector<int> bind_pnp_device(const str& mac)
{
    expect_ctrl_run_mutex();
    if (mac.empty())
        return {};
    std::vector<int> accounts = bound_accounts(mac);
    if (!accounts.empty())
        return accounts;
    std::vector<int> waiting = marked_extensions("*");
    if (!waiting.empty()) {
        int account = account_of_extension_row(waiting.front());
        if (account != 0) {
            log_at(10, 3, "TFTP: Bound (permanent) %s to %s", mac, get_account_uri(account, 0));
            set_extension_field(account, column::mac, mac);
            return {account};
        }
    }
    for (int row : marked_extensions("?")) {
        int account = account_of_extension_row(row);
        if (account != 0 && find_subscriptions(account, str()).empty()) {
            log_at(10, 3, "TFTP: Bound (temporarily) %s to %d", mac, account);
            return {account};
        }
    }
    return {};
}
