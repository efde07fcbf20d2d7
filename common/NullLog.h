// What g_pLog points at before the engine's log exists and after it is gone: lines written then
// are dropped, as they always were.
#pragma once
#include "engine/Log.h"

class CNullLog final : public ILog {
public:
    void Write(const char* szFormat, ...) override;
    void WriteError(const char* szFormat, ...) override;
};

ILog* GetNullLog();
