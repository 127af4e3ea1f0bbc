// db/certificate_rows.h -- lends the `certificates` table to the certificate
// store, which sits below the database and reads it through hooks.
// Owns:    nothing: the table is the schema's.
// Lock:    none; wired and used at start-up before the threads start.
// Runs on: the main thread at start-up.
#pragma once

#include "security/certificate_table.h"

// The entries of certificate_table_access: read, delete and add rows of
// `certificates`.
certificate_table_hooks certificate_table_entries();
