/*
 * Declares two getters that take no arguments and return plain ints.
 */
#pragma once
int blacklist_attempts_setting();
int blacklist_period_setting();
