// standins/corebus.cpp -- bus events until the core's end of the bus lands.
#include "standins/corebus.h"

#include "standins/standin_log.h"

void event_report_rejected_certificate(const str&, const str&, const str&)
{
    standin_called("event_report_rejected_certificate");
}
