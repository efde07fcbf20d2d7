/*
 * Carries out what each scene phase needs, from opening the view to the windows after a won or
 * lost battle. A phase change reaches OnChangeSceneModule, which acts at once or starts a timer,
 * and OnTimer then asks the scene manager for the next move. An optional show before the battle
 * keeps its progress in m_lShowStep, m_lShowTick and m_vecShowList, while vetoes on creature
 * events hold monsters back at set points. ClearFields resets this state when the scene closes, so
 * the next scene counts from zero.
 */
#include "scene/SceneMgrControl.h"

#include <algorithm>
#include <iterator>

#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/SoundId.h"
#include "display/ViewProxy.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneMgrThing.h"
#include "scene/SceneWndHost.h"
#include "scene/UserMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

CSceneMgrControl* g_pSceneMgrControl = nullptr;

namespace {

constexpr const char* PHASE_LABEL = "CSceneMgrControl::OnChangeSceneModule";
constexpr const char* TIMER_LABEL = "CSceneMgrControl::OnTimer";

constexpr int32_t SHOW_LEADER_LINE = 2;
// Counted in runs of ShowLeaveTick: nine pass with no monster leaving, and the first goes on the
// tenth.
constexpr int32_t SHOW_LEAVE_FIRST_TICK = 10;
constexpr int32_t SHOW_END_TICKS_BASE = 30;  // the show ends at length x 5 + this many ticks
constexpr int32_t SHOW_TICKS_PER_LENGTH = 5;
constexpr int32_t SHOW_LEADER_FLIGHT = 30;  // columns past the base the leader flies off to
// Columns from the battle's left edge in which an arriving hero is marked, per unit of show
// length.
constexpr int32_t SHOW_REACH_PER_LENGTH = 2;

void SendWnd(WndId eId, int nMsg, intptr_t a)
{
    g_pSceneWndHost->SendWndMsg(ToInt(eId), nMsg, a, 0);
}

}  // namespace

void CSceneMgrControl::ClearFields()
{
    m_bStoryPause = false;
    m_bBattleHalt = false;
    m_lFinishStep = 0;
    m_lShowStep = 0;
    m_lShowTick = 0;
    m_lShowLeader = 0;
    m_vecShowList.clear();
    VetoMonsterTurn(false);
    VetoActs(false);
    ListenForArrivals(false);
}

void CSceneMgrControl::Veto(EventClass eType, ThingEvt eSub, bool bOn)
{
    // Off first, so a second veto does not refuse twice and one lift ends it.
    m_RefuserSubs.UnQuery(eType, eSub);
    if (bOn)
        m_RefuserSubs.Query(eType, eSub);
}

// Switched more than once in a scene: on in the intro, off when the camera heads for the base so
// that show monsters can move, on again when the show ends, and off for the battle.
void CSceneMgrControl::VetoMonsterTurn(bool bOn)
{
    Veto(EventClass::Monster, ThingEvt::Turn, bOn);
}

// Unlike the turn veto, this one stays on from the intro right through the show until
// OnBattleReady lifts it.
void CSceneMgrControl::VetoActs(bool bOn)
{
    Veto(EventClass::AnyCreature, ThingEvt::Act, bOn);
}

// Taken off before it is put on, as in Veto, so that a repeated call does not mark one hero twice.
void CSceneMgrControl::ListenForArrivals(bool bOn)
{
    m_ArrivalSubs.UnPost(EventClass::Hero, ThingEvt::Created);
    if (bOn)
        m_ArrivalSubs.Post(EventClass::Hero, ThingEvt::Created);
}

// Releasing can do more than clear a flag: the stage begins a sub-cage that has not started yet
// within this very call.
void CSceneMgrControl::SetCageHold(bool bHold)
{
    g_pSceneMgrCage->SetHold(bHold);
}

bool CSceneMgrControl::OnLoadScene()
{
    // The last close cleared the fields; a story heard the load first and may hold already.
    return true;
}

bool CSceneMgrControl::OnCloseScene()
{
    // Timers and fields must go together. A show timer left running would count up from step 0
    // again and make a new leader.
    m_Timers.StopAll();
    ClearFields();
    return true;
}

void CSceneMgrControl::OnChangeSceneModule(int32_t lPhase)
{
    m_Timers.Stop(TIMER_OPEN_VIEW, TIMER_FINISH);
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    switch (static_cast<ScenePhase>(lPhase)) {
    case ScenePhase::SceneStart:
        m_Timers.Start(TIMER_OPEN_VIEW, OPEN_VIEW_MS, PHASE_LABEL);
        break;
    case ScenePhase::OpeningCamera:
        g_pSceneMgr->MoveCamera(scene.m_ptBase.x, scene.m_ptBase.y, true);
        break;
    case ScenePhase::Intro:
        OnIntro();
        break;
    case ScenePhase::CameraToBase:
        // Only turning is allowed again here; acts stay vetoed until the battle is ready.
        VetoMonsterTurn(false);
        m_Timers.Start(TIMER_TO_BASE, TO_BASE_MS, PHASE_LABEL);
        break;
    case ScenePhase::AtBase:
        OnAtBase();
        break;
    case ScenePhase::BattleReady:
        OnBattleReady();
        break;
    case ScenePhase::BattleWon:
        OnBattleWon();
        break;
    case ScenePhase::BattleLost:
        OnBattleLost();
        break;
    default:
        break;
    }
}

// A scene's own preview list takes the place of the monsters from its cage. Without m_bAutoStart
// no timer is set here, so the end of the view has to be asked for elsewhere.
void CSceneMgrControl::OnIntro()
{
    if (!g_pSceneMgr->GetSceneInfo().m_vPreview.empty())
        ShowListedMonsters();
    else
        ShowCageMonsters();
    // Nothing moves or acts while the player looks the level over.
    VetoActs(true);
    VetoMonsterTurn(true);
    if (g_pSceneMgr->GetSceneInfo().m_bAutoStart)
        m_Timers.Start(TIMER_END_VIEW, END_VIEW_MS, PHASE_LABEL);
}

// Three ways on: a non-zero answer from the story leaves the next phase to it, a show length of 0
// or less goes straight to BattleReady, and anything else runs the show, which reaches BattleReady
// through TIMER_SHOW_END.
void CSceneMgrControl::OnAtBase()
{
    // A scene's story may lead on from the base itself.
    if (g_pSceneMgrStory->OnBattleLight() != 0)
        return;
    if (g_pSceneMgr->GetSceneInfo().m_lShowLength <= 0) {
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        return;
    }
    // Kept to the scene's close: the heroes of the battle arrive through the show's reach too.
    ListenForArrivals(true);
    m_Timers.Start(TIMER_SHOW, SHOW_MS, PHASE_LABEL);
}

void CSceneMgrControl::OnBattleReady()
{
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    // What the intro left out of sight goes before the battle.
    g_pSceneMgrThing->Sweep();
    VetoMonsterTurn(false);
    VetoActs(false);
    if (scene.m_bTakeLayout == 0)
        PlaceListedHeroes();
    else
        PlaceStoredLayout();
    if (scene.m_bNoGate == 0)
        PlaceGates();
    m_Timers.Start(TIMER_DEFEAT, DEFEAT_MS, PHASE_LABEL);
    // Last, so that the heroes, the gates and the defeat check are in place before the battle is
    // asked for.
    g_pSceneMgr->StartBattle();
}

void CSceneMgrControl::OnBattleWon()
{
    Fun_StopMusic();
    Fun_PlaySound(ToInt(SoundId::Victory), 0);
    if (g_pSceneMgr->GetSceneInfo().m_bKeepLayout)
        StoreLayout();
    // The furthest scene and the halt flag are set before the event goes out, so whoever hears of
    // the victory finds both up to date.
    AdvanceMaxScene();
    m_bBattleHalt = true;
    SendEvt(GameEvtType::Scene, SceneEvt::BattleWon);
    m_Timers.Start(TIMER_FINISH, FINISH_MS, PHASE_LABEL);
}

// Shows its window at once, without the finish timer or the steps that follow a victory.
void CSceneMgrControl::OnBattleLost()
{
    Fun_StopMusic();
    Fun_PlaySound(ToInt(SoundId::Defeat), 0);
    g_pSceneMgrThing->StopBattleThings();
    SendWnd(WndId::FailLevel, WND_MSG_RESULT, 0);
}

// Tries the next id, then the first scene of the next chapter, and else keeps this scene's id. If
// a chapter held 100 ids, winning 112 with no 113 would try (113 / 100 + 1) * 100 + 1 = 201.
// Winning the furthest scene itself still advances.
void CSceneMgrControl::AdvanceMaxScene()
{
    const int32_t lId = g_pSceneMgr->GetSceneInfo().m_lId;
    // A profile that has gone further keeps its furthest scene.
    if (g_pUserMgr->GetUserValue(UserValue::MaxScene) > lId)
        return;
    int32_t lNext = lId + 1;
    if (!g_pSceneMgr->FindScene(lNext))
        lNext = (lNext / SCENES_PER_CHAPTER + 1) * SCENES_PER_CHAPTER + 1;
    if (!g_pSceneMgr->FindScene(lNext))
        lNext = lId;
    g_pUserMgr->SetUserValue(UserValue::MaxScene, lNext);
}

// Each call opens at most one window, and a step with nothing to show calls on to the next. With
// m_lNewHero -1 and m_lNewSkill 0 the first call runs through to step 3. After a hero or skill
// window another call is needed, as TIMER_FINISH fires once. Beyond step 3 nothing opens.
void CSceneMgrControl::NextFinishStep()
{
    if (!g_pSceneMgr->IsSceneLoaded())
        return;
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    switch (++m_lFinishStep) {
    case 1:
        // Hero id 0 counts as a hero, so -1 must stand for none; for skills 0 already means none.
        if (scene.m_lNewHero >= 0)
            SendWnd(WndId::NewSummon, WND_MSG_OPEN, scene.m_lNewHero);
        else
            NextFinishStep();
        break;
    case 2:
        if (scene.m_lNewSkill > 0)
            SendWnd(WndId::NewSkill, WND_MSG_OPEN, scene.m_lNewSkill);
        else
            NextFinishStep();
        break;
    case 3:
        SendWnd(scene.m_bNoGate ? WndId::NextLevel : WndId::FinishLevel, WND_MSG_RESULT, 0);
        break;
    default:
        break;
    }
}

// Gives the monster's UID, or 0 when the line has no tile or the creation fails. ShowStep leaves a
// 0 out of its list.
int32_t CSceneMgrControl::MakeLineMonster(int32_t lMonsterId, int32_t lLine)
{
    CMonsterCreateInfo info;
    info.lMonsterId = lMonsterId;
    ICreature* pMonster = nullptr;
    if (g_pSceneMgr->GetLineTile(lLine, info.ptTile))
        pMonster = g_pResCreateMgr->CreateMonster(info);
    if (!pMonster) {
        KX_ERROR("CSceneMgrControl::ShowStep, monster %d not made on line %d", lMonsterId, lLine);
        return 0;
    }
    return pMonster->GetUID();
}

// Step 1 makes the leader, each of the next lLength steps one riser per line, and the step after
// that starts the leaving. With length 3 the risers come in steps 2 to 4, at most 15 of them, and
// step 5 ends the timer.
void CSceneMgrControl::ShowStep()
{
    const int32_t lLength = g_pSceneMgr->GetSceneInfo().m_lShowLength;
    ++m_lShowStep;
    if (m_lShowStep == 1) {
        m_lShowLeader = MakeLineMonster(ToInt(MonsterId::ShowLeader), SHOW_LEADER_LINE);
    } else if (m_lShowStep <= lLength + 1) {
        for (int32_t lLine = 0; lLine < BATTLE_LINE_NUM; ++lLine)
            if (const int32_t lUID = MakeLineMonster(ToInt(MonsterId::ShowRiser), lLine))
                m_vecShowList.push_back(lUID);
    } else {
        // The show stands still while its monsters leave.
        VetoMonsterTurn(true);
        m_Timers.Stop(TIMER_SHOW);
        m_Timers.Start(TIMER_SHOW_LEAVE, SHOW_LEAVE_MS, TIMER_LABEL);
    }
}

// From the tenth tick one random monster leaves per tick. With length 3, up to 15 leave on ticks
// 10 to 24, yet the show ends only at tick 3 * 5 + 30 = 45.
void CSceneMgrControl::ShowLeaveTick()
{
    ++m_lShowTick;
    if (m_lShowTick >= SHOW_LEAVE_FIRST_TICK && !m_vecShowList.empty()) {
        const size_t n = Fun_Random(static_cast<uint32_t>(m_vecShowList.size()));
        const int32_t lUID = m_vecShowList[n];
        // Taken off the list before it is looked up, so a monster that is already gone cannot hold
        // up the end of the show.
        m_vecShowList.erase(m_vecShowList.begin() + static_cast<std::ptrdiff_t>(n));
        // A show monster may have been killed or swept since it came.
        IMapThing* pThing = g_pSceneMgrThing->GetThing(lUID);
        if (pThing && pThing->IsCreature() && !pThing->IsDestroying())
            if (CStatusPart* pPart = GetStatusPart(static_cast<ICreature*>(pThing)))
                pPart->AddStatus(SHOW_LEAVE_STATUS, 0);
    }
    const int32_t lLength = g_pSceneMgr->GetSceneInfo().m_lShowLength;
    if (!m_vecShowList.empty() || m_lShowTick < lLength * SHOW_TICKS_PER_LENGTH + SHOW_END_TICKS_BASE)
        return;
    m_Timers.Stop(TIMER_SHOW_LEAVE);
    m_Timers.Start(TIMER_SHOW_END, SHOW_END_MS, TIMER_LABEL);
    // Looked up by UID again because the leader may have gone during the show; the phase timer is
    // already running and does not depend on it.
    IMapThing* pLeader = g_pSceneMgrThing->GetThing(m_lShowLeader);
    if (pLeader && !pLeader->IsDestroying()) {
        const POINT ptBase = g_pSceneMgr->GetBasePoint();
        CViewProxy(pLeader->GetView()).FlyTo(POINT{ptBase.x + SHOW_LEADER_FLIGHT, ptBase.y});
    }
}

void CSceneMgrControl::CheckDefeat()
{
    if (!g_pSceneMgrThing->IsEnemyPastBase())
        return;
    // This timer repeats, so it is stopped before the loss is told, and the defeat is reported
    // once.
    m_Timers.Stop(TIMER_DEFEAT);
    g_pSceneMgr->LoseBattle();
}

void CSceneMgrControl::OnTimer(int nTimerId)
{
    // The one-shot timers go first: what they call may add them again.
    switch (nTimerId) {
    case TIMER_OPEN_VIEW:
        m_Timers.Stop(nTimerId);
        g_pSceneMgr->OpenSceneView();
        break;
    case TIMER_END_VIEW:
        m_Timers.Stop(nTimerId);
        g_pSceneMgr->EndSceneView();
        break;
    case TIMER_TO_BASE: {
        m_Timers.Stop(nTimerId);
        const POINT ptBase = g_pSceneMgr->GetBasePoint();
        g_pSceneMgr->MoveCamera(ptBase.x, ptBase.y, true);
        break;
    }
    case TIMER_FINISH:
        m_Timers.Stop(nTimerId);
        NextFinishStep();
        break;
    // This timer and the next two repeat until their own handlers stop them.
    case TIMER_DEFEAT:
        CheckDefeat();
        break;
    case TIMER_SHOW:
        ShowStep();
        break;
    case TIMER_SHOW_LEAVE:
        ShowLeaveTick();
        break;
    case TIMER_SHOW_END:
        m_Timers.Stop(nTimerId);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        break;
    default:
        break;
    }
}

// The reach includes its last column: with the battle's left edge at 10 and a show length of 3,
// heroes up to column 16 are marked and one at 17 is not. The creature check must come before the
// cast below.
void CSceneMgrControl::MarkArrival(IMapThing* pThing)
{
    if (!pThing || !pThing->IsCreature() || pThing->IsDestroying() || !g_pSceneMgr->IsSceneLoaded())
        return;
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    const POINT ptTile = TileOf(pThing);
    if (ptTile.x > scene.m_rcBattle.left + scene.m_lShowLength * SHOW_REACH_PER_LENGTH)
        return;
    g_pBasicMgr->CreateMagic(ARRIVAL_MAGIC, ptTile.x, ptTile.y, 0, 1);
    if (CStatusPart* pPart = GetStatusPart(static_cast<ICreature*>(pThing)))
        pPart->AddStatus(ARRIVAL_STATUS, 0);
}

int CSceneMgrControl::CArrivalListener::OnResponse(IEvent* pEvent)
{
    // The sender is cast without a check of its type, so only Created events, whose sender is the
    // new thing, may get that far.
    if (pEvent && EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Created)
        MarkArrival(static_cast<IMapThing*>(pEvent->GetSender()));
    return 1;
}
