#include "scene/SceneMgrControl.h"

#include <algorithm>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillPart.h"
#include "common/EngineGlobals.h"
#include "display/ViewProxy.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrThing.h"
#include "scene/UserMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/MapThing.h"
#include "world/ResCreateMgr.h"

CSceneMgrControl* g_pSceneMgrControl = nullptr;

namespace {

constexpr int32_t SKILL_KEY_STEP = 1000;  // key = id x 1000 + level

ISkillPartActor* SkillPartOf(ICreature* pHero)
{
    return pHero ? dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill)) : nullptr;
}

ICreature* HeroOf(int32_t lUID)
{
    IMapThing* pThing = g_pSceneMgrThing->GetThing(lUID);
    return pThing && pThing->GetKind() == ThingKind::Actor ? static_cast<ICreature*>(pThing) : nullptr;
}

// A player skill from a file: a sixth holder, or one the hero manager does not keep, would
// end the program.
bool MayHold(CSkill* pSkill)
{
    return pSkill->GetParam(SkillParam::ProgramType) != SKILL_PROGRAM_PLAYER ||
        g_pHeroMgr->CanHoldPlayerSkill(pSkill->GetID());
}

std::vector<int32_t> HeroUIDs()
{
    std::vector<int32_t> vecUIDs;
    for (const auto& [lUID, pThing] : g_pSceneMgrThing->GetThings())
        if (pThing->GetKind() == ThingKind::Actor)
            vecUIDs.push_back(lUID);
    return vecUIDs;
}

// Four ids fit a record: the skill in the basic attack's place goes first, since without it the
// hero comes back with a plain swing, then the others in the order the hero learned them.
void PickLayoutSkills(ICreature* pHero, HeroLayoutRecord& rec)
{
    ISkillPartActor* pPart = SkillPartOf(pHero);
    if (!pPart)
        return;
    std::vector<int32_t> vecIds;
    auto take = [&vecIds](CSkill* pSkill) {
        const int32_t lId = pSkill->GetID();
        if (lId > 0 && lId <= UINT16_MAX && vecIds.size() < LAYOUT_SKILLS &&
            std::find(vecIds.begin(), vecIds.end(), lId) == vecIds.end())
            vecIds.push_back(lId);
    };
    const std::vector<CSkill*>& vecSkills = pPart->GetSkills();
    for (CSkill* pSkill : vecSkills)
        if (pSkill && pSkill->GetParam(SkillParam::ProgramType) == SKILL_PROGRAM_ACTIVE_BASIC)
            take(pSkill);
    for (CSkill* pSkill : vecSkills)
        if (pSkill)
            take(pSkill);
    for (size_t i = 0; i < vecIds.size(); ++i)
        rec.wSkills[i] = static_cast<uint16_t>(vecIds[i]);
}

}  // namespace

CSceneMgrControl::~CSceneMgrControl()
{
    if (g_pEventServer)
        g_pEventServer->UnSubAll(&m_Refuser);
}

void CSceneMgrControl::ClearFields()
{
    m_bStoryPause = false;
    m_bBattleHalt = false;
    VetoMonsterTurn(false);
    VetoActs(false);
}

void CSceneMgrControl::Veto(int32_t lType, int32_t lSub, CRefuser* pRefuser, bool bOn)
{
    if (!g_pEventServer)
        return;
    // Off first, so a second veto does not refuse twice and one lift ends it.
    g_pEventServer->UnSubQueryEvent(lType, lSub, pRefuser, nullptr);
    if (bOn)
        g_pEventServer->SubQueryEvent(lType, lSub, pRefuser, nullptr, 0);
}

void CSceneMgrControl::VetoMonsterTurn(bool bOn)
{
    Veto(EventClass::Monster, ThingEvt::Turn, &m_Refuser, bOn);
}

void CSceneMgrControl::VetoActs(bool bOn)
{
    Veto(EventClass::AnyCreature, ThingEvt::Act, &m_Refuser, bOn);
}

bool CSceneMgrControl::OnLoadScene()
{
    ClearFields();
    return true;
}

bool CSceneMgrControl::OnCloseScene()
{
    ClearFields();
    return true;
}

void CSceneMgrControl::StoreLayout()
{
    if (!g_pUserMgr)
        return;
    HeroLayout layout;
    const int32_t lEnergy = g_pHeroMgr ? g_pHeroMgr->GetEnergy() : 0;
    layout.wEnergy = static_cast<uint16_t>(std::clamp<int32_t>(lEnergy, 0, UINT16_MAX));
    layout.byExtraMonsters =
        static_cast<uint8_t>(std::clamp<int32_t>(g_pSceneMgrThing->CountMonster(EXTRA_MONSTER_ID), 0, UINT8_MAX));
    const POINT ptBase = g_pSceneMgr->GetBasePoint();
    for (int32_t lUID : HeroUIDs()) {
        ICreature* pHero = HeroOf(lUID);
        const int32_t lClass = pHero->GetCrtPropNum(CrtProp::Class);
        const POINT ptTile = TileOf(pHero);
        const int32_t lX = ptTile.x - ptBase.x + LAYOUT_OFFSET;
        const int32_t lY = ptTile.y - ptBase.y + LAYOUT_OFFSET;
        // A byte that wrapped would set the hero down somewhere else, a bad class would lose the
        // whole layout: such a hero stays behind.
        if (lClass < 0 || lClass > LAYOUT_MAX_CLASS || lX < 0 || lX > UINT8_MAX || lY < 0 || lY > UINT8_MAX) {
            KX_ERROR("CSceneMgrControl::StoreLayout, hero %d of class %d at (%d, %d) left out", lUID, lClass,
                     static_cast<int>(ptTile.x), static_cast<int>(ptTile.y));
            continue;
        }
        if (layout.vecHeroes.size() == UINT8_MAX) {
            KX_ERROR("CSceneMgrControl::StoreLayout, more than %d heroes, hero %d left out", UINT8_MAX, lUID);
            continue;
        }
        HeroLayoutRecord rec;
        rec.byClass = static_cast<uint8_t>(lClass);
        rec.byX = static_cast<uint8_t>(lX);
        rec.byY = static_cast<uint8_t>(lY);
        PickLayoutSkills(pHero, rec);
        layout.vecHeroes.push_back(rec);
    }
    const std::vector<uint8_t> bytes = WriteHeroLayout(layout);
    g_pUserMgr->SetLayoutBlob(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void CSceneMgrControl::PlaceStoredLayout()
{
    if (!g_pUserMgr)
        return;
    int32_t lLen = 0;
    const uint8_t* pBlob = g_pUserMgr->GetLayoutBlob(lLen);
    if (!pBlob || lLen <= 0)
        return;
    HeroLayout layout;
    if (!ReadHeroLayout(ByteSpan(pBlob, static_cast<size_t>(lLen)), layout)) {
        KX_ERROR("CSceneMgrControl::PlaceStoredLayout, the stored layout of %d bytes is ignored", lLen);
        return;
    }
    if (g_pHeroMgr)
        g_pHeroMgr->AddEnergy(layout.wEnergy);
    PlaceExtraMonsters(layout.byExtraMonsters);
    for (const HeroLayoutRecord& rec : layout.vecHeroes)
        PlaceLayoutHero(rec);
    for (int32_t lUID : HeroUIDs()) {
        if (ICreature* pHero = HeroOf(lUID)) {
            pHero->AddCrtPropNum(CrtProp::HP, pHero->GetCrtPropNum(CrtProp::MaxHP));
            CViewProxy(pHero->GetView()).HideHP();
        }
    }
}

void CSceneMgrControl::PlaceExtraMonsters(int32_t lCount)
{
    for (int32_t i = 0; i < lCount; ++i) {
        CMonsterCreateInfo info;
        info.lMonsterId = EXTRA_MONSTER_ID;
        if (!g_pSceneMgr->GetRandFreeHeroTile(info.ptTile)) {
            KX_ERROR("CSceneMgrControl::PlaceStoredLayout, no free hero tile for %d monsters %d", lCount - i,
                     EXTRA_MONSTER_ID);
            return;
        }
        if (!g_pResCreateMgr || !g_pResCreateMgr->CreateMonster(info))
            KX_ERROR("CSceneMgrControl::PlaceStoredLayout, monster %d not made at (%d, %d)", EXTRA_MONSTER_ID,
                     static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
    }
}

void CSceneMgrControl::PlaceLayoutHero(const HeroLayoutRecord& rec)
{
    const POINT ptBase = g_pSceneMgr->GetBasePoint();
    CActorCreateInfo info;
    info.lClass = rec.byClass;
    info.ptTile = POINT{ptBase.x + rec.byX - LAYOUT_OFFSET, ptBase.y + rec.byY - LAYOUT_OFFSET};
    if (!g_pSceneMgr->IsInBattleRect(info.ptTile.x, info.ptTile.y)) {
        KX_ERROR("CSceneMgrControl::PlaceStoredLayout, hero of class %d at (%d, %d) is off the battle", info.lClass,
                 static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        return;
    }
    ICreature* pHero = g_pResCreateMgr ? g_pResCreateMgr->CreateHero(info) : nullptr;
    if (!pHero) {
        KX_ERROR("CSceneMgrControl::PlaceStoredLayout, hero of class %d not made at (%d, %d)", info.lClass,
                 static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        return;
    }
    const int32_t lUID = pHero->GetUID();
    for (uint16_t wSkill : rec.wSkills) {
        if (wSkill == 0)
            break;
        // A skill the profile never trained is still the hero's at its first level.
        const int32_t lLevel = std::max(1, g_pUserMgr->GetSkillLv(wSkill));
        const int32_t lKey = wSkill * SKILL_KEY_STEP + lLevel;
        CSkill* pSkill = g_pSkillMgr ? g_pSkillMgr->GetSkill(lKey) : nullptr;
        // What is added may start effects on the hero: it is looked up again each time.
        ISkillPartActor* pPart = SkillPartOf(HeroOf(lUID));
        if (!pSkill || !pPart || !MayHold(pSkill)) {
            KX_ERROR("CSceneMgrControl::PlaceStoredLayout, skill %d not given to hero %d", lKey, lUID);
            continue;
        }
        pPart->AddSkill(pSkill);
    }
}
