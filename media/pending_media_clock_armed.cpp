// temporary: defined by its owner's branch
#include "media/call_port.h"

bool call_port::media_clock_armed() { return false; }
