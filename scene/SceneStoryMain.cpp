#include "scene/SceneStoryMain.h"

#include <vector>

#include "combat/SkillMgr.h"
#include "combat/SkillPart.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrStory.h"
#include "scene/UserMgr.h"
#include "world/Actor.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr const char* TIMER_LABEL = "CSceneStory_Main::OnLoadScene";
constexpr size_t HERO_HEAD = 4;  // class, column, row, look; then skill keys and a 0
constexpr int32_t FADE_IN_STEP = 5;
constexpr int32_t FADE_OUT_SLOW_UNTIL = 250;

}  // namespace

CSceneStory_Main::~CSceneStory_Main()
{
    // The base removes the timers and the subscription.
    g_pMapMgr->SetScreenMask(this, 0);
}

void CSceneStory_Main::OnLoadScene()
{
    CSceneStory::OnLoadScene();
    HoldThingAct(true);
    // Kept until a new game has its heroes, or the title goes.
    Subscribe(Channel::Post, GameEvtType::User, UserEvt::Loaded, this);
}

int CSceneStory_Main::OnResponse(IEvent* pEvent)
{
    if (!pEvent || pEvent->GetType() != EventIdOf(GameEvtType::User) || EvtSubOf<UserEvt>(pEvent) != UserEvt::Loaded)
        return 0;
    // Only a new game has a prologue.
    if (g_GlobalSetting.m_CurUser.IsEmpty() || g_pUserMgr->GetUserValue(UserValue::MaxScene) != 0)
        return 1;
    UnSubscribe(Channel::Post, GameEvtType::User, UserEvt::Loaded, this);
    PlaceHeroes();
    return 1;
}

void CSceneStory_Main::PlaceHeroes()
{
    // Copied, as the intro's list: what hears of a new hero reads the scene as it likes.
    const std::vector<int32_t> v = g_pSceneMgr->GetSceneInfo().m_vHeroes;
    size_t i = 0;
    while (i < v.size()) {
        // The table's reader refuses a row like this; a record made elsewhere is not trusted.
        if (i + HERO_HEAD > v.size()) {
            KX_ERROR("CSceneStory_Main::PlaceHeroes, the heroes list ends inside the group at number %zu", i + 1);
            return;
        }
        const size_t nKeys = i + HERO_HEAD;
        size_t nEnd = nKeys;
        while (nEnd < v.size() && v[nEnd] > 0)
            ++nEnd;
        PlaceHero(v[i], v[i + 1], v[i + 2], v[i + 3], v.data() + nKeys, nEnd - nKeys);
        i = nEnd + 1;
    }
}

void CSceneStory_Main::PlaceHero(int32_t lClass, int32_t lColumn, int32_t lRow, int32_t lLook, const int32_t* pKeys,
                                 size_t nKeys)
{
    if (lClass < 1 || lClass > HERO_CLASSES || lColumn < 1 || lColumn > SCENE_HERO_COLUMNS || lRow < 1 ||
        lRow > BATTLE_LINE_NUM) {
        KX_ERROR("CSceneStory_Main::PlaceHeroes, hero %d+%d+%d is no class, column and row", lClass, lColumn, lRow);
        return;
    }
    const RECT rc = g_pSceneMgr->GetBattleRect();
    CActorCreateInfo info;
    info.lClass = lClass - 1;
    info.ptTile = POINT{rc.right - (lColumn * 2 - 2), rc.top - 2 + lRow * 2};
    ICreature* pHero = g_pResCreateMgr->CreateHero(info);
    if (!pHero) {
        KX_ERROR("CSceneStory_Main::PlaceHeroes, hero of class %d not made at (%d, %d)", info.lClass,
                 static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        return;
    }
    const int32_t lUID = pHero->GetUID();
    if (auto* pActor = dynamic_cast<CActor*>(pHero))
        pActor->SetEquipLooks(lLook);
    // What is added may start effects on the hero: it is looked up again each time.
    for (size_t k = 0; k < nKeys; ++k) {
        CSkill* pSkill = g_pSkillMgr->GetSkill(pKeys[k]);
        pHero = Fun_GetActor(lUID);
        auto* pPart = pHero ? dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill)) : nullptr;
        if (!pSkill || !pPart) {
            KX_ERROR("CSceneStory_Main::PlaceHeroes, skill %d not given to hero %d", pKeys[k], lUID);
            continue;
        }
        pPart->AddSkill(pSkill);
    }
    pHero = Fun_GetActor(lUID);
    if (auto* pStatus = pHero ? static_cast<IStatusPart*>(pHero->GetPart(CrtPartType::Status)) : nullptr)
        pStatus->AddStatus(HERO_GUARD, 0);
}

void CSceneStory_Main::OnChangeSceneModule(int32_t lPhase)
{
    switch (static_cast<ScenePhase>(lPhase)) {
    case ScenePhase::SceneStart: SetStep(1); break;
    case ScenePhase::OpeningDone: SetStep(2); break;
    default: break;
    }
}

void CSceneStory_Main::OnStep(int32_t lStep)
{
    switch (lStep) {
    case 1:
        m_lMask = MASK_BLACK;
        g_pMapMgr->SetScreenMask(this, m_lMask);
        AddStoryTimer(g_pTimeAxis, TIMER_FADE_IN, FADE_MS, TIMER_LABEL);
        break;
    case 2:
        if (ICreature* pBoss = CreateOnLine(ToInt(MonsterId::Boss), BOSS_LINE, BOSS_SPEED))
            m_lBossUID = pBoss->GetUID();
        AddStoryTimer(g_pTimeAxis, TIMER_TICK, TICK_MS, TIMER_LABEL);
        ShowStoryTip(TIP_ARRIVAL);
        break;
    case 3:
        HoldMonsterMove(false);
        HoldThingAct(false);
        AddStoryTimer(g_pTimeAxis, TIMER_FADE_OUT, FADE_MS, TIMER_LABEL);
        break;
    default: break;
    }
}

void CSceneStory_Main::OnTimer(int nTimerId)
{
    switch (nTimerId) {
    case TIMER_TICK: OnTick(); break;
    case TIMER_FADE_IN: OnFadeIn(); break;
    case TIMER_FADE_OUT: OnFadeOut(); break;
    default: break;
    }
}

void CSceneStory_Main::OnTick()
{
    // What hears of a monster made or a tip shown may close the title, which deletes this story:
    // after each such call it returns if it has gone.
    const CSceneStory* pSelf = this;
    ++m_lTicks;
    if (!SendIntroMonsters())
        return;
    if (m_lTicks == TICK_BOSS_STOPS) {
        if (ICreature* pBoss = Fun_GetMonster(m_lBossUID))
            pBoss->PauseAI(true);
        if (IsGone(pSelf))
            return;
    }
    ShowStoryTip(m_lTicks < TICK_MARCH_TIP ? TIP_ARRIVAL : TIP_MARCH);
    if (IsGone(pSelf))
        return;
    if (m_lTicks == TICK_MONSTERS_STOP)
        HoldMonsterMove(true);
    if (m_lTicks >= TICK_LAST) {
        ShowStoryTip(TIP_LAST);
        if (IsGone(pSelf))
            return;
        RemoveStoryTimer(g_pTimeAxis, TIMER_TICK);
        SetStep(3);
    }
}

bool CSceneStory_Main::SendIntroMonsters()
{
    // Copied: a monster made may be heard by anyone.
    const std::vector<int32_t> v = g_pSceneMgr->GetSceneInfo().m_vPreview;
    const int32_t lTicks = m_lTicks;
    const CSceneStory* pSelf = this;
    size_t i = 0;
    while (i < v.size()) {
        const int32_t lTick = v[i++];
        // A group whose tick has passed is never sent late.
        if (lTick > lTicks)
            return true;
        for (; i + 1 < v.size() && v[i] != 0; i += 2) {
            if (lTick != lTicks)
                continue;
            CreateOnLine(v[i], v[i + 1] - 1, INTRO_SPEED);
            if (IsGone(pSelf))
                return false;
        }
        ++i;  // the group's end
    }
    return true;
}

bool CSceneStory_Main::IsGone(const CSceneStory* pSelf)
{
    // Only compared, never followed: the module forgets its story before deleting it.
    return g_pSceneMgrStory->GetStory() != pSelf;
}

ICreature* CSceneStory_Main::CreateOnLine(int32_t lMonsterId, int32_t lLine, int32_t lSpeed)
{
    CMonsterCreateInfo info;
    info.lMonsterId = lMonsterId;
    ICreature* pMonster = nullptr;
    if (g_pSceneMgr->GetLineTile(lLine, info.ptTile))
        pMonster = g_pResCreateMgr->CreateMonster(info);
    // The prologue goes on without it.
    if (!pMonster) {
        KX_ERROR("CSceneStory_Main::OnTimer, monster %d not made on line %d", lMonsterId, lLine);
        return nullptr;
    }
    pMonster->AddCrtPropNum(CrtProp::BonusMoveSpeed, lSpeed - pMonster->GetCrtPropNum(CrtProp::MoveSpeed));
    pMonster->RecalcProps();
    return pMonster;
}

void CSceneStory_Main::OnFadeIn()
{
    if (m_lMask > 0)
        m_lMask -= FADE_IN_STEP;
    if (m_lMask < 1) {
        m_lMask = 0;
        RemoveStoryTimer(g_pTimeAxis, TIMER_FADE_IN);
    }
    g_pMapMgr->SetScreenMask(this, m_lMask);
}

void CSceneStory_Main::OnFadeOut()
{
    m_lMask += m_lMask < FADE_OUT_SLOW_UNTIL ? 1 : 2;
    if (m_lMask < MASK_BLACK) {
        g_pMapMgr->SetScreenMask(this, m_lMask);
        return;
    }
    RemoveStoryTimer(g_pTimeAxis, TIMER_FADE_OUT);
    g_pUserMgr->SetUserValue(UserValue::MaxScene, ToInt(SceneId::FirstLevel));
    if (!g_pUserMgr->SaveUserData())
        KX_ERROR("CSceneStory_Main::OnFadeOut, the first level was not saved as reached");
    // Entering the level closes the title and deletes this story: it is the last thing done.
    g_pSceneMgr->EnterScene(ToInt(SceneId::FirstLevel));
}
