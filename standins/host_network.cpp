// standins/host_network.cpp -- the host network reader's stand-in (see the
// header).
#include "standins/host_network.h"

#include "standins/standin_log.h"

void standin_load_host_network_settings()
{
    standin_called("load_host_network_settings");
}
