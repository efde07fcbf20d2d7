// The five skill files from arbitrary bytes. The first byte picks the file (and the language the
// texts are read in), the rest is parsed as the engine does and read into a fresh manager. Whatever
// the file says, what the readers keep holds the limits the levels and records are used by.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillEnhance.h"
#include "combat/SkillMgr.h"
#include "combat/SkillMgrScript.h"
#include "common/GlobalSetting.h"
#include "platform/kxengine/ResScript.h"
#include "platform/kxengine/ScriptTable.h"

namespace {

// The order is part of the input format: index 0 is read as a table, the others as resource
// scripts, and the entry point picks the check by index.
const char* const FILES[] = {"SkillLv.cse", "Skill.res", "SkillObj.res", "SkillAddEff.res", "SkillObjAddEff.res"};

// Traps instead of using assert, so a broken rule stops the run even in builds that define NDEBUG.
void Check(bool b)
{
    if (!b)
        __builtin_trap();
}

// Levels in order, ranges capped, and the view block holding the first values of the list.
void CheckSkills(CSkillMgr& mgr, IResNode* pRoot)
{
    for (int32_t lID = 0; lID < CSkillMgr::MAX_SKILL_ID; ++lID) {
        const int32_t lNum = mgr.GetSkillLvNum(lID);
        // An id without levels passes. One with levels must be at least 1, and its first level
        // must be the very object found as level 1.
        Check(lNum == 0 || (lID >= 1 && mgr.GetSkillFirstLv(lID) == mgr.GetSkillByLv(lID, 1)));
        // One past the count must find nothing, so the count cannot be too low.
        Check(mgr.GetSkillByLv(lID, lNum + 1) == nullptr);
        for (int32_t j = 1; j <= lNum; ++j) {
            const CSkill* pSkill = mgr.GetSkillByLv(lID, j);
            // The key joins id and level: level 3 of skill 12 is 12003.
            Check(pSkill && pSkill->GetID() == lID && pSkill->GetLv() == j && pSkill->GetKey() == lID * 1000 + j);
            Check(mgr.GetSkill(pSkill->GetKey()) == pSkill);
            Check(pSkill->GetParam(SkillParam::GunShotMax) <= SKILL_GUNSHOT_MAX);
            Check(std::strlen(pSkill->GetName()) <= 31 && std::strlen(pSkill->GetDesc()) <= 499 &&
                  std::strlen(pSkill->GetSubDesc()) <= 499);
        }
    }
    // The first node of an id made its levels; its j-th child is level j.
    std::vector<bool> seen(CSkillMgr::MAX_SKILL_ID, false);
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        const int32_t lID = pNode ? pNode->GetID() : 0;
        // The range test comes before the lookup in seen, which has no slot for an id outside it.
        // A repeated id is skipped, as its levels came from the earlier node.
        if (lID < 1 || lID >= CSkillMgr::MAX_SKILL_ID || seen[static_cast<size_t>(lID)])
            continue;
        seen[static_cast<size_t>(lID)] = true;
        for (int32_t j = 1; j <= mgr.GetSkillLvNum(lID); ++j) {
            IResNode* pLv = pNode->GetChild(j - 1);
            Check(pLv != nullptr);
            // The first call only counts the values, so the buffer can be sized for the second.
            const int nValues = pLv->GetIntArray("ViewActFrame", nullptr, 0);
            std::vector<int> values(static_cast<size_t>(nValues > 0 ? nValues : 0));
            if (nValues > 0)
                pLv->GetIntArray("ViewActFrame", values.data(), nValues);
            const SActSkillData& frames = mgr.GetSkillByLv(lID, j)->GetViewActFrame();
            // Lays the three head fields and the delays out in file order, so the block can be
            // compared with the list index by index.
            int32_t lBlock[SKILL_VIEW_FRAME_MAX] = {frames.lFirstFrame, frames.lEndFrame, frames.lHitFrame};
            std::copy(std::begin(frames.lDelay), std::end(frames.lDelay), lBlock + SKILL_VIEW_FRAME_HEAD);
            // A list must be longer than the head to count at all. A shorter one leaves the mode
            // and the whole block at 0, a longer one that ends early leaves zeros behind its last
            // value, and values past SKILL_VIEW_FRAME_MAX are not compared.
            const bool bMode = nValues > SKILL_VIEW_FRAME_HEAD;
            Check(frames.lMode == (bMode ? 1 : 0));
            for (int k = 0; k < SKILL_VIEW_FRAME_MAX; ++k)
                Check(lBlock[k] == (bMode && k < nValues ? values[static_cast<size_t>(k)] : 0));
        }
    }
}

// Object nodes sit two levels down, inside group nodes. A node without a record is accepted; only
// records that exist are held to the limit.
void CheckObjects(CSkillMgr& mgr, IResNode* pRoot)
{
    for (int g = 0; g < pRoot->GetChildCount(); ++g) {
        IResNode* pGroup = pRoot->GetChild(g);
        for (int i = 0; pGroup && i < pGroup->GetChildCount(); ++i) {
            IResNode* pNode = pGroup->GetChild(i);
            // The limit counts single values and a tile takes two of them, hence the half.
            if (const ST_SkillObjInfo* pInfo = pNode ? mgr.GetSkillObjInfo(pNode->GetID()) : nullptr)
                Check(pInfo->vecAttTile.size() <= CSkillMgrScript::MAX_ATT_TILE_VALUES / 2);
        }
    }
}

void CheckEnhancements(CSkillMgr& mgr, bool bObj)
{
    for (int32_t lMain = 1; lMain < CSkillMgr::MAX_SKILL_ID; ++lMain) {
        if (!(bObj ? mgr.HasSkillObjAddEff(lMain) : mgr.HasSkillAddEff(lMain)))
            continue;
        // Levels are numbered from 1 under keys of id * 1000 + level, and the walk ends at the
        // first missing one.
        for (int32_t j = 1;; ++j) {
            const CSkillEnhance* pEnhance = bObj ? mgr.GetSkillObjAddEff(lMain * 1000 + j) : mgr.GetSkillAddEff(lMain * 1000 + j);
            if (!pEnhance)
                break;
            Check(pEnhance->GetKindNum() == (bObj ? SKILL_OBJ_CG_KINDS : SKILL_CG_KINDS));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // One byte makes both choices: 7 gives 7 % 5 = 2, SkillObj.res, and (7 / 5) & 1 = 1 as the
    // language.
    const size_t uFile = data[0] % std::size(FILES);
    const char* szFile = FILES[uFile];
    // The setting is global and outlives this call, so it is put back at the end; otherwise one
    // input would change how the next is read.
    const int32_t lOldLanguage = g_GlobalSetting.m_lLanguage;
    g_GlobalSetting.m_lLanguage = (data[0] / std::size(FILES)) & 1;
    ++data;
    --size;

    CSkillMgr mgr;
    CSkillMgrScript script(mgr);
    if (uFile == 0) {
        std::unique_ptr<kx::CScriptTable> pTable(kx::CScriptTable::Parse(data, size, "Script\\SkillLv.cse", nullptr));
        if (pTable) {
            script.OnLoadScript(pTable.get(), nullptr, szFile);
            // Levels below 1 and from MAX_VIRTUAL_LV upward must read as 0, whatever the table
            // holds.
            for (int32_t v : {-1, 0, CSkillMgrScript::MAX_VIRTUAL_LV, 1000})
                Check(script.GetSkillLvValue(v) == 0);
        }
    } else {
        std::unique_ptr<kx::CResScript> pDoc(kx::CResScript::Parse(data, size, "Script\\Skill.res", nullptr));
        if (pDoc && pDoc->GetRoot()) {
            // The name passed here differs per file, while the parse above uses one path for all
            // four scripts.
            script.OnLoadScript(nullptr, pDoc.get(), szFile);
            if (uFile == 1)
                CheckSkills(mgr, pDoc->GetRoot());
            else if (uFile == 2)
                CheckObjects(mgr, pDoc->GetRoot());
            else
                CheckEnhancements(mgr, uFile == 4);
        }
    }
    g_GlobalSetting.m_lLanguage = lOldLanguage;
    return 0;
}
