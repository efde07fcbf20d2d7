/*
 * Log methods with empty bodies: the format and its arguments are dropped.
 */
#include "common/NullLog.h"

void CNullLog::Write(const char*, ...) {}

void CNullLog::WriteError(const char*, ...) {}
