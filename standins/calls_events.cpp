// standins/calls_events.cpp -- the test seam of the call model's stand-ins
// (see the header).
#include "standins/calls_events.h"

void (*standin_event_tap)(const str& event, const str& content) = nullptr;

void standin_tap(const str& event, const str& content)
{
    void (*tap)(const str&, const str&) = standin_event_tap;
    if (tap)
        tap(event, content);
}
