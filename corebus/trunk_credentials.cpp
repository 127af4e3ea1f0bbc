/*
 * Runs the Digest check with the trunk's login and sends the response it produced.
 */
#include "corebus/trunk_credentials.h"

#include "corebus/trunk.h"
#include "runtime/lock_check.h"
#include "sip/digest_check.h"
#include "sip/transactions.h"

bool check_trunk_credentials(const str& trunk_name, const sip_packet& request)
{
    expect_srv_run_mutex();
    if (request.authenticated)
        return false;
    auto it = srvtrunks.find(trunk_name);
    if (it == srvtrunks.end())
        return false;
    trunk& t = it->second;
    digest_credentials credentials;
    credentials.username = t.username.empty() ? t.account : t.username;
    credentials.password = t.pass;
    // The nonces are lent to the check and swapped back after it, so its changes to them outlive
    // the local credentials.
    credentials.nonces.swap(t.challenge_nonces);
    sip_packet response;
    bool stop = check_host_credentials(request, credentials, response);
    t.challenge_nonces.swap(credentials.nonces);
    // Code 0 means stopped without an answer.
    if (stop && response.code != 0)
        send_packet(response);
    return stop;
}
