// standins/calls.cpp -- the application's commands until they land.
#include "standins/calls.h"

#include "standins/standin_log.h"

void sns_reset()
{
    standin_called("sns_reset");
}

void send_trunk_setup(int)
{
    standin_called("send_trunk_setup");
}
