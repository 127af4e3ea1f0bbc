// temporary: defined by its owner's branch
#include "media/call_port.h"

void call_port::start_media_clock() {}
