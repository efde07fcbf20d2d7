#include "display/MonsterView.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "display/ActionId.h"
#include "display/ResLoader.h"
#include "engine/Log.h"

CMonsterView::CMonsterView() = default;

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
    LoadActionTables();
    RestartOnTables();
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
    if (m_bDying && lAction != ToInt(ActionId::Die))
        return;
    m_Frame.lAction = lAction;
    m_Frame.lFrame = 0;
    UpdateFrameCount();
    ChangeState(pState, pParam);
}

// --- Drawing ---

bool CMonsterView::ShowsIdleFor(const SViewFrame& frame)
{
    return !g_ResLoader.IsTypeActionFlag(frame.lLookType, frame.lAction);
}

void CMonsterView::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (!pCanvas)
        return;
    POINT p{ptAnchor.x + m_ptTileOffset.x, ptAnchor.y + m_ptTileOffset.y};
    if (m_Frame.lAction != ToInt(ActionId::Die))
        DrawGroundShadow(pCanvas, p, lFlags);
    p.y -= m_lItemProp[ViewProp::Height];

    DrawAttached(pCanvas, p, lFlags, 0);
    DrawShownBody(pCanvas, p, lFlags, nullptr);
    DrawAttached(pCanvas, p, lFlags, 1);
}

void CMonsterView::DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t)
{
    if (!pCanvas)
        return;
    DrawAttachedOver(pCanvas, ptAnchor);
}
