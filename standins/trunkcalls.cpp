// standins/trunkcalls.cpp -- CO lines until trunk calls land.
#include "standins/trunkcalls.h"

#include "standins/standin_log.h"

void release_co_line(int)
{
    standin_called("release_co_line");
}

void supervise_co_lines()
{
}
