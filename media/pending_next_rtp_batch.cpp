// temporary: defined by its owner's branch
#include "media/call_port.h"

void call_port::next_rtp_batch() {}
