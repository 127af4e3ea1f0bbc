// distribution/park_pickup_entries.cpp -- the orbit script's events and the
// park, pickup and intercept operations as the call model's entries: each
// orbit event runs one method of a script object built for it.
#include "distribution/park_pickup_entries.h"

#include "calls/script_entries.h"
#include "distribution/intercept.h"
#include "distribution/orbit.h"
#include "distribution/orbit_parking.h"
#include "distribution/pickup.h"

park_pickup_hooks park_pickup_entries()
{
    park_pickup_hooks table = {};
    table.orbit_route = script_entry<&orbit::on_route>;
    table.orbit_hangup = script_entry<&orbit::on_hangup>;
    table.orbit_dtmf = script_entry<&orbit::on_dtmf>;
    table.orbit_timeout = script_entry<&orbit::on_timeout>;
    table.orbit_eof = script_entry<&orbit::on_eof>;
    table.park_call = park_orbit_call;
    table.find_parked_call = find_orbit_call;
    table.find_held_leg_of_account = park_held_leg;
    table.pickup_directed = pickup_directed_leg;
    table.pickup_undirected = pickup_undirected_leg;
    table.intercept_call = intercept_leg_call;
    return table;
}
