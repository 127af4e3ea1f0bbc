// db/select_all.h -- the max_count that asks a table selection (select_rows and
// its kin in db/table.h) for every matching row.
// Owns:    nothing; a constant.
// Lock:    none.
// Runs on: any thread.
#pragma once

const int all_rows = 2147483647;
