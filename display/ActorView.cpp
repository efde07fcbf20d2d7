#include "display/ActorView.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "display/ActionId.h"
#include "display/FunCreatureDraw.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "ui/ImageLoader.h"

namespace {

// Skill icons: three item bases in a row, the fourth centred under them.
constexpr int32_t SKILL_ROW_RISE = 103;
constexpr int32_t SKILL_LAST_RISE = 63;
constexpr int32_t SKILL_ICON_INSET = 3;

IBitmap* s_pItemBase = nullptr;
bool s_bItemBaseTried = false;
int32_t s_lItemBaseHalf = 0;

IBitmap* ItemBase()
{
    if (!s_bItemBaseTried) {
        s_bItemBaseTried = true;
        s_pItemBase = Fun_LoadUIImage("Common\\WuPinDi.TGA");
        // A pack without the picture draws the skill icons without their bases.
        s_lItemBaseHalf = s_pItemBase ? s_pItemBase->GetWidth() / 2 : 0;
    }
    return s_pItemBase;
}

void DrawWhole(ICanvas* pCanvas, IBitmap* pImage, int32_t x, int32_t y)
{
    if (pImage)
        pCanvas->DrawBitmapRect(x, y, pImage->GetWidth(), pImage->GetHeight(), pImage, 0, 0, 0);
}

}  // namespace

CActorView::CActorView() : m_bSkillLookSet(FALSE), m_pSkillLook{} {}

CActorView::~CActorView()
{
    // An owed hit is dropped, not delivered: the view goes with its thing or its scene, and
    // what the hit would reach may be going too.
    if (CActState* pState = GetCurrent())
        pState->Cancel();
    m_pCurrent = nullptr;
}

void CActorView::ReleaseItemBase()
{
    if (s_pItemBase)
        Fun_ReleaseUIImage(s_pItemBase);
    s_pItemBase = nullptr;
    s_bItemBaseTried = false;
    s_lItemBaseHalf = 0;
}

bool CActorView::OnCreateItem(const void* pData, int32_t lLen)
{
    if (!pData || lLen < static_cast<int32_t>(sizeof(int32_t)))
        return false;
    int32_t lType = 0;
    std::memcpy(&lType, pData, sizeof(lType));
    m_Frame.lLookType = lType;
    m_lBaseLookType = lType;
    InitRes();
    return true;
}

void CActorView::InitRes()
{
    LoadActionTables();
    // The parts that give the frame count, so the idle plays the shown look's frames: a draw
    // puts its frame record back, the count a load there found with it.
    for (int32_t lPart : VIEW_FRAME_PARTS)
        LoadPart(lPart);
    RestartOnTables();
}

// --- Timers ---

void CActorView::OnTimer(int nTimerId)
{
    if (nTimerId == CActState::TIMER_FRAME || nTimerId == CActState::TIMER_WALK)
        Dispatch(nTimerId);
    CCreatureView::OnTimer(nTimerId);
}

// --- Commands ---

// While a shape shows, the hero's own parts wait in the saved arrays: what it equips meanwhile
// goes there and shows when the shape ends.
int32_t CActorView::CmdSetBodyPart(intptr_t lPart, intptr_t lResId)
{
    if (!IsShapeChanged())
        return SetPartRes(static_cast<int32_t>(lPart), static_cast<int32_t>(lResId)) ? 1 : 0;
    if (static_cast<uintptr_t>(lPart) >= static_cast<uintptr_t>(VIEW_PARTS))
        return 0;
    m_lSavePartRes[lPart] = static_cast<int32_t>(lResId);
    return 1;
}

int32_t CActorView::CmdSetDefaultBodyPart(intptr_t lPart, intptr_t lResId)
{
    return SetPartDefRes(static_cast<int32_t>(lPart), static_cast<int32_t>(lResId)) ? 1 : 0;
}

int32_t CActorView::CmdSetBodyPartParam(intptr_t lPart, intptr_t lPalShift)
{
    if (!IsShapeChanged())
        return SetPartPal(static_cast<int32_t>(lPart), static_cast<int32_t>(lPalShift)) ? 1 : 0;
    if (static_cast<uintptr_t>(lPart) >= static_cast<uintptr_t>(VIEW_PARTS) || static_cast<uintptr_t>(lPalShift) > 14)
        return 0;
    m_bySavePartPal[lPart] = static_cast<uint8_t>(lPalShift);
    return 1;
}

int32_t CActorView::CmdSetBodyPartAlpha(intptr_t lPart, intptr_t lAlpha)
{
    if (!IsShapeChanged())
        return SetPartAlpha(static_cast<int32_t>(lPart), static_cast<int32_t>(lAlpha)) ? 1 : 0;
    if (static_cast<uintptr_t>(lPart) >= static_cast<uintptr_t>(VIEW_PARTS) || static_cast<uintptr_t>(lAlpha) > 255)
        return 0;
    m_bySavePartAlpha[lPart] = static_cast<uint8_t>(lAlpha);
    return 1;
}

int32_t CActorView::CmdSetSkillLook(intptr_t lPlace, intptr_t pImage)
{
    if (static_cast<uintptr_t>(lPlace) >= static_cast<uintptr_t>(SKILL_PLACES))
        return 0;
    m_bSkillLookSet = TRUE;
    m_pSkillLook[lPlace] = reinterpret_cast<IBitmap*>(pImage);
    return 1;
}

int32_t CActorView::CmdDie(intptr_t a, intptr_t b)
{
    if (m_bDying) {
        KX_ERROR("die re die!");
        return 1;
    }
    return CCreatureView::CmdDie(a, b);
}

IBitmap* CActorView::GetSkillLook(int32_t lPlace) const
{
    return lPlace >= 0 && lPlace < SKILL_PLACES ? m_pSkillLook[lPlace] : nullptr;
}

// --- Actions ---

void CActorView::StartAction(int32_t lAction, const SActParam* pParam)
{
    CActState* pState = GetState(lAction);
    if (!pState)
        return;
    m_Frame.lAction = lAction;
    // A shape without the action plays its idle or its missing-attack action instead, timed by
    // the action asked for.
    if (IsShapeChanged() && !g_ResLoader.IsTypeActionFlag(m_Frame.lLookType, lAction))
        m_Frame.lAction = pParam ? ToInt(ActionId::Attack) : GetIdleAction();
    m_Frame.lFrame = 0;
    UpdateFrameCount();
    ChangeState(pState, pParam);
}

// --- Drawing ---

bool CActorView::ShowsIdleFor(const SViewFrame& frame)
{
    return IsShapeChanged() && !g_ResLoader.IsTypeActionFlag(frame.lLookType, frame.lAction);
}

void CActorView::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (!pCanvas)
        return;
    POINT p{ptAnchor.x + m_ptTileOffset.x, ptAnchor.y + m_ptTileOffset.y};
    if (!m_bDying)
        DrawGroundShadow(pCanvas, p, lFlags);
    p.y -= m_lItemProp[ViewProp::Height];

    DrawAttached(pCanvas, p, lFlags, 0);
    // Highlighted, the body is drawn on top with its outline; a dying one stays down here.
    const bool bOnTop = TestFlag(MAP_ITEM_FLAG_VIEW_16) && m_Frame.lAction != ToInt(ActionId::Die);
    if (!bOnTop)
        DrawShownBody(pCanvas, p, lFlags, nullptr);
    DrawAttached(pCanvas, p, lFlags, 1);
}

void CActorView::DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t)
{
    if (!pCanvas)
        return;
    DrawAttachedOver(pCanvas, ptAnchor);
    if (m_Frame.lAction != ToInt(ActionId::Die))
        DrawHPBar(pCanvas, ptAnchor);
}

void CActorView::DrawTop(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (!pCanvas || m_Frame.lAction == ToInt(ActionId::Die))
        return;
    ItemBase();
    if (TestFlag(MAP_ITEM_FLAG_VIEW_16)) {
        const POINT p{ptAnchor.x + m_ptTileOffset.x, ptAnchor.y + m_ptTileOffset.y - m_lItemProp[ViewProp::Height]};
        DrawHighlight(pCanvas, p, lFlags);
    }
    if (TestFlag(MAP_ITEM_FLAG_VIEW_32) || (m_bSkillLookSet && TestFlag(MAP_ITEM_FLAG_VIEW_16)))
        DrawSkillLooks(pCanvas, ptAnchor);
}

void CActorView::DrawHighlight(ICanvas* pCanvas, const POINT& p, int32_t lFlags)
{
    COutlineMaker outline(g_pTempScreen, m_Outlines);
    DrawShownBody(pCanvas, p, lFlags, outline.IsActive() ? &outline : nullptr);
    outline.Draw(pCanvas, p);
}

void CActorView::DrawSkillLooks(ICanvas* pCanvas, const POINT& ptAnchor)
{
    IBitmap* pBase = ItemBase();
    const int32_t w = pBase ? pBase->GetWidth() : 0;
    const int32_t h = s_lItemBaseHalf;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t x = ptAnchor.x - 3 * h + k * w;
        DrawWhole(pCanvas, pBase, x, ptAnchor.y - SKILL_ROW_RISE);
        DrawWhole(pCanvas, m_pSkillLook[k], x + SKILL_ICON_INSET, ptAnchor.y - SKILL_ROW_RISE + SKILL_ICON_INSET);
    }
    DrawWhole(pCanvas, pBase, ptAnchor.x - h, ptAnchor.y - SKILL_LAST_RISE);
    DrawWhole(pCanvas, m_pSkillLook[3], ptAnchor.x - h + SKILL_ICON_INSET,
              ptAnchor.y - SKILL_LAST_RISE + SKILL_ICON_INSET);
}
