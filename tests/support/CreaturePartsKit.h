// A creature's three real parts set up the way the creature classes will: asked of the AI,
// status and skill managers, created in that order, stored in their slots, then told that all
// of them are there. A part that is missing or refuses to be created releases all of them.
#pragma once
#include "combat/SkillMgr.h"
#include "combat/StatusMgr.h"
#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "world/AIMgr.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"

namespace test {

inline bool GiveCreatureParts(ICreature* pCrt)
{
    if (!pCrt)
        return false;
    ICreaturePart* apParts[3] = {
        g_pAIMgr->CreateAIPart(pCrt),
        g_pStatusMgr->CreateStatusPart(pCrt),
        // A test takes the skill manager away to see a creature missing a part.
        g_pSkillMgr ? g_pSkillMgr->CreateSkillPart(pCrt) : nullptr,
    };
    const auto ReleaseAll = [&apParts] {
        for (ICreaturePart*& pPart : apParts) {
            if (pPart)
                pPart->Release();
            pPart = nullptr;
        }
    };
    for (ICreaturePart* pPart : apParts) {
        if (!pPart) {
            KX_ERROR("GiveCreatureParts, a part is missing, Name=%s!", pCrt->GetName());
            ReleaseAll();
            return false;
        }
    }
    for (ICreaturePart* pPart : apParts) {
        if (!pPart->Create(pCrt, 0, 0)) {
            KX_ERROR("GiveCreatureParts, part %d not created, Name=%s!", static_cast<int>(pPart->GetPartType()), pCrt->GetName());
            ReleaseAll();
            return false;
        }
    }
    for (ICreaturePart* pPart : apParts)
        pCrt->SetPart(pPart->GetPartType(), pPart);
    for (ICreaturePart* pPart : apParts)
        pPart->OnPartsReady();
    return true;
}

}  // namespace test
