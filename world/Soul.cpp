/*
 * Flies amounts across the scene as small lights and hands them over on arrival. Both kinds run
 * the same path: Create builds a maker with the thing as its response sink, timers start later
 * moves, and OnMakeEnd pays out and deletes the thing. A dropped experience soul scatters before
 * it heads for the screen counter, while a healing soul picks its hero only when its timer fires.
 * m_pSoulMaker is owned until the maker reports Done, then cleared because the maker ends itself.
 */
#include "world/Soul.h"

#include <iterator>

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoulMake.h"
#include "display/SoundId.h"
#include "engine/TimeAxis.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/HeroDataHost.h"
#include "world/ThingMsgHandler.h"
#include "world/ThingSceneHost.h"

namespace {

struct SLookRow {
    int64_t llUpTo;
    int32_t lLook;
};

// The first row whose bound is at least the amount; larger amounts take the last look.
constexpr SLookRow ST_SoulExpLook[] = {
    {5, 22},   {9, 21},    {17, 20},   {33, 19},   {39, 18},   {80, 17},   {160, 16},
    {320, 15}, {640, 14}, {1000, 13}, {2000, 12}, {4000, 11}, {8000, 10},
};
constexpr SLookRow ST_SoulCureLook[] = {
    {15, 22}, {30, 21}, {60, 20}, {120, 19}, {240, 18}, {100000, 17},
};

// Needs the bounds to rise down the table, since the scan stops at the first match. An experience
// amount of 10 passes 5 and 9 and stops at 17, giving look 20; 9000 exceeds 8000 and falls through
// to 10.
template <size_t N>
int32_t LookOf(const SLookRow (&rows)[N], int64_t llAmount)
{
    for (const SLookRow& row : rows)
        if (llAmount <= row.llUpTo)
            return row.lLook;
    return rows[N - 1].lLook;
}

// Heights count downward: a negative value is above the ground, which is 0.
constexpr int32_t DROP_HEIGHT = -50;
constexpr int32_t AWARD_HEIGHT = -1;
// Kept below HOME_AFTER_DROP_MS, so a dropped soul's scatter is due before its flight home.
constexpr int32_t BURST_LATEST_MS = 499;
constexpr int32_t HOME_AFTER_DROP_MS = 1000;
constexpr int32_t HOME_AFTER_AWARD_MS = 100;
constexpr int32_t SEEK_AFTER_MS = 500;

float RandomHundredths(int32_t lLow, int32_t lHigh)
{
    // Whole hundredths are drawn and scaled, so -150 to 150 becomes a speed from -1.5 to 1.5.
    return static_cast<float>(Fun_RandomRange(lLow, lHigh)) / 100.0f;
}

// The scatter every soul starts with: thrown up from the ground and falling back to it.
SSoulMoveParam Burst()
{
    SSoulMoveParam q;
    q.fSpeedX = RandomHundredths(-150, 150);
    q.fSpeedY = RandomHundredths(-100, 100);
    // Negative over the whole range, so a throw starts upward at 0.5 to 5; the positive gravity
    // then brings the soul down to the floor.
    q.fSpeedHeight = RandomHundredths(-500, -50);
    q.fGravity = 0.1f;
    q.lFloor = 0;
    return q;
}

CSoulMake* MakeSoul(const POINT& ptWorld, int32_t lHeight, int32_t lMagicId, int32_t lLook, IMakeResponse* pSink)
{
    SSoulMakeParam p;
    p.ptStartWorld = ptWorld;
    p.lHeight = lHeight;
    p.lMagicID = lMagicId;
    p.lTrail = lLook;
    CSoulMake* pMaker = new CSoulMake;
    // The sink is set only after Create succeeds, so a maker deleted here has no thing to report
    // to. A maker that is returned belongs to the caller.
    if (!pMaker->Create(p)) {
        delete pMaker;
        return nullptr;
    }
    pMaker->SetResponse(pSink);
    return pMaker;
}

// The maker is told to forget the soul first, so it reports nothing on the way out.
void DeleteSoul(CSoulMake*& pMaker)
{
    if (!pMaker)
        return;
    pMaker->SetResponse(nullptr);
    delete pMaker;
    pMaker = nullptr;
}

// What was handed out may have deleted the soul (a listener closing the scene): only a soul
// still filed under its UID is deleted.
void DestroyIfFiled(int32_t lUID)
{
    IMapThing::Destroy(g_pThingSceneHost->GetThing(lUID));
}

}  // namespace

int32_t Fun_GetSoulExpLook(int64_t llAmount)
{
    return LookOf(ST_SoulExpLook, llAmount);
}

int32_t Fun_GetSoulCureLook(int64_t llAmount)
{
    return LookOf(ST_SoulCureLook, llAmount);
}

bool CSoulExp::Create(const void* pParams, int32_t lSize)
{
    // Register stands last: a missing or short record is refused before the thing is registered.
    if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_SoulExpParam)) || !Register())
        return false;
    const auto& param = *static_cast<const ST_SoulExpParam*>(pParams);
    m_lAmount = param.lAmount;
    const bool bAward = param.lMode != 0;
    m_pSoulMaker = MakeSoul(param.ptWorld, bAward ? AWARD_HEIGHT : DROP_HEIGHT, SOUL_MAGIC,
                            Fun_GetSoulExpLook(m_lAmount), this);
    if (!m_pSoulMaker)
        return false;
    if (bAward) {
        // Awarded souls burst at once, above the windows that award them.
        SSoulMoveParam q;
        q.fSpeedX = RandomHundredths(-300, 300);
        q.fSpeedY = RandomHundredths(-100, 100);
        q.fSpeedHeight = 0.02f;
        q.lFloor = 0;
        q.bTop = TRUE;
        m_pSoulMaker->StartMove(q);
        m_HomeTimer.Start(HOME_AFTER_AWARD_MS, "CSoulExp::Create");
    } else {
        // Both timers run from creation, so a longer random wait shortens the scatter and does not
        // delay the flight home.
        m_BurstTimer.Start(Fun_RandomRange(0, BURST_LATEST_MS), "CSoulExp::Create");
        m_HomeTimer.Start(HOME_AFTER_DROP_MS, "CSoulExp::Create");
    }
    return true;
}

CSoulExp::~CSoulExp()
{
    DeleteSoul(m_pSoulMaker);
}

void CSoulExp::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_BURST && nTimerId != TIMER_HOME)
        return;
    (nTimerId == TIMER_BURST ? m_BurstTimer : m_HomeTimer).Stop();
    if (!m_pSoulMaker)
        return;
    if (nTimerId == TIMER_BURST) {
        m_pSoulMaker->StartMove(Burst());
        return;
    }
    // Home to the souls counter, drawn over the windows.
    SSoulMoveParam2 r;
    r.fSpeed = 4.0f;
    r.fAccel = 0.1f;
    r.fSpeedHeight = -2.0f;
    r.lTargetHeight = -200;
    // The goal is a screen point, so the world target is left unset.
    r.ptTargetWorld = g_ptUnset;
    r.ptTargetScreen = g_GlobalSetting.m_ptSoulTarget;
    r.bTop = TRUE;
    m_pSoulMaker->StartMove(r);
}

int32_t CSoulExp::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t, int32_t, int32_t)
{
    if (eKind != MakeEnd::Done || !pMaker || pMaker != m_pSoulMaker)
        return 0;
    // The maker ends itself once this returns.
    m_pSoulMaker = nullptr;
    // Read now because a listener reached through AddUserValue may delete this soul; no member is
    // touched after that call.
    const int32_t lUID = GetUID();
    g_pHeroDataHost->AddUserValue(UserValue::Souls, m_lAmount);
    Fun_PlaySound(ToInt(SoundId::SoulIn), 0);
    DestroyIfFiled(lUID);
    return 0;
}

bool CSoulCure::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_SoulCureParam)) || !Register())
        return false;
    const auto& param = *static_cast<const ST_SoulCureParam*>(pParams);
    m_llAmount = param.lAmount;
    m_ptTarget = g_ptUnset;
    m_pSoulMaker = MakeSoul(param.ptWorld, DROP_HEIGHT, SOUL_MAGIC, Fun_GetSoulCureLook(m_llAmount), this);
    if (!m_pSoulMaker)
        return false;
    m_pSoulMaker->StartMove(Burst());
    m_SeekTimer.Start(SEEK_AFTER_MS, "CSoulCure::Create");
    return true;
}

CSoulCure::~CSoulCure()
{
    DeleteSoul(m_pSoulMaker);
}

void CSoulCure::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_SEEK)
        return;
    m_SeekTimer.Stop();
    ICreature* pHero = g_pThingSceneHost->GetWeakestHero();
    if (!pHero || !m_pSoulMaker) {
        // Nobody needs healing.
        Destroy(this);
        return;
    }
    // Two positions are taken once: the tile to find whoever receives the healing, the world point
    // to steer the flight. The soul does not follow a hero that moves on.
    pHero->GetLoc(m_ptTarget);
    POINT ptWorld;
    pHero->GetRealWorld(ptWorld);
    SSoulMoveParam2 r;
    r.fSpeed = 4.0f;
    r.fAccel = 0.1f;
    r.fSpeedHeight = -2.0f;
    r.lTargetHeight = DROP_HEIGHT;
    r.ptTargetWorld = ptWorld;
    m_pSoulMaker->StartMove(r);
}

int32_t CSoulCure::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t, int32_t, int32_t)
{
    if (eKind != MakeEnd::Done || !pMaker || pMaker != m_pSoulMaker)
        return 0;
    // Cleared first, so the destructor reached through DestroyIfFiled does not delete a maker that
    // is already ending itself.
    m_pSoulMaker = nullptr;
    const int32_t lUID = GetUID();
    // The hero it chose may have walked off or died on the way: whoever stands there now.
    if (ICreature* pHero = Fun_GetActorAtTile(m_ptTarget))
        pHero->SendMsg(ThingMsg::Heal, &m_llAmount, static_cast<int32_t>(sizeof(m_llAmount)));
    // With nobody on the tile the healing is lost; the soul is deleted either way.
    DestroyIfFiled(lUID);
    return 0;
}
