// tests/common/sip_router_daemon/sip_router_daemon_main.cpp --
// sip_router_daemon: the daemon with two registrations in the stand-in router,
// for the tests that talk Digest to it from outside. Built only with the tests; started like pbx.
// - "alice", password "alice-secret", realm "pbx.test", any source;
// - "bob", password "bob-secret", realm "pbx.test", only from 192.0.2.0/24,
//   so that a request from loopback is refused.
#include "frame/process.h"
#include "standins/sip_router.h"

int main(int argc, char** argv)
{
    // No other thread runs yet: the table is filled without the lock.
    digest_credentials alice;
    alice.realm = str("pbx.test");
    alice.username = str("alice");
    alice.password = str("alice-secret");
    sip_router_registrations[str("alice")] = alice;
    digest_credentials bob = alice;
    bob.username = str("bob");
    bob.password = str("bob-secret");
    bob.trusted = str("192.0.2.0/24");
    sip_router_registrations[str("bob")] = bob;
    pbx_main(argc, argv);
}
