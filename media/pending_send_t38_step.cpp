// temporary: defined by its owner's branch
#include "media/call_port.h"

void call_port::send_t38_step(call_port&) {}
