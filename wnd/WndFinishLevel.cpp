/*
 * Runs the end of a won level: saves, slides in, turns gates into swords, pays souls and then
 * takes the chosen way. Open resets the state, and the three timers start once the window has slid
 * in. GateToSword hands gates to TakeGate, Fly moves the swords and calls Reward on landing, and
 * CheckEnd waits until no sword, gate or soul is left. A choice goes through Close, which pays
 * what is outstanding and slides the window out; only then does CheckEnd act on m_eResult.
 */
#include "wnd/WndFinishLevel.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/FunMath.h"
#include "common/FunRandom.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "ui/Button.h"
#include "ui/ImageLoader.h"
#include "wnd/CtlFactory.h"
#include "wnd/WndTexts.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// Where a sword leaves its gate: the blade's corner above the gate's feet.
constexpr POINT SWORD_FROM_GATE{-19, -178};
constexpr int64_t SOUL_FACTOR = 20;
constexpr int32_t SOUL_MODE_AWARD = 1;

// Close destroys gates while it walks them, so it gets ids to look up afresh rather than pointers
// that may have gone stale.
std::vector<int32_t> GateUIDs()
{
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    std::vector<int32_t> vecUIDs;
    for (IMapThing* p : vecThings)
        if (p->GetKind() == ThingKind::Monster &&
            static_cast<IMonster*>(p)->GetMonsterId() == ToInt(MonsterId::Gate))
            vecUIDs.push_back(p->GetUID());
    return vecUIDs;
}

}  // namespace

CWndFinishLevel::~CWndFinishLevel() = default;

bool CWndFinishLevel::Create(int nWndId)
{
    if (!CCtlFactory::CreateGameWnd(this, nWndId))
        return false;
    CCtlLookup find(this);
    m_pBack = find.Get<XButton>(CHILD_BACK);
    m_pNext = find.Get<XButton>(CHILD_NEXT);
    m_pRestart = find.Get<XButton>(CHILD_RESTART);
    m_pTitle = find.Get<XControlBase>(CHILD_TITLE);
    if (!find.IsComplete())
        return false;
    IResNode* pTemplate = CCtlFactory::GetScriptNode(SLOT_TEMPLATE);
    for (int i = 0; i < SLOTS; ++i) {
        m_Slots[i] = g_CtlFactory.CreateCtl(this, pTemplate, FIRST_SLOT_ID + i);
        if (!m_Slots[i])
            return false;
        m_Slots[i]->Offset(i * SLOT_STEP, 0);
    }
    m_pFull = HoldImage(CImageLoader::Get()->Load(SWORD_FULL));
    m_pEmpty = HoldImage(CImageLoader::Get()->Load(SWORD_EMPTY));
    if (!m_pFull || !m_pEmpty)
        return false;
    m_pBack->m_sigClick.connect(this, &CWndFinishLevel::OnBack);
    m_pNext->m_sigClick.connect(this, &CWndFinishLevel::OnNext);
    m_pRestart->m_sigClick.connect(this, &CWndFinishLevel::OnRestart);
    Show(false);
    return true;
}

int CWndFinishLevel::OnWndEvent(int nEvent, intptr_t, intptr_t)
{
    if (nEvent == WND_MSG_RESULT && g_pSceneMgr->IsSceneLoaded())
        Open();
    return 1;
}

bool CWndFinishLevel::IsSlotFull(int i) const
{
    return m_Slots[i]->GetBackImage() == m_pFull;
}

void CWndFinishLevel::Open()
{
    // A failed save is logged and the window opens all the same.
    if (!g_pUserMgr->SaveUserData())
        KX_ERROR("CWndFinishLevel::Open, the won level was not saved");
    Reset();
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    m_lScene = scene.m_lId;
    for (XControlBase* pSlot : m_Slots)
        pSlot->SetBackImage(scene.m_bNoGate ? m_pFull : m_pEmpty);
    const bool bWayBack = !Fun_IsFirstChapterScene(scene.m_lId);
    m_pBack->Show(bWayBack);
    m_pRestart->Show(bWayBack);
    // The last level has no next one; Enter still takes the way on.
    const bool bDevil = scene.m_lId == ToInt(SceneId::Devil);
    m_pNext->Show(!bDevil);
    m_pTitle->SetCaption(GetWndText(bDevil ? WndTextId::DevilDefeated : WndTextId::LevelDone));
    // Choose refuses a disabled button, so no way can be taken until OnSlowShowOver enables them.
    EnableButtons(false);
    SlideInFromLeft();
}

void CWndFinishLevel::Reset()
{
    for (CTimer* pTimer : {&m_GatesTimer, &m_FlightTimer, &m_EndTimer})
        pTimer->Stop();
    m_Flights.clear();
    m_nNextSlot = 0;
    m_eResult = Result::None;
    m_bSaved = false;
    m_bSlidOut = false;
}

void CWndFinishLevel::EnableButtons(bool bEnable)
{
    for (XButton* p : {m_pBack, m_pNext, m_pRestart})
        p->Enable(bEnable);
}

void CWndFinishLevel::OnSlowShowOver()
{
    EnableButtons(true);
    m_GatesTimer.Start(GATES_MS, "CWndFinishLevel::OnSlowShowOver");
    m_FlightTimer.Start(FLIGHT_MS, "CWndFinishLevel::OnSlowShowOver");
    m_EndTimer.Start(END_MS, "CWndFinishLevel::OnSlowShowOver");
}

void CWndFinishLevel::OnSlowHideOver()
{
    m_bSlidOut = true;
    // Off screen to the right, the window waits for the souls.
    Show(true);
}

bool CWndFinishLevel::MainStep()
{
    return Choose(Result::Next);
}

bool CWndFinishLevel::Choose(Result eResult)
{
    XButton* pButton = eResult == Result::Back ? m_pBack : eResult == Result::Restart ? m_pRestart : m_pNext;
    if (!pButton->IsEnabled())
        return false;
    m_eResult = eResult;
    Close();
    return true;
}

void CWndFinishLevel::Close()
{
    // Close takes the standing gates itself. The end timer keeps running, because CheckEnd still
    // has to carry out the choice.
    m_GatesTimer.Stop();
    // What is still flying or standing is paid at once.
    const std::vector<SFlight> vecFlights = std::move(m_Flights);
    // A moved-from vector has no promised content, so it is emptied explicitly; CheckEnd and Paint
    // still look at it.
    m_Flights.clear();
    for (const SFlight& f : vecFlights)
        Reward(f.nSlot);
    for (int32_t lUID : GateUIDs())
        TakeGate(g_pSceneMgr->GetThing(lUID), false);
    EnableButtons(false);
    SlideOutRight();
}

void CWndFinishLevel::OnTimer(int nTimerId)
{
    const bool bOwn = nTimerId == TIMER_GATES || nTimerId == TIMER_FLIGHT || nTimerId == TIMER_END;
    if (bOwn && !IsOwnScene()) {
        // The scene went another way; its gates and souls are no longer this window's.
        Show(false);
        Reset();
        return;
    }
    switch (nTimerId) {
    case TIMER_GATES: GateToSword(); break;
    case TIMER_FLIGHT: Fly(); break;
    case TIMER_END: CheckEnd(); break;
    default: XGeneralWnd::OnTimer(nTimerId); break;
    }
}

void CWndFinishLevel::GateToSword()
{
    // One gate per tick, so the swords leave one after another; the timer stops itself when none
    // is left.
    IMapThing* pGate = g_pSceneMgr->FindMonster(ToInt(MonsterId::Gate));
    if (!pGate) {
        m_GatesTimer.Stop();
        return;
    }
    TakeGate(pGate, true);
}

void CWndFinishLevel::TakeGate(IMapThing* pGate, bool bFly)
{
    if (!pGate)
        return;
    // Five slots for the five gates a battle sets; one more has no slot and earns nothing.
    if (m_nNextSlot < SLOTS) {
        // The slot is taken at departure, not on landing, so two swords in the air never share
        // one.
        const int nSlot = m_nNextSlot++;
        if (bFly) {
            POINT ptGate;
            pGate->GetRealWorld(ptGate);
            // The gate's world position becomes a screen point before the blade's offset is added:
            // feet at (400, 500) start the sword at (381, 322). It flies to the slot's top left
            // corner.
            const POINT ptFrom = g_pMapMgr->WorldToScreen(ptGate);
            RECT rcSlot;
            m_Slots[nSlot]->GetRect(&rcSlot);
            // ptCur starts unset, and Paint leaves out a sword until Step has given it a place.
            SFlight flight{nSlot, g_ptUnset, CLinePath()};
            flight.path.Init(ptFrom.x + SWORD_FROM_GATE.x, ptFrom.y + SWORD_FROM_GATE.y, rcSlot.left, rcSlot.top);
            m_Flights.push_back(flight);
        } else {
            Reward(nSlot);
        }
    }
    // Destroyed even without a slot, because a gate left standing would keep CheckEnd waiting.
    IMapThing::Destroy(pGate);
}

void CWndFinishLevel::Fly()
{
    // The index moves on only when nothing was erased, since the next flight slides into the freed
    // place.
    for (size_t i = 0; i < m_Flights.size();) {
        SFlight& f = m_Flights[i];
        if (!f.path.Step(f.ptCur, FLIGHT_POINTS)) {
            ++i;
            continue;
        }
        // Copied out because f refers into the vector and must not be used after the erase.
        const int nSlot = f.nSlot;
        m_Flights.erase(m_Flights.begin() + static_cast<std::ptrdiff_t>(i));
        Reward(nSlot);
    }
}

void CWndFinishLevel::Reward(int nSlot)
{
    XControlBase* pSlot = m_Slots[nSlot];
    pSlot->SetBackImage(m_pFull);
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    const int64_t llSoulBase = g_pConfigMgr->GetMonsterLv(scene.m_lChapter).lSoulBase;
    const int64_t llSeconds = scene.m_pCage ? scene.m_pCage->m_lTotalTime : 0;
    // The whole product is divided: a slot pays the soul base's worth of every battle second.
    const int32_t lAmount = Fun_DivThousandRand(llSoulBase * llSeconds * SOUL_FACTOR);
    if (lAmount <= 0)
        return;
    // The amount is split into ten equal souls, and the remainder decides by chance whether all of
    // them get 1 more. For 47 the value is 4 and the rest 7: if Fun_Random(10) draws evenly from 0
    // to 9, the value becomes 5 in seven cases of ten, which averages 47.
    const int32_t lRest = lAmount % SOUL_PIECES;
    int32_t lValue = lAmount / SOUL_PIECES;
    if (lRest > 0 && Fun_Random(SOUL_PIECES) < lRest)
        ++lValue;
    // An amount below 10 can come out as 0 apiece; raised to 1 each, an amount of 3 pays 10.
    lValue = std::max(lValue, 1);
    RECT rc;
    pSlot->GetRect(&rc);
    const int nWidth = rc.right - rc.left;
    const int nHeight = rc.bottom - rc.top;
    // The souls start in a column down the middle of the slot. The step is a whole number: a
    // height of 95 gives steps of 10, with the last soul 90 below the top.
    for (int32_t j = 0; j < SOUL_PIECES; ++j) {
        const POINT ptScreen{rc.left + nWidth / 2, rc.top + (nHeight / 9) * j};
        g_pResCreateMgr->CreateSoulExp(ST_SoulExpParam{SOUL_MODE_AWARD, g_pMapMgr->ScreenToWorld(ptScreen), lValue});
    }
}

bool CWndFinishLevel::IsOwnScene() const
{
    // The loaded test comes first because the scene's data is read next. The id alone is not
    // enough, as the same level can be played again; the phase must still be the won one.
    return g_pSceneMgr->IsSceneLoaded() && g_pSceneMgr->GetSceneInfo().m_lId == m_lScene &&
        g_GlobalSetting.GetScenePhase() == ScenePhase::BattleWon;
}

void CWndFinishLevel::CheckEnd()
{
    if (!m_Flights.empty() || g_pSceneMgr->FindMonster(ToInt(MonsterId::Gate)) || g_pSceneMgr->HasSoulExp())
        return;
    // CheckEnd runs every 100 ms, so the flag limits this to one save. It is set even when saving
    // fails, so there is no retry.
    if (!m_bSaved) {
        if (!g_pUserMgr->SaveUserData())
            KX_ERROR("CWndFinishLevel::CheckEnd, the level's souls were not saved");
        m_bSaved = true;
    }
    if (!m_bSlidOut)
        return;
    // Copied first, since Reset clears the choice; the window is hidden and its timers are stopped
    // before the scene changes.
    const Result eResult = m_eResult;
    Show(false);
    Reset();
    switch (eResult) {
    case Result::Back: g_pSceneMgr->GotoSceneSelect(); break;
    case Result::Restart: g_pSceneMgr->RestartScene(); break;
    case Result::Next: g_pSceneMgr->EnterNextScene(); break;
    case Result::None: break;
    }
}

void CWndFinishLevel::Paint(ICanvas* pCanvas)
{
    CWndLevelEnd::Paint(pCanvas);
    if (!IsVisible() || m_Flights.empty() || !pCanvas->SetClipRect(nullptr))
        return;
    // The swords fly over the whole screen, not only the window.
    for (const SFlight& f : m_Flights)
        if (f.ptCur.x != g_ptUnset.x || f.ptCur.y != g_ptUnset.y)
            m_pFull->Draw(pCanvas, f.ptCur.x, f.ptCur.y, 0);
}
