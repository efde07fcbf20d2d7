// Casting: a creature's cast asks its view to attack, the view's hit frame fires, and the fire
// spawns the object that carries the hit. The player's cast spawns at once.
#include <algorithm>
#include <deque>
#include <vector>

#include "combat/CreaturePartOps.h"
#include "combat/MapCastData.h"
#include "combat/Skill.h"
#include "combat/SkillHitRecord.h"
#include "combat/SkillHost.h"
#include "combat/SkillMgr.h"
#include "combat/SkillObjStart.h"
#include "common/FunSound.h"
#include "display/MapItem.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMsgHandler.h"

namespace {

// The object takes over once started, and may already be gone when Start returns true.
template <typename StartData>
bool SpawnObj(int32_t lSkillObjID, const StartData* pData, const CSkillHitRecord& hit)
{
    ISkillObj* pObj = g_pSkillMgr->CreateSkillObj(lSkillObjID);
    if (!pObj)
        return false;
    if (!pObj->Start(pData, &hit)) {
        IMapThing::Destroy(pObj);
        return false;
    }
    return true;
}

// Summons stand on the caster's side and report as it does.
constexpr int32_t SUMMON_COPIED_PROPS[] = {CrtProp::WaveMark, CrtProp::NoReward, CrtProp::DeathReport};
constexpr int32_t SUMMON_COLUMN = 2;
constexpr int32_t SUMMON_ROW_RINGS = 4;

}  // namespace

bool CSkillActive::Cast(ICreature* pCaster, const SActHitData* pSlot)
{
    if (!pCaster)
        return false;
    const CrtMoveState eNeedMove = GetParam(SkillParam::FlyAtt, pSlot) == 0 ? CrtMoveState::Ground : CrtMoveState::Air;
    if (pCaster->GetMoveState() != eNeedMove)
        return false;
    if (const int32_t lAISkill = GetParam(SkillParam::AISkill, pSlot); lAISkill != 0) {
        IAIPart* pAI = AIPartOf(pCaster);
        if (!pAI || !pAI->CanUseAISkill(lAISkill))
            return false;
    }
    const int32_t lCamp = pCaster->GetCrtPropNum(CrtProp::Camp);
    ICreature* pTarget = FindCastTarget(lCamp, pCaster, pSlot);
    if (!pTarget)
        return false;

    SActAttackData rec{};
    rec.pSkill = this;
    if (pSlot)
        rec.HitData = *pSlot;
    rec.lCasterUID = pCaster->GetUID();
    rec.lTargetUID = pTarget->GetUID();
    rec.ptCasterTile = TileOf(pCaster);
    rec.ptTargetTile = GetAttackPoint(rec.ptCasterTile, TileOf(pTarget));
    rec.lCasterCamp = lCamp;
    rec.lAttackDir = GetParam(SkillParam::AttackDir, pSlot);
    // An Act listener may delete the caster: nothing of it is read after this.
    if (!pCaster->SendMsg(ThingMsg::Act, &rec, static_cast<int32_t>(sizeof(rec))))
        return false;
    Fun_PlaySound(GetParam(SkillParam::AttackSound, pSlot), 0);
    return true;
}

bool CSkillActive::Fire(SActAttackData* pAttack)
{
    if (!pAttack)
        return false;
    const SActHitData* pSlot = &pAttack->HitData;
    if (ICreature* pNew = FindFireTarget(pAttack->lCasterCamp, pAttack->ptCasterTile.x, pAttack->ptCasterTile.y, pSlot)) {
        pAttack->lTargetUID = pNew->GetUID();
        pAttack->ptTargetTile = GetAttackPoint(pAttack->ptCasterTile, TileOf(pNew));
    }
    // The view's record may go with its creature while statuses and summons run.
    SActAttackData rec = *pAttack;
    pSlot = &rec.HitData;
    const int32_t lCasterUID = rec.lCasterUID;
    ICreature* pCaster = Fun_GetCreature(lCasterUID);

    if (const int32_t lAISkill = GetParam(SkillParam::AISkill, pSlot); lAISkill != 0) {
        IAIPart* pAI = AIPartOf(pCaster);
        return pAI && pAI->UseAISkill(lAISkill);
    }

    if (pCaster) {
        // The caster's own statuses are listed in a buffer kept for the next shot; a status may
        // fire a skill before this list is done, and each depth has a buffer of its own.
        static std::deque<std::vector<int32_t>> s_SelfLists;
        static size_t s_nDepth = 0;
        // Made with room for more than a skill lists, so the first skill that names the caster's
        // statuses asks for no memory in the middle of a battle.
        constexpr size_t SELF_LIST_ROOM = 8;
        if (s_SelfLists.size() <= s_nDepth)
            s_SelfLists.emplace_back().reserve(SELF_LIST_ROOM);
        std::vector<int32_t>& vecSelf = s_SelfLists[s_nDepth++];
        GetParamVec(SkillList::SelfStatusID, vecSelf, pSlot);
        for (int32_t lStatus : vecSelf) {
            // A status may end its creature.
            IStatusPart* pStatus = StatusPartOf(Fun_GetCreature(lCasterUID));
            if (!pStatus)
                break;
            pStatus->AddStatus(lStatus, 0);
        }
        --s_nDepth;
        pCaster = Fun_GetCreature(lCasterUID);
        if (pCaster) {
            rec.ptCasterTile = TileOf(pCaster);
            Summon(pCaster);
        }
        pCaster = Fun_GetCreature(lCasterUID);
    }

    const int32_t lObjID = GetParam(SkillParam::SkillObjID, pSlot);
    if (lObjID > 0) {
        CSkillHitRecord hit;
        FillHitRecord(pCaster, hit, pSlot);
        return SpawnObj(lObjID, &rec, hit);
    }
    return true;
}

void CSkillActive::Summon(ICreature* pCaster)
{
    const std::vector<int32_t>& vecIds = m_vecList[SkillList::SummonMst];
    if (vecIds.empty() || !pCaster)
        return;
    // Creating a monster runs Created listeners that may end the caster: it is read first.
    const POINT ptCaster = TileOf(pCaster);
    POINT ptOffset{0, 0};
    pCaster->GetTileOffset(ptOffset);
    int32_t lCopied[std::size(SUMMON_COPIED_PROPS)];
    for (size_t i = 0; i < std::size(SUMMON_COPIED_PROPS); ++i)
        lCopied[i] = pCaster->GetCrtPropNum(SUMMON_COPIED_PROPS[i]);

    std::vector<int32_t> vecRows{ptCaster.y};
    for (int32_t i = 1; i <= SUMMON_ROW_RINGS; ++i) {
        vecRows.push_back(ptCaster.y + 2 * i);
        vecRows.push_back(ptCaster.y - 2 * i);
    }
    const int32_t lX = ptCaster.x + SUMMON_COLUMN;
    size_t uNext = 0;
    for (int32_t lRow : vecRows) {
        if (uNext >= vecIds.size())
            break;
        if (!g_pSkillHost->IsInBattleRect(lX, lRow))
            continue;
        CMonsterCreateInfo info;
        info.lMonsterId = vecIds[uNext];
        info.ptTile = POINT{lX, lRow};
        ICreature* pMonster = g_pResCreateMgr->CreateMonster(info);
        if (!pMonster)
            continue;  // the same id tries the next row
        ++uNext;
        if (CMapItem* pView = pMonster->GetView())
            pView->SetTileOffset(ptOffset);
        for (size_t i = 0; i < std::size(SUMMON_COPIED_PROPS); ++i)
            pMonster->SetCrtPropNum(SUMMON_COPIED_PROPS[i], lCopied[i]);
    }
}

bool CSkillPlayer::CastByPlayer(SMapCastData* pCast)
{
    if (!pCast)
        return false;
    pCast->pSkill = this;
    Fun_PlaySound(GetParam(SkillParam::AttackSound), 0);
    const int32_t lObjID = GetParam(SkillParam::SkillObjID);
    if (lObjID > 0) {
        CSkillHitRecord hit;
        FillHitRecord(nullptr, hit, nullptr);
        hit.m_lCamp = pCast->lCamp;
        return SpawnObj(lObjID, pCast, hit);
    }
    return true;
}
