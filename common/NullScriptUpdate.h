// What g_pScriptUpdate points at before the engine's loader exists and after it is gone: every
// table it is asked for is missing, so a manager's Init fails with its own line.
#pragma once
#include "engine/ScriptTable.h"

class CNullScriptUpdate final : public IScriptUpdateMgr {
public:
    bool LoadScript(const char*, IScriptLoadCallback*, int) override { return false; }
};

IScriptUpdateMgr* GetNullScriptUpdate();
