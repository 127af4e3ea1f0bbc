/*
 * Returns fixed black-listing values: 4 for the attempts, 1000 for the period.
 */
#include "net/access_list_settings.h"
int blacklist_attempts_setting() { return 4; }
int blacklist_period_setting() { return 1000; }
