// Reads the five skill files at start-up, in order: the training costs (SkillLv.cse), the skills
// and their levels (Skill.res), the skill-object records (SkillObj.res) and the two kinds of
// enhancement records. Levels, records and enhancements go to the skill manager; the training
// costs stay here. A file that breaks a rule logs why and stops the load.
#pragma once
#include <cstdint>

#include "combat/SkillObjStart.h"
#include "engine/ScriptTable.h"

class CSkillMgr;
class IResScript;
class CScriptValue;

class CSkillMgrScript : public IScriptLoadCallback {
public:
    explicit CSkillMgrScript(CSkillMgr& mgr) : m_Mgr(mgr) {}

    // False after the line naming the first file that failed.
    bool LoadScript();

    bool OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;
    bool OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;

    const ST_SkillObjInfo* GetSkillObjInfo(int32_t lID) const;
    // 0 outside 1..49 and for levels the file does not give.
    int32_t GetSkillLvValue(int32_t lVirtualLv) const;

    // Virtual levels 1..49; index 0 is not used.
    static constexpr int32_t MAX_VIRTUAL_LV = 50;
    // The most tile values a record keeps: 100 pairs.
    static constexpr int32_t MAX_ATT_TILE_VALUES = 200;

    bool ReadSkillLv(IScriptTable* pTable);
    bool ReadSkill(IResScript* pDocument);
    bool ReadSkillObj(IResScript* pDocument);
    bool ReadSkillAddEff(IResScript* pDocument);
    bool ReadSkillObjAddEff(IResScript* pDocument);

private:
    bool ReadAddEff(IResScript* pDocument, bool bObj);

    CSkillMgr& m_Mgr;
    int32_t m_lSkillLvValue[MAX_VIRTUAL_LV] = {};
};
