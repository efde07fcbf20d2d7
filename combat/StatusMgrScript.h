// Reads Effect.res and Status.res into their definitions. Both share one layout: a node with
// children, or with an id of 1000 or less, is a main node whose children are its levels; a
// childless node above 1000 is one record by itself.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "combat/StatusInfo.h"
#include "engine/ScriptTable.h"

class IResScript;

class CStatusMgrScript : public IScriptLoadCallback {
public:
    // Effects first: statuses name them.
    bool Create();

    const ST_StatusInfo* FindStatus(int32_t lID) const;
    const ST_EffectInfo* FindEffect(int32_t lID) const;
    const std::unordered_map<int32_t, ST_StatusInfo>& GetStatuses() const { return m_mapStatus; }
    const std::unordered_map<int32_t, ST_EffectInfo>& GetEffects() const { return m_mapEffect; }

    bool OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;
    bool OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;

    bool LoadEffect(IResScript* pDocument);
    bool LoadStatus(IResScript* pDocument);

private:
    std::unordered_map<int32_t, ST_StatusInfo> m_mapStatus;
    std::unordered_map<int32_t, ST_EffectInfo> m_mapEffect;
};
