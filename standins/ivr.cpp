// standins/ivr.cpp -- the IVR-node script and the attendant's missing parts
// until they land.
#include "standins/ivr.h"

#include <vector>

#include "accounts/account_fields.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "standins/standin_log.h"

void ivrnode::on_route(const str&)
{
    standin_called("ivrnode::on_route");
}

void ivrnode::on_dtmf(const str&)
{
    standin_called("ivrnode::on_dtmf");
}

void ivrnode::on_timeout(const str&, const str&)
{
    standin_called("ivrnode::on_timeout");
}

void ivrnode::on_eof()
{
    standin_called("ivrnode::on_eof");
}

std::vector<int> auto_callback_accounts;

void run_auto_callbacks(int account_id)
{
    auto_callback_accounts.push_back(account_id);
    standin_called("run_auto_callbacks");
}

bool cells_to_ring(int, int, int, std::vector<int>& out_cell_rows, str& out_cell_time)
{
    out_cell_rows.clear();
    out_cell_time = str();
    return false;
}

bool attendant_call_from_cell(int)
{
    return false;
}

void attendant_intercom_call(int, const str&)
{
    standin_called("attendant::on_route_intercom");
}

void attendant_cell_call(int, const str&)
{
    standin_called("attendant::on_route_cell");
}

const str call_info_internal, call_info_external;

bool camp_on_allowed(int, int, int, int)
{
    return false;
}
