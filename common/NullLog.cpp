#include "common/NullLog.h"

CNullLog g_NullLog;

void CNullLog::Write(const char*, ...) {}

void CNullLog::WriteError(const char*, ...) {}
