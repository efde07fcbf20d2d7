#include "world/Box.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/MapItem.h"
#include "display/MapItemMoveMake.h"
#include "display/SoundId.h"
#include "display/StaticObjArticle.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "world/CreateInfo.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/HeroMgrHost.h"
#include "world/ResCreateMgr.h"
#include "world/ThingLogText.h"
#include "world/WndMsgHost.h"

namespace {

CMapItemMoveMake* NewPlainMaker()
{
    return new CMapItemMoveMake;
}

CBox::MakerAllocFn s_pfnNewMaker = NewPlainMaker;

bool BagHasRoom()
{
    return g_pHeroMgrHost->HasFreeBagSlot();
}

}  // namespace

CBox::MakerAllocFn CBox::SetMakerClass(MakerAllocFn pfnAlloc)
{
    MakerAllocFn pfnOld = s_pfnNewMaker;
    s_pfnNewMaker = pfnAlloc ? pfnAlloc : NewPlainMaker;
    return pfnOld;
}

CBox::~CBox()
{
    StopAll();
}

void CBox::OnRelease()
{
    StopAll();
    CViewThing::OnRelease();
}

void CBox::StopAll()
{
    if (CMapItemMoveMake* pMaker = m_pMaker) {
        m_pMaker = nullptr;
        pMaker->SetResponse(nullptr);
        delete pMaker;
    }
    CancelBattleWon();
    m_PlayStatesTimer.Stop();
}

void CBox::CancelBattleWon()
{
    if (m_bBattleWonSub)
        m_Subs.UnSend(GameEvtType::Scene, SceneEvt::BattleWon);
    m_bBattleWonSub = false;
}

bool CBox::Create(const void* pParams, int32_t lSize)
{
    if (!pParams || lSize < static_cast<int32_t>(sizeof(CBoxCreateInfo)) || !Register())
        return false;
    const CBoxCreateInfo& info = *static_cast<const CBoxCreateInfo*>(pParams);
    m_pView = g_pBasicMgr->CreateItem(CID_ARTICLE, nullptr, 0);
    if (!m_pView) {
        KX_ERROR("CBox::Create, %s!", ThingLog::VIEW_CREATE);
        return false;
    }
    m_pView->SetThing(this);
    m_pView->SetFlag(MAP_ITEM_FLAG_PICKABLE);
    m_pView->AddToMap(info.ptTile);

    m_lGoodsId = info.lGoodsId;
    m_lQualityLow = info.lQualityLow;
    m_lQualityHigh = info.lQualityHigh;
    if (m_lGoodsId <= 0) {
        int32_t lDropLevel = info.lDropLevel;
        if (lDropLevel < MIN_DROP_LEVEL || lDropLevel > MAX_DROP_LEVEL) {
            // A bad scene row costs the box its grade, not the game.
            KX_ERROR("CBox::Create, drop level %d outside %d..%d!", lDropLevel, MIN_DROP_LEVEL, MAX_DROP_LEVEL);
            lDropLevel = std::clamp(lDropLevel, MIN_DROP_LEVEL, MAX_DROP_LEVEL);
        }
        m_lGoodsId = g_pHeroDataHost->MakeDropGoodsId(lDropLevel);
    }
    m_bBattleWonSub = m_Subs.Send(GameEvtType::Scene, SceneEvt::BattleWon);
    return true;
}

void CBox::OnPick()
{
    // Once open it is no longer the mouse's to touch.
    if (!m_pView || m_lState != Closed)
        return;
    if (!BagHasRoom()) {
        g_pWndMsgHost->SetTipID(FULL_BAG_TIP, FULL_BAG_TIP_SECONDS);
        // The goods are lost with the box.
        Destroy(this);
        return;
    }
    Open();
    // The box may be gone already; the sound is not its own.
    Fun_PlaySound(ToInt(SoundId::BoxOpen), 0);
}

int CBox::OnResponse(IEvent* /*pEvent*/)
{
    // Only the battle-won subscription exists. A full bag leaves the box for the mouse.
    if (m_lState == Closed && BagHasRoom())
        Open();
    return 1;
}

void CBox::Open()
{
    if (CGoods* pGoods = g_pResCreateMgr->CreateGoods(m_lGoodsId, m_lQualityLow, m_lQualityHigh)) {
        // Goods outlive scenes; goods the bag refused would be nobody's.
        if (!g_pHeroMgrHost->AddGoodsToBag(pGoods))
            Destroy(pGoods);
    }
    // Nothing may open the box a second time, whether or not it gets to fly.
    RemoveViewFlag(MAP_ITEM_FLAG_PICKABLE);
    CancelBattleWon();
    if (m_pView)
        m_pView->OnCommand(CStaticObjArticle::CMD_STOP_THROW, 0, 0);
    m_pMaker = m_pView ? s_pfnNewMaker() : nullptr;
    if (!m_pMaker) {
        Destroy(this);
        return;
    }
    m_pMaker->SetItem(m_pView);
    m_pMaker->SetResponse(this);
    m_lState = ToBag;
    StartFlight(TO_BAG_SPEED, g_GlobalSetting.m_ptBoxGoodsTarget);
}

void CBox::StartFlight(float fSpeed, const POINT& ptScreen)
{
    SMapItemMoveParam param;
    param.fSpeed = fSpeed;
    param.ptTargetScreen = ptScreen;
    param.bTop = TRUE;
    // Off the map, on the normal axis: the picture reaches the bag while the world is paused.
    param.bOnMap = FALSE;
    m_pMaker->StartMove(param);
}

int32_t CBox::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t /*x*/, int32_t /*y*/, int32_t /*lExtra*/)
{
    if (eKind != MakeEnd::Done || !m_pMaker || pMaker != m_pMaker)
        return 0;
    if (m_lState == ToBag) {
        m_PlayStatesTimer.Start(PLAY_STATES_DELAY, "CBox::OnPlayStates");
        return 0;
    }
    if (m_lState == Leaving) {
        // The maker deletes itself on the answer.
        m_pMaker = nullptr;
        Destroy(this);
        return 1;
    }
    return 0;
}

void CBox::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_PLAY_STATES)
        OnPlayStates();
}

void CBox::OnPlayStates()
{
    m_PlayStatesTimer.Stop();
    if (!m_pMaker)
        return;
    if (m_pView)
        m_pView->OnCommand(CStaticObjArticle::CMD_PLAY_BODY, 0, 0);
    m_lState = Leaving;
    StartFlight(LEAVE_SPEED, g_GlobalSetting.m_ptBoxTarget);
}
