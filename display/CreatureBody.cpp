// The body parts, palettes, facing, walk and hit test of a creature view.
#include <algorithm>
#include <cmath>

#include "common/FunMath.h"
#include "display/AniGroup.h"
#include "display/CreatureView.h"
#include "display/MapItemHost.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"

namespace {

// The cap SetStepUnit puts on the step unit. With it the longest vector component is 2 * 32 = 64.
constexpr float STEP_UNIT_MAX = 32.0f;
// A point at 45 degrees on an ellipse twice as wide as it is high, which fits the 2u sideways step
// and the 1u upright step.
constexpr float DIAG_X = 1.414f;
constexpr float DIAG_Y = 0.707f;
// Frames this small count as hit by their bounding rectangle.
constexpr int HIT_PIXEL_TEST_SIZE = 200;

bool ValidPart(int32_t lPart)
{
    return lPart >= 0 && lPart < VIEW_PARTS;
}

// Puts the bytes together low byte first, so the pointer needs no alignment. The top byte is
// widened to unsigned before its shift, which keeps it out of an int's sign bit.
int32_t ReadI32(const uint8_t* p)
{
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Without a map host every tile lies at (0, 0), so a position is then just the tile offset.
POINT TileToWorld(const POINT& ptTile)
{
    return g_pMapItemHost ? g_pMapItemHost->TileToWorld(ptTile) : POINT{0, 0};
}

}  // namespace

// Loads a part's sprite group once and builds its palette; later calls hand back the held group.
// Null means the part has nothing to draw. The reference stays with m_pPartAni until ReleasePart
// or ReleaseParts gives it back.
CAniGroup* CCreatureView::LoadPart(int32_t lPart)
{
    if (!ValidPart(lPart))
        return nullptr;
    // Id 0 means no resource of its own, so the default is shown while m_lPartRes stays 0.
    int32_t lId = m_lPartRes[lPart] ? m_lPartRes[lPart] : m_lPartDefRes[lPart];
    if (lId == 0)
        return nullptr;
    // Read on each call, even when the group is already held, because GetFrameGroup works from
    // this map alone.
    m_pPartActMap[lPart] = g_ResLoader.GetBodyPartRecord(lId);
    if (!m_pPartActMap[lPart])
        return nullptr;
    if (m_pPartAni[lPart])
        return m_pPartAni[lPart];

    CAniGroup* pGroup = g_ResLoader.GetActorAni(lId);
    if (!pGroup) {
        const int32_t lDef = m_lPartDefRes[lPart];
        // With no default, or when the default is what just failed, a second try is pointless.
        if (lDef == 0 || lDef == lId)
            return nullptr;
        // The default part brings its own action map: the failed one's would pick wrong groups.
        const uint8_t* pDefMap = g_ResLoader.GetBodyPartRecord(lDef);
        if (!pDefMap)
            return nullptr;
        pGroup = g_ResLoader.GetActorAni(lDef);
        if (!pGroup)
            return nullptr;
        // From here on the part is its default: the stored id makes later calls read the default's
        // map, and the palette shift below is looked up for the default too.
        lId = lDef;
        m_lPartRes[lPart] = lDef;
        m_pPartActMap[lPart] = pDefMap;
    }
    m_pPartAni[lPart] = pGroup;

    // The group's table holds 256 entries; those past its own colours are never drawn.
    const CColor16* pColors = pGroup->GetPalette();
    m_Palette[lPart].SetColors(pColors, pColors ? PALETTE_SIZE : 0);
    if (m_byPartPal[lPart] != 0) {
        const uint8_t* pShift = g_ResLoader.GetPalShift(lId, m_byPartPal[lPart]);
        if (!pShift)
            return nullptr;
        // The shift record is read as six 32-bit values at offsets 0 to 20.
        m_Palette[lPart].ShiftHSL(ReadI32(pShift), ReadI32(pShift + 4), ReadI32(pShift + 8), ReadI32(pShift + 12) != 0,
                                  CColor16(static_cast<uint32_t>(ReadI32(pShift + 16))), ReadI32(pShift + 20));
    }
    // These parts set the frame count as they load, so the last one loaded decides until
    // UpdateFrameCount chooses by the order of VIEW_FRAME_PARTS.
    if (lPart == 1 || lPart == 3 || lPart == 12) {
        const int32_t lGroup = GetFrameGroup(lPart);
        if (lGroup == -1)
            return nullptr;
        m_Frame.lFrameCount = pGroup->GetGroupFrameCount(lGroup);
    }
    return pGroup;
}

// Finds the sprite group for the current action and direction, or -1 when the part lacks the
// action. Groups exist only for held actions, eight directions each, so the held actions up to
// this one are counted. With a map starting 1, 0, 1, action 2 and direction 3, lHeld is 2 and the
// group is 3 + 8 * 1 = 11.
int32_t CCreatureView::GetFrameGroup(int32_t lPart)
{
    if (!ValidPart(lPart) || !m_pPartActMap[lPart])
        return -1;
    const int32_t lAction = m_Frame.lAction;
    if (lAction < 0 || lAction >= VIEW_ACTIONS || m_pPartActMap[lPart][lAction] != 1)
        return -1;
    int32_t lHeld = 0;
    for (int32_t a = 0; a <= lAction; ++a)
        if (m_pPartActMap[lPart][a] == 1)
            ++lHeld;
    return (m_Frame.lDir & 7) + VIEW_DIRS * (lHeld - 1);
}

// The first loaded part in VIEW_FRAME_PARTS decides, even if it lacks the action; the count is
// then 0. With none loaded the old count stays.
void CCreatureView::UpdateFrameCount()
{
    for (int32_t lPart : VIEW_FRAME_PARTS) {
        if (!m_pPartAni[lPart])
            continue;
        const int32_t lGroup = GetFrameGroup(lPart);
        m_Frame.lFrameCount = lGroup == -1 ? 0 : m_pPartAni[lPart]->GetGroupFrameCount(lGroup);
        return;
    }
}

// One state picks the palette: dying comes before hurt, hurt before the flag, and the flag before
// the plain palette.
const CColor16* CCreatureView::GetPartPalette(int32_t lPart)
{
    if (!ValidPart(lPart))
        return nullptr;
    CPalette& pal = m_Palette[lPart];
    // Brightness climbs with the death ticks: tick 30 gives 30 * 28 / 60 = 14, tick 59 gives 27,
    // and it stays at 27 from tick 60.
    if (m_bDying)
        return pal.GetBrightPalette(m_lPalMode, m_lDieTick >= 60 ? 27 : (m_lDieTick % 60) * 28 / 60);
    // The hurt ticks count down, so the flash loses one brightness step every four ticks.
    if (m_lHurtTick > 0)
        return pal.GetBrightPalette(m_lPalMode, m_lHurtTick / 4);
    if (TestFlag(MAP_ITEM_FLAG_VIEW_16))
        return pal.GetBrightPalette(m_lPalMode, 0);
    return pal.GetPalette(m_lPalMode);
}

// The item property wins outright, then the view's own alpha. Otherwise the smaller of part alpha
// and fade alpha counts: 180 and 90 give 90. A value of 0 sets no limit at any of these stages.
uint8_t CCreatureView::GetPartAlpha(int32_t lPart)
{
    if (m_lItemProp[ViewProp::Alpha] != 0)
        return static_cast<uint8_t>(m_lItemProp[ViewProp::Alpha]);
    if (m_byAlpha != 0)
        return m_byAlpha;
    int32_t lAlpha = 255;
    if (ValidPart(lPart) && m_byPartAlpha[lPart] > 0 && m_byPartAlpha[lPart] < lAlpha)
        lAlpha = m_byPartAlpha[lPart];
    // A finished fade-in leaves -1 here, which sets no limit. The show-hidden flag leaves the fade
    // out altogether.
    if (!TestFlag(MAP_ITEM_FLAG_SHOW_HIDDEN) && m_lFadeAlpha > 0 && m_lFadeAlpha < lAlpha)
        lAlpha = m_lFadeAlpha;
    return static_cast<uint8_t>(lAlpha);
}

// Turns to the wanted direction, or to the first one tried for which the look type's column is not
// 0. If none qualifies, the facing stays as it was.
void CCreatureView::SetFacing(int32_t lDir)
{
    if (lDir < 0 || lDir >= VIEW_DIRS)
        return;
    // After the one clockwise neighbour the search goes on counter-clockwise.
    static constexpr int32_t TRY[VIEW_DIRS] = {0, 1, -1, -2, -3, -4, -5, -6};
    for (int32_t lStep : TRY) {
        // Adding VIEW_DIRS keeps the sum from going negative: direction 0 with step -6 gives 2.
        // From 0 the order is 0, 1, 7, 6, 5, 4, 3, 2.
        const int32_t lTry = (lDir + lStep + VIEW_DIRS) % VIEW_DIRS;
        if (g_ResLoader.GetTypeColumn8(m_Frame.lLookType, lTry) == 0)
            continue;
        if (lTry == m_lFacing && lTry == m_Frame.lDir)
            return;
        m_lFacing = lTry;
        m_Frame.lDir = lTry;
        UpdateFrameCount();
        return;
    }
}

// Gives back the sprite groups but keeps the resource ids, so LoadPart can fetch them again. A
// failed release ends the loop with the later parts still held.
bool CCreatureView::ReleaseParts()
{
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        if (!m_pPartAni[i])
            continue;
        // The group's own key: a part shown by its default resource has no resource id.
        const bool bOk = g_ResLoader.ReleaseRes(static_cast<int32_t>(m_pPartAni[i]->GetKey()));
        // Cleared before the result is checked, so a part whose release failed is not released a
        // second time.
        m_pPartAni[i] = nullptr;
        if (!bOk)
            return false;
    }
    return true;
}

void CCreatureView::ReleasePart(int32_t lPart)
{
    if (!ValidPart(lPart) || !m_pPartAni[lPart])
        return;
    g_ResLoader.ReleaseRes(static_cast<int32_t>(m_pPartAni[lPart]->GetKey()));
    m_pPartAni[lPart] = nullptr;
}

// The old group has to go first, because LoadPart would hand back the held one whatever the new id
// is. True only says the part number is valid; the load itself may have failed.
bool CCreatureView::SetPartRes(int32_t lPart, int32_t lResId)
{
    if (!ValidPart(lPart))
        return false;
    ReleasePart(lPart);
    m_lPartRes[lPart] = lResId;
    LoadPart(lPart);
    return true;
}

// Only stores the id. A group already held stays on show until it is released and the part is
// loaded again.
bool CCreatureView::SetPartDefRes(int32_t lPart, int32_t lResId)
{
    if (!ValidPart(lPart))
        return false;
    m_lPartDefRes[lPart] = lResId;
    return true;
}

// The shift is applied when the group loads, so set it before SetPartRes. A part already loaded
// keeps its colours.
bool CCreatureView::SetPartPal(int32_t lPart, int32_t lPalShift)
{
    // As unsigned, a negative number becomes a huge one, so one comparison rejects both ends of
    // the range.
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

void CCreatureView::LoadLookTypeData()
{
    const int32_t lType = m_Frame.lLookType;
    g_ResLoader.GetTypePair(lType, &m_ptAnchor.x, &m_ptAnchor.y);
    m_fStepUnit = g_ResLoader.GetTypeFloat(lType);
    SetStepUnit(m_fStepUnit);
    // Must follow the step unit, which CalcMoveDelay reads. m_fStepUnit keeps the table's value;
    // SetStepUnit limits only the vectors.
    m_lMoveDelay = CalcMoveDelay();
    OnMoveDelayChanged(m_lMoveDelay);
    m_lCrtHalfHeight = g_ResLoader.GetTypeA(lType);
    m_lCrtHeight = g_ResLoader.GetTypeB(lType);
    if (const int32_t* pBlock = g_ResLoader.GetTypeBlock(lType))
        for (int i = 0; i < 8; ++i)
            m_ptAttPt[i] = POINT{pBlock[2 * i], pBlock[2 * i + 1]};
}

// --- Walking ---

void CCreatureView::SetStepUnit(float fUnit)
{
    float u = fUnit;
    if (u > STEP_UNIT_MAX)
        u = STEP_UNIT_MAX;
    // Written as a negated test so that NaN also ends up as 1.
    if (!(u > 0.0f))
        u = 1.0f;
    // One row per direction, clockwise from straight up; y grows downwards. The velocities follow
    // only when UpdateDirVel runs.
    const float vec[VIEW_DIRS][2] = {
        {0.0f, -u},  {DIAG_X * u, -DIAG_Y * u}, {2.0f * u, 0.0f},  {DIAG_X * u, DIAG_Y * u},
        {0.0f, u},   {-DIAG_X * u, DIAG_Y * u}, {-2.0f * u, 0.0f}, {-DIAG_X * u, -DIAG_Y * u},
    };
    std::copy(&vec[0][0], &vec[0][0] + VIEW_DIRS * 2, &m_fDirVec[0][0]);
}

int32_t CCreatureView::CalcMoveDelay() const
{
    // A step unit of 0 at a low speed gives no delay, and the velocities would be infinite.
    return std::max(1, Fun_CalcMoveDelay(m_fStepUnit, m_lItemProp[ViewProp::MoveSpeed]));
}

// Spreads each step vector over the move delay. A unit of 32 and a delay of 400 give direction 2 a
// velocity of 64 / 400 = 0.16.
void CCreatureView::UpdateDirVel()
{
    const float fDelay = static_cast<float>(std::max(1, m_lMoveDelay));
    for (int d = 0; d < VIEW_DIRS; ++d) {
        m_fDirVel[d][0] = m_fDirVec[d][0] / fDelay;
        m_fDirVel[d][1] = m_fDirVec[d][1] / fDelay;
    }
}

// Makes the present position the new origin. Time and origin must be reset together, or MoveStep
// would count old time from the new place. The velocity is copied from the table, so UpdateDirVel
// has to come first when the speed changed.
void CCreatureView::RestartWalkTime()
{
    m_lMoveElapsed = 0;
    const POINT ptOrigin = TileToWorld(m_ptTile);
    m_ptMoveOrigin = POINT{ptOrigin.x + m_ptTileOffset.x, ptOrigin.y + m_ptTileOffset.y};
    m_fVel[0] = m_fDirVel[m_lFacing & 7][0];
    m_fVel[1] = m_fDirVel[m_lFacing & 7][1];
}

void CCreatureView::PrepareWalk()
{
    UpdateDirVel();
    m_fVel[0] = m_fDirVel[m_lFacing & 7][0];
    m_fVel[1] = m_fDirVel[m_lFacing & 7][1];
}

void CCreatureView::MoveStep(int32_t lMs)
{
    // Leaves before the time is added, so a frozen view does not jump ahead once it is let go.
    if (m_lItemProp[ViewProp::WalkFrozen] != 0)
        return;
    m_lMoveElapsed += lMs;
    const POINT ptOrigin = TileToWorld(m_ptTile);
    // The distance already covered since the origin, so that only the rest is added: at 0.16 after
    // 100 the target is 16, and with 12 covered the offset grows by trunc(4.5) = 4.
    const int32_t lDispX = ptOrigin.x + m_ptTileOffset.x - m_ptMoveOrigin.x;
    const int32_t lDispY = ptOrigin.y + m_ptTileOffset.y - m_ptMoveOrigin.y;
    const float fElapsed = static_cast<float>(m_lMoveElapsed);
    // The position follows from the time since the origin, so rounding never adds up.
    const double dx = static_cast<double>(fElapsed * m_fVel[0] - static_cast<float>(lDispX)) + 0.5;
    const double dy = static_cast<double>(fElapsed * m_fVel[1] - static_cast<float>(lDispY)) + 0.5;
    m_ptTileOffset.x += static_cast<int32_t>(std::trunc(dx));
    m_ptTileOffset.y += static_cast<int32_t>(std::trunc(dy));

    if (!g_pMapItemHost)
        return;
    const POINT ptWorld{ptOrigin.x + m_ptTileOffset.x, ptOrigin.y + m_ptTileOffset.y};
    const POINT ptNewTile = g_pMapItemHost->WorldToTile(ptWorld);
    if (ptNewTile.x == m_ptTile.x && ptNewTile.y == m_ptTile.y)
        return;
    // If the host refuses the move, the view keeps its tile and the offset simply reaches beyond
    // it.
    if (!g_pMapItemHost->MoveItem(m_ptTile, ptNewTile, this))
        return;
    // MoveItem has changed the tile, so the offset is rebuilt from the same world point and the
    // figure does not jump. World (130, 40) on a tile at (128, 48) gives offset (2, -8).
    const POINT ptNewOrigin = TileToWorld(m_ptTile);
    m_ptTileOffset = POINT{ptWorld.x - ptNewOrigin.x, ptWorld.y - ptNewOrigin.y};
}

// The tile offset stays, so the view stands where it stopped, perhaps between tiles.
void CCreatureView::StopMove()
{
    m_lMoveElapsed = 0;
    m_lMoveDir = -1;
    StartIdle();
}

// --- Hit test ---

bool CCreatureView::HitTest(const RECT& rcHit)
{
    if (GetCID() == 4 && m_bDying)
        return false;
    bool bAny = false;
    for (int32_t lPart : VIEW_FRAME_PARTS)
        bAny = bAny || m_pPartAni[lPart] != nullptr;
    if (!bAny)
        return false;
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        CAniGroup* pGroup = m_pPartAni[i];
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
        // These shift the rectangle from the item's coordinates into the frame's pixels: with
        // anchor 64, frame offset 20 and tile offset 0, a left edge of -10 becomes 34.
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
        // A frame with a side of 200 or more needs one overlapping pixel that both tests let
        // through; the first one found ends the search.
        for (int32_t y = lTop; y < lBottom; ++y)
            for (int32_t x = lLeft; x < lRight; ++x)
                if (!pImage->IsTransparent(x, y) && !pImage->TestPixel(x, y))
                    return true;
    }
    return false;
}
