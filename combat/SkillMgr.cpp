#include "combat/SkillMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CSkillMgr* g_pSkillMgr = new CSkillMgr;

bool CSkillMgr::Init()
{
    KX_LOG("[CSkillMgr] Create...");
    KX_LOG("[CSkillMgr] Over");
    return true;
}
