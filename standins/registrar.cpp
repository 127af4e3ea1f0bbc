// standins/registrar.cpp -- no stand-in is left (see the header); the
// library stays until its header goes.
#include "standins/registrar.h"
