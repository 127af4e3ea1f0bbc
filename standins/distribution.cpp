// standins/distribution.cpp -- call distribution until it lands (see the header).
#include "standins/distribution.h"

#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "standins/standin_log.h"

void page_recorded_message(int)
{
    standin_called("page_recorded_message");
}


void hoot::on_route()
{
    standin_called("hoot::on_route");
}

void hoot::on_ringing(const dialog_response_event&)
{
    standin_called("hoot::on_ringing");
}

void hoot::on_connected(const dialog_response_event&)
{
    standin_called("hoot::on_connected");
}

void hoot::on_failed(int, const dialog_response_event&)
{
    standin_called("hoot::on_failed");
}

void hoot::on_hangup(bool)
{
    standin_called("hoot::on_hangup");
}

void hoot::on_timeout(const str&, const str&)
{
    standin_called("hoot::on_timeout");
}

bool hoot::on_hold(bool)
{
    standin_called("hoot::on_hold");
    return false;
}

void hoot::on_eof()
{
    standin_called("hoot::on_eof");
}

void hoot::on_leg_eof(int)
{
    standin_called("hoot::on_leg_eof");
}

