// registrar/text_pack.h -- copying texts that outlive the message they were
// sliced from into one block of their own.
// Owns:    nothing.
// Lock:    none beyond the texts' owners' (the caller's).
// Runs on: any thread.
#pragma once

#include <vector>

#include "runtime/str.h"

// Each non-empty text becomes a slice of one new block holding them all, equal
// texts once; a text sliced from a request or a bus text would otherwise keep
// that whole text alive. Nothing is done when every non-empty text is in one
// block already that holds little else (packed before).
void pack_texts(const std::vector<str*>& texts);
