// accounts/domain_delete.h -- removing a domain with everything it owns, or
// one of its names.
// Owns:    nothing; deletes the domain's names' accounts (account_delete.h),
//          dial plans, trunks, registrations, address book, button profiles
//          and its `domains` row.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web forms and the SOAP interface.
#pragma once

// Deletes the domain's accounts (through their names), dial plans, trunks
// (each through the table, so the trunks' change callback tells the core),
// registrations, address book, button profiles and the `domains` row; its
// `domain_alias` rows are left to delete_domain_alias.
void delete_domain(int domain_id);
// The web's delete on one name of a domain: deleting the primary name makes
// the next name primary; deleting the last name deletes the domain.
void delete_domain_alias(int row_id);
