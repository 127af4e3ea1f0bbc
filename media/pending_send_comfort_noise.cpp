// temporary: defined by its owner's branch
#include "media/call_port.h"

void call_port::send_comfort_noise(call_port&) {}
