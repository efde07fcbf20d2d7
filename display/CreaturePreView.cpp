/*
 * Loads, animates and draws creature figures away from the map. CreatePreView takes the anchor and
 * frame period from the look type and then asks SetState for the first action. LoadPart fills a
 * part's sprite group, action map and palette, and DrawParts draws the figure with those palettes.
 * All of this meets in m_Frame: SetState sets its action, the timer moves its frame, and drawing
 * reads it. A hero receives its parts one at a time after creation, while a monster has its whole
 * look in place before the first action starts.
 */
#include "display/CreaturePreView.h"

#include "common/EngineGlobals.h"
#include "display/ActionId.h"
#include "display/AniGroup.h"
#include "display/FunCreatureDraw.h"
#include "engine/TimeAxis.h"

namespace {

// The flags a plain draw of the whole figure uses: part alphas are not applied.
constexpr int32_t DRAW_FLAGS_NO_ALPHA = 7;

bool ValidPart(int32_t lPart)
{
    return lPart >= 0 && lPart < VIEW_PARTS;
}

}  // namespace

CCreaturePreViewBase::CCreaturePreViewBase(const char* szStateLabel) : m_szStateLabel(szStateLabel) {}

// Slots of failed loads are held as well, so all of them are dropped without asking whether they
// have a group.
CCreaturePreViewBase::~CCreaturePreViewBase()
{
    for (CHeldRes<CAniGroup>& held : m_PartAni)
        held.Drop();
}

int32_t CCreaturePreViewBase::GetPartRes(int32_t lPart) const
{
    return ValidPart(lPart) ? m_lPartRes[lPart] : 0;
}

// The old timer stops in any case, so a period of 0 or less leaves the figure standing still.
void CCreaturePreViewBase::SetFrameTimer(int32_t lPeriod, const char* szLabel)
{
    m_FrameTimer.Stop();
    if (lPeriod > 0)
        m_FrameTimer.Start(lPeriod, szLabel);
}

// Works from the part's own id alone, with no default to fall back on: id 0 or an unknown id gives
// null. Palette and shift are set up only on the call that loads the group.
CAniGroup* CCreaturePreViewBase::LoadPart(int32_t lPart)
{
    if (!ValidPart(lPart))
        return nullptr;
    const int32_t lId = m_lPartRes[lPart];
    if (lId == 0)
        return nullptr;
    m_pPartActMap[lPart] = g_ResLoader.GetBodyPartRecord(lId);
    if (!m_pPartActMap[lPart])
        return nullptr;
    CHeldRes<CAniGroup>& held = m_PartAni[lPart];
    // A failed load is held too: asking again every frame would count a reference each time.
    if (held.IsHeld())
        return held.Get();
    CAniGroup* pGroup = held.Take(&CResLoader::GetActorAni, lId, lId + RESKEY_ACTOR);
    if (!pGroup)
        return nullptr;
    m_Palette[lPart].SetColors(pGroup->GetPalette(), pGroup->GetColorCount());
    // A shift the record lacks leaves the part plain, on this frame as on every later one.
    if (m_byPartPal[lPart] != 0)
        Fun_ShiftPartPalette(m_Palette[lPart], lId, m_byPartPal[lPart]);
    // The frame count comes from the action now in m_Frame, so SetState changes the action before
    // it loads these parts.
    if (lPart == 3 || lPart == 1) {
        const int32_t lGroup = GetFrameGroup(lPart);
        if (lGroup == -1)
            return nullptr;
        m_Frame.lFrameCount = pGroup->GetGroupFrameCount(lGroup);
    }
    return pGroup;
}

int32_t CCreaturePreViewBase::GetFrameGroup(int32_t lPart) const
{
    if (!ValidPart(lPart))
        return -1;
    return Fun_GetPartFrameGroup(m_pPartActMap[lPart], m_Frame.lAction, m_Frame.lDir);
}

void CCreaturePreViewBase::LoadActionFrames(int32_t lAction)
{
    if (lAction < 0 || lAction >= VIEW_ACTIONS)
        return;
    for (int32_t lPart = 0; lPart < VIEW_PARTS; ++lPart) {
        CAniGroup* pGroup = LoadPart(lPart);
        // The action is passed in directly, since GetFrameGroup would use the one now playing.
        // m_Frame.lAction stays untouched.
        const int32_t lGroup = pGroup ? Fun_GetPartFrameGroup(m_pPartActMap[lPart], lAction, m_Frame.lDir) : -1;
        // A group's first frame brings its whole action in.
        if (lGroup != -1)
            pGroup->GetFrame(lGroup, 0);
    }
}

// Switches the action and restarts the timer with that action's period. The frame count follows
// part 3 if it has a group, else part 1.
void CCreaturePreViewBase::SetState(int32_t lAction)
{
    if (lAction == m_Frame.lAction || lAction < 0 || lAction >= VIEW_ACTIONS)
        return;
    m_Frame.lAction = lAction;
    LoadPart(3);
    LoadPart(1);
    const int32_t lMain = m_PartAni[3].Get() ? 3 : (m_PartAni[1].Get() ? 1 : -1);
    // A figure with neither part keeps the new action but also its old timer and frame count. A
    // hero is in this state until it is given its parts.
    if (lMain == -1)
        return;
    const int32_t lGroup = GetFrameGroup(lMain);
    if (lGroup == -1)
        return;
    m_Frame.lFrameCount = m_PartAni[lMain].Get()->GetGroupFrameCount(lGroup);
    m_lPeriod = g_ResLoader.GetTypeActionColumn(m_Frame.lLookType, lAction);
    // The frame stays: the next tick wraps it when the new action is shorter.
    SetFrameTimer(m_lPeriod, m_szStateLabel);
}

// Example: frame 9 carried into an action of 6 frames becomes 10, which is past the count, so it
// goes to 0. With a count of 0 the frame stays at 0.
void CCreaturePreViewBase::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FRAME)
        return;
    // At or past the count: a shorter action may have left the frame beyond it.
    if (++m_Frame.lFrame >= m_Frame.lFrameCount)
        m_Frame.lFrame = 0;
}

void CCreaturePreViewBase::DrawParts(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, COutlineMaker* pOutline)
{
    // Another direction would pick the groups of another action.
    if (m_Frame.lDir < 0 || m_Frame.lDir >= VIEW_DIRS)
        return;
    // Alpha 0 means opaque, so with these flags the pen below passes 0 instead of the part's own
    // alpha.
    const bool bAlpha = lFlags != DRAW_FLAGS_NO_ALPHA;
    Fun_DrawBodyParts(*this, m_Frame, m_ptAnchor, pCanvas, pt, lFlags,
                      [this, bAlpha](int32_t lPart) {
                          return SPartPen{bAlpha ? m_byPartAlpha[lPart] : uint8_t{0}, m_Palette[lPart].GetPalette(0),
                                          nullptr};
                      },
                      pOutline);
}

// --- Hero ---

bool CActorPreView::CreatePreView(int32_t lLookType)
{
    m_Frame.lLookType = lLookType;
    m_lPeriod = g_ResLoader.GetTypeActionColumn(lLookType, 0);
    SetFrameTimer(m_lPeriod, "CActorPreView::CreatePreView");
    int32_t x = 0, y = 0;
    g_ResLoader.GetTypePair(lLookType, &x, &y);
    m_ptAnchor = POINT{x, y};
    // No part is loaded yet, so this only sets the action, and the timer started above keeps
    // running. The frame count arrives when SetPart loads part 3 or 1.
    SetState(ToInt(ActionId::IdleAlt));
    return true;
}

bool CActorPreView::SetPart(int32_t lPart, int32_t lResId, int32_t lPalShift, int32_t lAlpha)
{
    if (!ValidPart(lPart))
        return false;
    // The slot has to be empty, or LoadPart would return the old group. Shift and alpha are stored
    // before the load because the palette is built there. True is returned even if nothing could
    // be loaded.
    m_PartAni[lPart].Drop();
    m_lPartRes[lPart] = lResId;
    m_byPartPal[lPart] = static_cast<uint8_t>(lPalShift);
    m_byPartAlpha[lPart] = static_cast<uint8_t>(lAlpha);
    LoadPart(lPart);
    return true;
}

void CActorPreView::Draw(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, int32_t bOutline)
{
    if (!pCanvas)
        return;
    if (!bOutline) {
        DrawParts(pCanvas, pt, lFlags, nullptr);
        return;
    }
    // Drawing the parts also fills the outline, so outline.Draw can only come after DrawParts.
    COutlineMaker outline(g_pTempScreen, m_Outlines);
    DrawParts(pCanvas, pt, lFlags, outline.IsActive() ? &outline : nullptr);
    outline.Draw(pCanvas, pt);
}

// --- Monster ---

bool CMonsterPreView::CreatePreView(int32_t lLookId)
{
    int32_t lType = 0;
    // An unknown look is turned away before anything in the preview has changed.
    if (!g_ResLoader.GetLookType(lLookId, &lType))
        return false;
    m_lLookID = lLookId;
    m_Frame.lLookType = lType;
    // Not action 0 yet: SetState (0) below must set the action up.
    m_Frame.lAction = NO_ACTION;
    m_lPeriod = g_ResLoader.GetTypeActionColumn(lType, 0);
    int32_t x = 0, y = 0;
    g_ResLoader.GetTypePair(lType, &x, &y);
    m_ptAnchor = POINT{x, y};
    SetFrameTimer(m_lPeriod, "CMonsterPreView::CreatePreView");
    int32_t lResIds[VIEW_PARTS] = {};
    int32_t lAlphas[VIEW_PARTS] = {};
    int32_t lPalShifts[VIEW_PARTS] = {};
    if (!g_ResLoader.GetLookParts(lLookId, lResIds, lAlphas, lPalShifts))
        return false;
    // The parts must be stored before SetState, which loads parts 3 and 1 for the frame count.
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        m_lPartRes[i] = lResIds[i];
        m_byPartAlpha[i] = static_cast<uint8_t>(lAlphas[i]);
        m_byPartPal[i] = static_cast<uint8_t>(lPalShifts[i]);
    }
    SetState(ToInt(ActionId::Idle));
    return true;
}

// The outline argument has no effect on a monster.
void CMonsterPreView::Draw(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, int32_t)
{
    if (pCanvas)
        DrawParts(pCanvas, pt, lFlags, nullptr);
}
