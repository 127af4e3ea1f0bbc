// Test and benchmark helper: carries the records of two sessions in memory
// from one to the other until neither has anything more to send.
#pragma once

#include "security/tls.h"

inline void tls_shuttle(tls& client, tls& server)
{
    for (int round = 0; round < 10; round++) {
        str a = client.send(str());
        if (!a.empty())
            server.receive(a);
        str b = server.send(str());
        if (!b.empty())
            client.receive(b);
        if (a.empty() && b.empty())
            return;
    }
}
