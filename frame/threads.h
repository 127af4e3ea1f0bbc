// frame/threads.h -- the long-lived threads of the process, the two queue
// workers, the drain of the core-to-application bus, the web connection
// threads and the periodic keep-alive job of the application.
// Owns:    http_thread_count, max_http_threads, http_handover, keep_alive_job,
//          last_usage_sample.
// Lock:    http_thread_count only with ctrl_run_mutex held; every long-lived
//          thread holds its half's big lock while it works and releases it
//          only while it waits.
// Runs on: start_threads on main; the rest on the threads they name.
#pragma once

#include "frame/main_loop.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"

extern int http_thread_count;
extern int max_http_threads;
extern semaphore http_handover;
extern timeout keep_alive_job;

// Logs "Starting threads", switches the mutexes on and creates the nine
// threads in their fixed order (each announced by "Starting thread %s").
void start_threads();

// Thread entries; none returns.
void* rtp_thread(void*);
void* sip_thread(void*);
void* sip_queue_thread(void*);
void* run_http_thread_queue(void*);
void* email_client_thread(void*);
void* web_client_thread(void*);
void* housekeeping_thread(void*);
void* log_thread(void*);
void* audio_io_thread(void*);

// The serving loop of sip_thread_queue under srv_run_mutex; the events a job
// posts are announced to the application once, when the job returns.
void run_sip_thread_queue();

// Timer callback on http_thread_queue (the job of ctrl_queue_timer): hands
// every text of ctrl_queue to the application, texts added meanwhile included.
void tiller_soap();

// Main thread, ctrl_run_mutex held: starts a detached connection thread for a
// readable web listener and waits until it has taken the connection (tests;
// the main loop parks what it accepts, frame/http_parking.h).
void start_http_connection_thread(const http_listener& listener);
// ctrl_run_mutex held: starts a detached connection thread that serves the
// parked connection (deleted when no thread can be made).
class http_request;
void start_http_request_thread(http_request* request);

// Milliseconds within which a web request (head and body) must be complete,
// counted from its first byte (30 s); tests shorten it.
extern int http_request_time_limit_ms;

// Timer callback on http_thread_queue, every 15 wall-clock seconds.
void keep_alive_timer();

// Releases ctrl_run_mutex, sleeps, takes it again.
void sleep_unlocked(int ms);

// Stack of a web connection thread in MiB: setting thread_stack_size, 4 when
// empty, below 1 or above 10.
int thread_stack_megabytes(const str& setting);

int get_http_thread_count();
// The latest load sample of the RTP thread (email/load_sampler.h).
int get_current_load();
