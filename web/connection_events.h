// web/connection_events.h -- frames that other threads hand to a live web
// connection (the CSTA events of its application sessions). A connection that
// asks gets a queue under a small lock of its own and a wake-up descriptor
// (an eventfd) that its thread polls beside its socket; that thread alone
// takes the frames and sends them, between its answers and through TLS on
// HTTPS, so nobody else ever writes to its socket.
// A connection is named by a serial number that is never given twice: a frame
// for a connection that has closed finds nothing (and is dropped by the
// caller), never a newer connection on the same descriptor.
// Owns:    the registry of open queues (connection_events.cpp) and each queue.
// Lock:    the registry's own mutex, then a queue's own; neither is held
//          while anything else is called. Both are taken with or without
//          ctrl_run_mutex.
// Runs on: any thread posts; the connection's thread opens, takes and closes.
#pragma once

#include <cstdint>

#include "runtime/str.h"

struct connection_events;

// A serial for a new connection object (never 0, never repeated).
uint64_t new_connection_serial();
// Makes the connection's queue and enters it under the serial; null when no
// descriptor could be had.
connection_events* open_connection_events(uint64_t serial);
// Takes the queue out of the registry and frees it with its descriptor; a
// post that comes later finds no connection. Null is allowed.
void close_connection_events(uint64_t serial, connection_events* events);
// The descriptor that becomes readable when frames are queued.
int connection_events_fd(const connection_events* events);
// Appends the frame to the queue of the live connection with that serial and
// wakes its thread; false when there is none.
bool post_connection_event(uint64_t serial, const str& frame);
// Every frame queued so far, in order (the wake-up is cleared).
str take_connection_events(connection_events* events);
