#include "combat/SkillObjDevil.h"

#include <algorithm>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/BasicMgr.h"
#include "display/ViewCmd.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/HuZhao.h"
#include "world/MagicEle.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/SkillKey.h"
#include "world/ThingSceneHost.h"

namespace {

// The battle lines lie two rows apart, the first on the battle area's top row.
constexpr int32_t LINES = 5;
constexpr int32_t LINE_ROWS = 2;

// The lightning starts two columns in front of the boss and moves two columns a tick.
constexpr int32_t STRIKE_FIRST = 2;
constexpr int32_t STRIKE_STEP = 2;
// The bolt sits one pixel down on its tile, as the other skill magics do.
constexpr int32_t BOLT_OFFSET_X = 0;
constexpr int32_t BOLT_OFFSET_Y = 1;

// Thrown elements land on the heroes' side of the base point: columns +3..+9, rows -4..+4,
// every second tile.
constexpr int32_t THROW_COLUMN = 3;
constexpr uint32_t THROW_COLUMNS = 4;
constexpr int32_t THROW_ROW = -4;
constexpr uint32_t THROW_ROWS = 5;
constexpr int32_t THROW_STEP = 2;

// Minions land up to 6 columns behind the boss and 11 in front, up to two lines off.
constexpr int32_t MINION_BACK = -6;
constexpr int32_t MINION_FRONT = 11;
constexpr int32_t MINION_LINES = 2;

RECT BattleRect()
{
    return g_pThingSceneHost->GetBattleRect();
}

// Filed under that UID and not on its way out.
IMapThing* Usable(int32_t lUID)
{
    IMapThing* pThing = g_pThingSceneHost->GetThing(lUID);
    return pThing && !pThing->IsDestroying() ? pThing : nullptr;
}

ICreature* UsableMonster(int32_t lUID)
{
    ICreature* pMonster = Fun_GetMonster(lUID);
    return pMonster && !pMonster->IsDestroying() ? pMonster : nullptr;
}

// Whether the event's sender is the thing filed under the UID. A thing is still filed while its
// release is told, and UIDs are never given twice, so a stale sender never matches.
bool IsSender(IEvent* pEvent, int32_t lUID)
{
    IMapThing* pThing = lUID != 0 ? g_pThingSceneHost->GetThing(lUID) : nullptr;
    return pThing && pEvent->GetSender() == static_cast<void*>(pThing);
}

// A monster's skill list lives in its skill part, which is what the monster's own AddSkill and
// RemoveSkill forward to.
ISkillPartMonster* SkillsOf(ICreature* pMonster)
{
    return pMonster ? dynamic_cast<ISkillPartMonster*>(pMonster->GetPart(CrtPartType::Skill)) : nullptr;
}

void AddSkill(ICreature* pMonster, int32_t lKey)
{
    if (ISkillPartMonster* pSkills = SkillsOf(pMonster))
        pSkills->AddSkill(lKey);
}

void RemoveSkill(ICreature* pMonster, int32_t lKey)
{
    if (ISkillPartMonster* pSkills = SkillsOf(pMonster))
        pSkills->RemoveSkill(lKey);
}

// The map takes a monster moved off it away altogether: a leap to a tile it does not hold is
// not made, and the monster stays where it is.
bool JumpOnMap(ICreature* pCrt, const POINT& ptTile, bool bKeepAI)
{
    if (!g_pMapMgr->IsValidTile(ptTile))
        return false;
    pCrt->Jump(ptTile.x, ptTile.y, bKeepAI);
    return true;
}

}  // namespace

// --- CSkillObjDevilLeiDian

bool CSkillObjDevilLeiDian::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    if (!pCaster)
        return false;
    m_lColumn = TileOf(pCaster).x + STRIKE_FIRST;
    m_lTickCount = 0;
    m_StrikeTimer.Start(GetParam(SkillObjParam::AttSpace), "CSkillObjDevilLeiDian::Start");
    // May be the last strike too; then the object is gone when this returns.
    OnTimer(TIMER_STRIKE);
    return true;
}

void CSkillObjDevilLeiDian::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_STRIKE)
        return;
    const RECT rc = BattleRect();
    const int32_t lBolt = GetParam(SkillObjParam::MagicIDRun);
    for (int32_t i = 0; i < LINES; ++i) {
        const POINT ptTile{m_lColumn, rc.top + LINE_ROWS * i};
        // Queuing resolves nothing yet, so the list stays good while it is walked.
        if (m_pSkill) {
            for (ICreature* pCrt : m_pSkill->CollectTargets(m_AttackData.lCasterCamp, ptTile, nullptr))
                g_pSkillMgr->QueueHit(pCrt, &m_HitRecord);
        }
        if (lBolt > 0)
            g_pBasicMgr->CreateMagic(lBolt, ptTile.x, ptTile.y, BOLT_OFFSET_X, BOLT_OFFSET_Y);
    }
    m_lColumn += STRIKE_STEP;
    // A count of 1 or less still strikes once and ends, rather than striking for ever.
    if (++m_lTickCount < GetParam(SkillObjParam::AttNum))
        return;
    if (ICreature* pBoss = UsableMonster(m_AttackData.lCasterUID)) {
        for (int32_t lKey : SKILL_AFTER)
            AddSkill(pBoss, lKey);
    }
    Destroy(this);
}

// --- CSkillObjDevilHuZhao

CSkillObjDevilHuZhao::~CSkillObjDevilHuZhao()
{
    if (ICreature* pBoss = UsableMonster(m_lBossUID))
        AddSkill(pBoss, ToInt(SkillKey::Clones));
    // Every subscription goes before anything is deleted: a release told to this half-gone
    // object would start a timer on it.
    m_Subs.Clear();
    if (IMapThing* pZone = Usable(m_lZoneUID))
        Destroy(pZone);
    for (int32_t lDam : m_lstDam)
        Destroy(Usable(lDam));
}

bool CSkillObjDevilHuZhao::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    const int32_t lBoss = m_AttackData.lCasterUID;
    ICreature* pBoss = UsableMonster(lBoss);
    if (!pBoss)
        return false;
    ST_HuZhaoParam param;
    param.lTrapId = GetParam(SkillObjParam::TrapID);
    param.pGuarded = pBoss;
    param.lShield = SHIELD;
    IMapThing* pZone = g_pResCreateMgr->CreateHuZhao(param);
    // Listeners of the zone's making may have taken the boss, and the zone with it.
    pBoss = UsableMonster(lBoss);
    if (!pZone) {
        KX_ERROR("CSkillObjDevilHuZhao::Start, no guard zone, Trap=%d!", param.lTrapId);
        return false;
    }
    if (!pBoss) {
        Destroy(Usable(pZone->GetUID()));
        return false;
    }
    m_lBossUID = lBoss;
    m_pBossKey = static_cast<IMapThing*>(pBoss);
    m_lZoneUID = pZone->GetUID();
    m_pZoneKey = pZone;
    m_Subs.Post(EventClass::AnyCreature, ThingEvt::Released, m_pBossKey);
    m_Subs.Post(EventClass::Thing, ThingEvt::Released, m_pZoneKey);
    m_Subs.Post(EventClass::Thing, ThingEvt::Created);

    // Absorbing deletes the element and may change the registry in other ways, so the walk
    // starts again after each one.
    const int32_t lSelf = m_lUID;
    for (;;) {
        std::vector<IMapThing*> things;
        g_pThingSceneHost->GetThings(things);
        auto it = std::find_if(things.begin(), things.end(), [](IMapThing* p) {
            return p->GetKind() == ThingKind::MagicEle && !p->IsDestroying();
        });
        if (it == things.end())
            break;
        Absorb(*it);
        // The boss's release, told to this object, deletes it.
        if (!g_pThingSceneHost->GetThing(lSelf))
            return true;
    }
    return true;
}

void CSkillObjDevilHuZhao::Absorb(IMapThing* pElement)
{
    const int32_t lElement = pElement->GetUID();
    ST_MagicEleDamParam param;
    param.ptTile = TileOf(pElement);
    if (IMapThing* pDam = g_pResCreateMgr->CreateMagicEleDam(param)) {
        m_lstDam.push_back(pDam->GetUID());
        ICreature* pBoss = UsableMonster(m_lBossUID);
        if (auto* pFlyer = dynamic_cast<CMagicEleDam*>(pDam); pFlyer && pBoss) {
            const POINT ptBoss = TileOf(pBoss);
            pFlyer->FlyTo(ptBoss.x, ptBoss.y);
        }
    }
    // The damaging element's making has listeners too; the element may be gone already.
    Destroy(Usable(lElement));
    // The zone breaking below 1 deletes itself, and this object hears of it at once.
    if (auto* pZone = dynamic_cast<IHuZhao*>(Usable(m_lZoneUID)))
        pZone->Damage(ABSORB_WEAR);
}

int CSkillObjDevilHuZhao::OnResponse(IEvent* pEvent)
{
    if (!pEvent)
        return 0;
    const ThingEvt eSub = EvtSubOf<ThingEvt>(pEvent);
    if (eSub == ThingEvt::Released && IsSender(pEvent, m_lBossUID)) {
        // Forgotten first: nothing may reach it while it goes.
        m_lBossUID = 0;
        Destroy(this);
        return 0;
    }
    if (eSub == ThingEvt::Released && IsSender(pEvent, m_lZoneUID)) {
        OnZoneFallen();
        return 0;
    }
    if (m_lZoneUID != 0 && IsEvt(pEvent, EventClass::Thing, ThingEvt::Created)) {
        // An earlier listener may have taken it: it is then still whole, but destroying.
        auto* pThing = static_cast<IMapThing*>(pEvent->GetSender());
        if (pThing && pThing->GetKind() == ThingKind::MagicEle && !pThing->IsDestroying())
            Absorb(pThing);
    }
    return 0;
}

void CSkillObjDevilHuZhao::OnZoneFallen()
{
    m_Subs.UnPost(EventClass::Thing, ThingEvt::Released, m_pZoneKey);
    m_Subs.UnPost(EventClass::Thing, ThingEvt::Created);
    m_lZoneUID = 0;
    m_pZoneKey = nullptr;
    m_ThrowTimer.Start(THROW_MS, "CSkillObjDevilHuZhao::OnResponse");
}

void CSkillObjDevilHuZhao::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_THROW)
        return;
    if (m_lstDam.empty()) {
        Destroy(this);
        return;
    }
    const int32_t lDam = m_lstDam.front();
    m_lstDam.pop_front();
    auto* pDam = dynamic_cast<CMagicEleDam*>(Usable(lDam));
    if (!pDam)
        return;
    pDam->SetDamage(THROW_DAMAGE);
    const POINT ptBase = g_pThingSceneHost->GetBasePoint();
    const int32_t lX = ptBase.x + THROW_COLUMN + THROW_STEP * Fun_Random(THROW_COLUMNS);
    const int32_t lY = ptBase.y + THROW_ROW + THROW_STEP * Fun_Random(THROW_ROWS);
    pDam->FlyTo(lX, lY);
}

// --- CSkillObjDevilFengShen

bool CSkillObjDevilFengShen::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    const int32_t lBoss = m_AttackData.lCasterUID;
    ICreature* pBoss = UsableMonster(lBoss);
    if (!pBoss)
        return false;
    const RECT rc = BattleRect();
    const int32_t lBossLine = Fun_Random(LINES);
    // Leaping and its AI pause stop the monster with a face message, whose listeners may
    // delete it: it is looked up again after each.
    JumpOnMap(pBoss, POINT{rc.left, rc.top + LINE_ROWS * lBossLine}, false);
    if ((pBoss = UsableMonster(lBoss)))
        pBoss->PauseAI(false);
    if (!(pBoss = UsableMonster(lBoss)))
        return false;
    for (int32_t lKey : SKILL_CLONE)
        AddSkill(pBoss, lKey);

    // The clones appear on the boss, which has not left its tile yet, and leap from there.
    const POINT ptFrom = TileOf(pBoss);
    for (int32_t lLine = 0; lLine < LINES; ++lLine) {
        if (lLine == lBossLine)
            continue;
        ICreature* pClone = MakeAppearingMonster(ToInt(MonsterId::DevilClone), ptFrom);
        if (!pClone)
            continue;
        const int32_t lClone = pClone->GetUID();
        m_lstClone.push_back(lClone);
        JumpOnMap(pClone, POINT{rc.left, rc.top + LINE_ROWS * lLine}, false);
        if (!(pClone = UsableMonster(lClone)))
            continue;
        for (int32_t lKey : SKILL_CLONE)
            AddSkill(pClone, lKey);
    }
    static_assert(CLONES == LINES - 1, "a clone on every line but the boss's");

    return m_WaitTimer.Start(WAIT_MS, "CSkillObjDevilFengShen::Start");
}

void CSkillObjDevilFengShen::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_WAIT)
        return;
    while (!m_lstClone.empty()) {
        if (Fun_GetMonster(m_lstClone.front()))
            return;
        m_lstClone.pop_front();
    }
    const int32_t lBoss = m_AttackData.lCasterUID;
    if (ICreature* pBoss = UsableMonster(lBoss)) {
        POINT ptBack{0, 0};
        if (g_pThingSceneHost->GetLineTile(RETURN_LINE, ptBack)) {
            ptBack.x += RETURN_COLUMNS;
            JumpOnMap(pBoss, ptBack, false);
        }
        if ((pBoss = UsableMonster(lBoss)))
            pBoss->PauseAI(true);
        if ((pBoss = UsableMonster(lBoss))) {
            RemoveSkill(pBoss, ToInt(SkillKey::CloneBlow));
            AddSkill(pBoss, ToInt(SkillKey::ImpRain));
        }
    }
    Destroy(this);
}

// --- CSkillObjDevilGeneric

bool CSkillObjDevilGeneric::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    const int32_t lCaster = m_AttackData.lCasterUID;
    if (!Fun_GetCreature(lCaster))
        return false;
    const RECT rc = BattleRect();
    for (int32_t i = 0; i < MINIONS; ++i) {
        // A minion's making or leap may take the caster.
        ICreature* pCaster = Fun_GetCreature(lCaster);
        if (!pCaster)
            break;
        const POINT ptFrom = TileOf(pCaster);
        POINT ptTo{ptFrom.x + Fun_RandomRange(MINION_BACK, MINION_FRONT), 0};
        ptTo.y = ptFrom.y + LINE_ROWS * Fun_RandomRange(-MINION_LINES, MINION_LINES);
        // Only the columns are held to the battle area; written so a bad area cannot trip it.
        ptTo.x = std::min<LONG>(std::max<LONG>(ptTo.x, rc.left), rc.right);
        ICreature* pMinion = MakeAppearingMonster(ToInt(MonsterId::DevilImp), ptFrom);
        if (!pMinion)
            continue;
        // Left in the air it would hang there: one that cannot land stays on the ground.
        if (!g_pMapMgr->IsValidTile(ptTo))
            continue;
        pMinion->SetViewValue(ViewProp::Height, DROP_HEIGHT);
        JumpOnMap(pMinion, ptTo, true);
    }
    return true;
}
