// db/certificate_rows.h -- lends the `certificates` table to the certificate
// store, which sits below the database and reads it through hooks.
// Owns:    nothing: the table is the schema's.
// Lock:    none; registered and used at start-up before the threads start.
// Runs on: the main thread at start-up.
#pragma once

// Sets certificate_table_access to read, delete and add rows of `certificates`.
void register_certificate_table();
