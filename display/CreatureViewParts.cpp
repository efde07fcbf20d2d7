// The body parts of a creature view: loading a part with its palette, the frame group of a
// part for the current action and direction, the palette and alpha each part is drawn with,
// the drawing of the body, and the hit test over the parts' frames.
#include <algorithm>

#include "display/AniGroup.h"
#include "display/CreatureView.h"
#include "display/FunCreatureDraw.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"

namespace {

// Frames this small count as hit by their bounding rectangle.
constexpr int HIT_PIXEL_TEST_SIZE = 200;

bool ValidPart(int32_t lPart)
{
    return lPart >= 0 && lPart < VIEW_PARTS;
}

CAniGroup* TakeActorAni(CHeldRes<CAniGroup>& held, int32_t lId)
{
    return held.Take(&CResLoader::GetActorAni, lId, lId + RESKEY_ACTOR);
}

}  // namespace

CAniGroup* CCreatureView::LoadPart(int32_t lPart)
{
    if (!ValidPart(lPart))
        return nullptr;
    int32_t lId = m_lPartRes[lPart] ? m_lPartRes[lPart] : m_lPartDefRes[lPart];
    if (lId == 0)
        return nullptr;
    // Tables opened again: every map read from the old ones is forgotten.
    if (const uint32_t uTables = g_ResLoader.GetTableGeneration(); uTables != m_uPartActTables) {
        for (SPartAct& act : m_PartAct)
            act.lId = 0;
        m_uPartActTables = uTables;
    }
    SPartAct& act = m_PartAct[lPart];
    if (lId != act.lId)
        act = SPartAct{g_ResLoader.GetBodyPartRecord(lId), lId};
    if (!act.pMap)
        return nullptr;
    CHeldRes<CAniGroup>& held = m_PartAni[lPart];
    // A failed load is held like a loaded one: the part is drawn every frame, and asking again
    // would count another reference in the cache each time.
    if (held.IsHeld())
        return held.Get();

    CAniGroup* pGroup = TakeActorAni(held, lId);
    if (!pGroup) {
        const int32_t lDef = m_lPartDefRes[lPart];
        if (lDef == 0 || lDef == lId)
            return nullptr;
        // The default part brings its own action map: the failed one's would pick wrong groups.
        const uint8_t* pDefMap = g_ResLoader.GetBodyPartRecord(lDef);
        if (!pDefMap)
            return nullptr;
        // From here the default stands for the part, loaded or not; the failed id is given back.
        held.Drop();
        pGroup = TakeActorAni(held, lDef);
        if (!pGroup)
            return nullptr;
        lId = lDef;
        m_lPartRes[lPart] = lDef;
        act = SPartAct{pDefMap, lDef};
    }

    // Only the group's own colours: shifts and bright tables leave the unused entries alone.
    // A shift the record lacks leaves them plain and the part still shows: the group stays
    // held, so refusing it here would hide it for this frame only.
    m_Palette[lPart].SetColors(pGroup->GetPalette(), pGroup->GetColorCount());
    if (m_byPartPal[lPart] != 0)
        Fun_ShiftPartPalette(m_Palette[lPart], lId, m_byPartPal[lPart]);
    if (lPart == 1 || lPart == 3 || lPart == 12) {
        const int32_t lGroup = GetFrameGroup(lPart);
        if (lGroup == -1)
            return nullptr;
        m_Frame.lFrameCount = pGroup->GetGroupFrameCount(lGroup);
    }
    return pGroup;
}

int32_t CCreatureView::GetFrameGroup(int32_t lPart)
{
    if (!ValidPart(lPart))
        return -1;
    return Fun_GetPartFrameGroup(m_PartAct[lPart].pMap, m_Frame.lAction, m_Frame.lDir);
}

void CCreatureView::UpdateFrameCount()
{
    for (int32_t lPart : VIEW_FRAME_PARTS) {
        CAniGroup* pGroup = m_PartAni[lPart].Get();
        if (!pGroup)
            continue;
        const int32_t lGroup = GetFrameGroup(lPart);
        m_Frame.lFrameCount = lGroup == -1 ? 0 : pGroup->GetGroupFrameCount(lGroup);
        return;
    }
}

const CColor16* CCreatureView::GetPartPalette(int32_t lPart)
{
    if (!ValidPart(lPart))
        return nullptr;
    CPalette& pal = m_Palette[lPart];
    if (m_bDying)
        return pal.GetBrightPalette(m_lPalMode, m_lDieTick >= 60 ? 27 : (m_lDieTick % 60) * 28 / 60);
    if (m_lHurtTick > 0)
        return pal.GetBrightPalette(m_lPalMode, m_lHurtTick / 4);
    if (TestFlag(MAP_ITEM_FLAG_VIEW_16))
        return pal.GetBrightPalette(m_lPalMode, 0);
    return pal.GetPalette(m_lPalMode);
}

uint8_t CCreatureView::GetPartAlpha(int32_t lPart)
{
    if (m_lItemProp[ViewProp::Alpha] != 0)
        return static_cast<uint8_t>(m_lItemProp[ViewProp::Alpha]);
    if (m_byAlpha != 0)
        return m_byAlpha;
    int32_t lAlpha = 255;
    if (ValidPart(lPart) && m_byPartAlpha[lPart] > 0 && m_byPartAlpha[lPart] < lAlpha)
        lAlpha = m_byPartAlpha[lPart];
    if (!TestFlag(MAP_ITEM_FLAG_SHOW_HIDDEN) && m_lFadeAlpha > 0 && m_lFadeAlpha < lAlpha)
        lAlpha = m_lFadeAlpha;
    return static_cast<uint8_t>(lAlpha);
}

bool CCreatureView::ReleaseParts()
{
    // Each under the key it was taken with: a part shown by its default has no resource id.
    for (CHeldRes<CAniGroup>& held : m_PartAni)
        if (!held.Drop())
            return false;
    return true;
}

void CCreatureView::ReleasePart(int32_t lPart)
{
    if (ValidPart(lPart))
        m_PartAni[lPart].Drop();
}

bool CCreatureView::SetPartRes(int32_t lPart, int32_t lResId)
{
    if (!ValidPart(lPart))
        return false;
    ReleasePart(lPart);
    m_lPartRes[lPart] = lResId;
    LoadPart(lPart);
    return true;
}

bool CCreatureView::SetPartDefRes(int32_t lPart, int32_t lResId)
{
    if (!ValidPart(lPart))
        return false;
    m_lPartDefRes[lPart] = lResId;
    // A part that could not be shown may be shown by its new default.
    if (!m_PartAni[lPart].Get())
        m_PartAni[lPart].Drop();
    return true;
}

bool CCreatureView::SetPartPal(int32_t lPart, int32_t lPalShift)
{
    if (!ValidPart(lPart) || static_cast<uint32_t>(lPalShift) > 14)
        return false;
    m_byPartPal[lPart] = static_cast<uint8_t>(lPalShift);
    return true;
}

bool CCreatureView::SetPartAlpha(int32_t lPart, int32_t lAlpha)
{
    if (!ValidPart(lPart) || static_cast<uint32_t>(lAlpha) > 255)
        return false;
    m_byPartAlpha[lPart] = static_cast<uint8_t>(lAlpha);
    return true;
}

void CCreatureView::DrawBody(ICanvas* pCanvas, const POINT& p, int32_t lFlags, COutlineMaker* pOutline)
{
    Fun_DrawBodyParts(*this, m_Frame, m_ptAnchor, pCanvas, p, lFlags,
                      [this](int32_t lPart) {
                          return SPartPen{GetPartAlpha(lPart), GetPartPalette(lPart), m_pPartEmitter[lPart]};
                      },
                      pOutline);
}

void CCreatureView::DrawAfterimageBody(ICanvas* pCanvas, const POINT& p, int32_t lFlags, uint8_t byAlpha)
{
    Fun_DrawBodyParts(*this, m_Frame, m_ptAnchor, pCanvas, p, lFlags,
                      [this, byAlpha](int32_t lPart) {
                          return SPartPen{byAlpha, m_Palette[lPart].GetPalette(m_lPalMode), nullptr};
                      },
                      nullptr);
}

CAniGroup* CCreatureView::GetLoadedPart(int32_t lPart) const
{
    return ValidPart(lPart) ? m_PartAni[lPart].Get() : nullptr;
}

bool CCreatureView::HitTest(const RECT& rcHit)
{
    if (GetCID() == CID_MONSTER_VIEW && m_bDying)
        return false;
    bool bAny = false;
    for (int32_t lPart : VIEW_FRAME_PARTS)
        bAny = bAny || m_PartAni[lPart].Get() != nullptr;
    if (!bAny)
        return false;
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        CAniGroup* pGroup = m_PartAni[i].Get();
        if (!pGroup)
            continue;
        const int32_t lGroup = GetFrameGroup(i);
        if (lGroup == -1)
            continue;
        IBitmap* pImage = pGroup->GetFrame(lGroup, m_Frame.lFrame);
        if (!pImage)
            continue;
        int32_t ox = 0, oy = 0;
        pGroup->GetFrameOffset(lGroup, m_Frame.lFrame, ox, oy);
        const int32_t dx = m_ptAnchor.x - ox - m_ptTileOffset.x;
        const int32_t dy = m_ptAnchor.y - oy - m_ptTileOffset.y;
        const int w = pImage->GetWidth(), h = pImage->GetHeight();
        const int32_t lLeft = std::max<int32_t>(rcHit.left + dx, 0);
        const int32_t lTop = std::max<int32_t>(rcHit.top + dy, 0);
        const int32_t lRight = std::min<int32_t>(rcHit.right + dx, w);
        const int32_t lBottom = std::min<int32_t>(rcHit.bottom + dy, h);
        if (lLeft >= lRight || lTop >= lBottom)
            continue;
        if (w < HIT_PIXEL_TEST_SIZE && h < HIT_PIXEL_TEST_SIZE)
            return true;
        for (int32_t y = lTop; y < lBottom; ++y)
            for (int32_t x = lLeft; x < lRight; ++x)
                if (!pImage->IsTransparent(x, y) && !pImage->TestPixel(x, y))
                    return true;
    }
    return false;
}
