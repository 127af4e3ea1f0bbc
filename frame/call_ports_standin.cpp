// frame/call_ports_standin.cpp -- stand-in for the call ports (media/) until
// they land: their open_multicast_ports replaces this file. No multicast
// socket is opened.
#include "frame/neighbour_services.h"

void open_multicast_ports()
{
    standin_called("open_multicast_ports");
}
