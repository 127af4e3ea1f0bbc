// distribution/park_pickup_entries.cpp -- the orbit script's events and the
// park, pickup and intercept operations as the call model's entries: each
// orbit entry builds the script object for the call, runs one method and lets
// the object write its columns back.
#include "distribution/park_pickup_entries.h"

#include "distribution/intercept.h"
#include "distribution/orbit.h"
#include "distribution/orbit_parking.h"
#include "distribution/pickup.h"

namespace {

void orbit_route_entry(int call_object)
{
    orbit(call_object).on_route();
}

void orbit_hangup_entry(int call_object)
{
    orbit(call_object).on_hangup();
}

void orbit_dtmf_entry(int call_object, const str& key)
{
    orbit(call_object).on_dtmf(key);
}

void orbit_timeout_entry(int call_object, const str& first, const str& second)
{
    orbit(call_object).on_timeout(first, second);
}

void orbit_eof_entry(int call_object)
{
    orbit(call_object).on_eof();
}

}  // namespace

park_pickup_hooks park_pickup_entries()
{
    park_pickup_hooks table = {};
    table.orbit_route = orbit_route_entry;
    table.orbit_hangup = orbit_hangup_entry;
    table.orbit_dtmf = orbit_dtmf_entry;
    table.orbit_timeout = orbit_timeout_entry;
    table.orbit_eof = orbit_eof_entry;
    table.park_call = park_orbit_call;
    table.find_parked_call = find_orbit_call;
    table.find_held_leg_of_account = park_held_leg;
    table.pickup_directed = pickup_directed_leg;
    table.pickup_undirected = pickup_undirected_leg;
    table.intercept_call = intercept_leg_call;
    return table;
}
