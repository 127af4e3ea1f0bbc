// apis/soap_db_requests.h -- the four SOAP database requests: raw reads and
// writes of any table that outside input may name, by table name, row id
// and column name. Secret cells come back in clear, so the dispatcher runs
// them only for a system administrator or a trusted peer.
// Each takes the raw content of its request element and returns the whole
// reply envelope; none logs an error or checks for required parameters.
// Owns:    nothing: the tables are the schema's.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The cells of the named columns of one row, by ascending column name
// (an absent row or column reads as empty); none for Index 0.
str api_db_get(const str& content);
// Writes the named cells of one row (Index 0: a new row) in one row file;
// without columns deletes the row. Index 0 in the reply when nothing was
// written. A new extensions.password goes to the account's registrations.
str api_db_set(const str& content);
// The ids of the rows whose cells equal the conditions (at most three), with
// Skip, Max and Back ("true" exactly: from the highest id), ascending.
str api_db_search(const str& content);
// The id the table's next new row would get.
str api_db_index(const str& content);

// The replies of a refused request: the same as when nothing was found.
str api_db_get_refused();
str api_db_set_refused();
str api_db_search_refused();
str api_db_index_refused();
