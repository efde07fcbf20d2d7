#include "display/MonsterView.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "display/AniGroup.h"
#include "display/AttachObj.h"
#include "display/BasicMgr.h"
#include "display/FrameSort.h"
#include "display/Magic.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/Log.h"

namespace {

constexpr int32_t SHADOW_FLYING = 4;
constexpr int32_t SHADOW_POSTURE = 3;

}  // namespace

CMonsterView::CMonsterView()
{
    SetView(this);
}

CMonsterView::~CMonsterView()
{
    // Nothing is shown back or delivered: the view goes with its thing or its scene, and the
    // map or what the hit would reach may be going too.
    DropCurrent();
}

bool CMonsterView::OnCreateItem(const void* pData, int32_t lLen)
{
    int32_t lLook = 0;
    if (pData && lLen >= static_cast<int32_t>(sizeof(lLook)))
        std::memcpy(&lLook, pData, sizeof(lLook));
    m_lLookID = lLook;
    if (lLook == 0) {
        KX_ERROR("ERROR: CMonsterView::CreateItem FAILE ID = %d", lLook);
        return false;
    }
    int32_t lType = 0;
    if (!g_ResLoader.GetLookType(lLook, &lType))
        return false;
    int32_t lResIds[VIEW_PARTS] = {};
    int32_t lAlphas[VIEW_PARTS] = {};
    int32_t lPals[VIEW_PARTS] = {};
    if (!g_ResLoader.GetLookParts(lLook, lResIds, lAlphas, lPals))
        return false;
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        m_lPartRes[i] = lResIds[i];
        m_byPartAlpha[i] = static_cast<uint8_t>(lAlphas[i]);
        m_byPartPal[i] = static_cast<uint8_t>(lPals[i]);
    }
    m_Frame.lLookType = lType;
    m_lBaseLookType = lType;
    InitRes();
    return true;
}

void CMonsterView::InitRes()
{
    const int32_t lType = m_Frame.lLookType;
    int32_t lPeriods[VIEW_ACTIONS], lHits[VIEW_ACTIONS], lSoundFrames[VIEW_ACTIONS], lSounds[VIEW_ACTIONS];
    for (int32_t a = 0; a < VIEW_ACTIONS; ++a) {
        lPeriods[a] = g_ResLoader.GetTypeActionColumn(lType, a);
        lHits[a] = g_ResLoader.GetTypeActionByteA(lType, a);
        lSoundFrames[a] = g_ResLoader.GetTypeActionByteB(lType, a);
        lSounds[a] = g_ResLoader.GetTypeActionValue(lType, a);
    }
    SetPeriods(lPeriods);
    SetHitFrames(lHits);
    SetSoundFrames(lSoundFrames);
    SetSoundIDs(lSounds);
    // After the tables: the walk's periods come from the move delay, not the table.
    LoadLookTypeData();
    StartIdle();
    RestartAction();
    if (m_lStopCount > 0) {
        m_Frame.lAction = m_lStopAction;
        m_Frame.lFrame = m_lStopFrame;
    }
}

// --- Timers ---

void CMonsterView::OnTimer(int nTimerId)
{
    // The base has nothing for the states' timers, and the death state may have deleted the
    // view: they end here.
    if (nTimerId == CActState::TIMER_FRAME || nTimerId == CActState::TIMER_WALK) {
        Dispatch(nTimerId);
        return;
    }
    CCreatureView::OnTimer(nTimerId);
}

// --- Actions ---

void CMonsterView::StartAction(int32_t lAction, const SActParam* pParam)
{
    CActState* pState = GetState(lAction);
    if (!pState)
        return;
    if (!g_ResLoader.IsTypeActionFlag(m_Frame.lLookType, m_Frame.lAction))
        m_Frame.lAction = GetIdleAction();
    // Asked again, the running state only cleans up: its timer and frame go on.
    if (IsCurrent(pState)) {
        if (CMstCleanUp* pCleanUp = GetCleanUp(lAction))
            pCleanUp->CleanUp();
        return;
    }
    if (m_bDying && lAction != ACT_DIE)
        return;
    m_Frame.lAction = lAction;
    m_Frame.lFrame = 0;
    UpdateFrameCount();
    ChangeState(pState, pParam);
}

bool CMonsterView::IsInAction(int32_t lAction)
{
    return IsCurrent(GetState(lAction));
}

void CMonsterView::RestartAction()
{
    if (CActState* pState = GetCurrent()) {
        pState->Stop();
        pState->Start(nullptr);
    }
}

int32_t CMonsterView::GetActionPeriod()
{
    const CActState* pState = GetCurrent();
    return pState ? pState->GetCurPeriod() : CCreatureView::GetActionPeriod();
}

void CMonsterView::OnMoveDelayChanged(int32_t lDelay)
{
    SetWalkPeriod(lDelay);
}

// --- Drawing ---

SViewFrame CMonsterView::ShownFrame()
{
    SViewFrame shown = PrepareShownFrame();
    if (!g_ResLoader.IsTypeActionFlag(shown.lLookType, shown.lAction))
        shown.lAction = GetIdleAction();
    return shown;
}

void CMonsterView::DrawBody(ICanvas* pCanvas, const POINT& p, int32_t lFlags, bool bAfterimage, uint8_t byAlpha)
{
    uint8_t byOrder[FRAMESORT_MAX_PARTS];
    const int n = g_ResLoader.GetFrameSort(byOrder, m_Frame.lLookType, 0, m_Frame.lFrame, m_Frame.lAction,
                                           m_Frame.lDir);
    const int32_t lFrame = m_Frame.lFrame;
    for (int k = 0; k < n; ++k) {
        const int32_t lPart = byOrder[k];
        if (lPart >= VIEW_PARTS)
            continue;
        CAniGroup* pGroup = LoadPart(lPart);
        const int32_t lGroup = pGroup ? GetFrameGroup(lPart) : -1;
        if (lGroup == -1)
            continue;
        int32_t ox = 0, oy = 0;
        pGroup->GetFrameOffset(lGroup, lFrame, ox, oy);
        const int32_t x = p.x - m_ptAnchor.x + ox;
        const int32_t y = p.y - m_ptAnchor.y + oy;
        if (bAfterimage)
            pGroup->Draw(pCanvas, x, y, lGroup, lFrame, lFlags, byAlpha, m_Palette[lPart].GetPalette(m_lPalMode),
                         nullptr);
        else
            pGroup->Draw(pCanvas, x, y, lGroup, lFrame, lFlags, GetPartAlpha(lPart), GetPartPalette(lPart),
                         m_pPartEmitter[lPart]);
    }
}

void CMonsterView::DrawAttached(ICanvas* pCanvas, const POINT& p, int32_t lFlags, int32_t lOrder)
{
    for (IAttachObj* pObj : m_AttachList) {
        const int32_t nCopies = pObj->GetCopyCount();
        for (int32_t i = 0; i < nCopies; ++i)
            if (pObj->GetDrawOrder(i) == lOrder)
                pObj->Draw(pCanvas, p, lFlags, i);
    }
}

void CMonsterView::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (!pCanvas)
        return;
    POINT p{ptAnchor.x + m_ptTileOffset.x, ptAnchor.y + m_ptTileOffset.y};
    int32_t lShadow = g_ResLoader.GetTypeE(m_Frame.lLookType);
    if (m_bFlying)
        lShadow = SHADOW_FLYING;
    else if (m_lItemProp[ViewProp::Posture] == 1)
        lShadow = SHADOW_POSTURE;
    if (lShadow >= 1 && lShadow < COMMON_MAGIC_SLOTS && g_pCommonMagic[lShadow] && m_Frame.lAction != ACT_DIE)
        g_pCommonMagic[lShadow]->Draw(pCanvas, p, lFlags);
    p.y -= m_lItemProp[ViewProp::Height];

    DrawAttached(pCanvas, p, lFlags, 0);
    const SViewFrame saved = m_Frame;
    m_Frame = ShownFrame();
    DrawBody(pCanvas, p, lFlags, false, 0);
    m_Frame = saved;
    DrawAttached(pCanvas, p, lFlags, 1);
}

void CMonsterView::DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t)
{
    if (!pCanvas)
        return;
    const POINT p{ptAnchor.x + m_ptTileOffset.x, ptAnchor.y + m_ptTileOffset.y - m_lItemProp[ViewProp::Height]};
    for (IAttachObj* pObj : m_AttachList)
        if (pObj->GetDrawOrder(0) == 3)
            pObj->Draw(pCanvas, p, DRAW_COLORKEY, 0);
}

void CMonsterView::DrawFrameAt(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, const SViewFrame& frame,
                               uint8_t byAlpha)
{
    if (!pCanvas || m_byAlpha != 0)
        return;
    const SViewFrame saved = m_Frame;
    m_Frame = frame;
    if (!g_ResLoader.IsTypeActionFlag(m_Frame.lLookType, m_Frame.lAction))
        m_Frame.lAction = GetIdleAction();
    DrawBody(pCanvas, POINT{pt.x, pt.y - m_lItemProp[ViewProp::Height]}, lFlags, true, byAlpha);
    m_Frame = saved;
}
