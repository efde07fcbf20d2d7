/*
 * Applies a body part's palette-shift entry, picks the frame group for an action and direction,
 * and outlines a figure in yellow. For an outline, AddFrame gathers the figure's frames in the
 * cache's pending list, and Draw looks that list up among the stored poses. Only on a miss does
 * Make paint the frames on the temporary canvas and turn their border into horizontal runs, kept
 * relative to the canvas's middle so that they can be replayed at whatever point Draw is given.
 * Constructing a maker empties the shared pending list, so a figure's frames are added after its
 * own maker is made.
 */
#include "display/FunCreatureDraw.h"

#include <algorithm>
#include <cstddef>

#include "common/ByteReader.h"
#include "common/EngineGlobals.h"
#include "display/AniGroup.h"
#include "display/Palette.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "engine/Canvas.h"

namespace {

constexpr uint16_t OUTLINE_FILL = COLOR_KEY_MAGENTA;  // (255, 0, 255)
constexpr uint16_t OUTLINE_COLOR = 0xFFE0;            // (255, 255, 0)

// One palette-shift entry of a body-part record, six 32-bit values in this order.
struct SPalShift {
    int32_t lLight, lHue, lSat, lAbsolute, lKeyColor, lHueRange;
};
constexpr size_t PAL_SHIFT_BYTES = 24;

bool ReadPalShift(const uint8_t* pEntry, SPalShift& out)
{
    // A null entry is how a record without this shift arrives. Otherwise the pointer must have
    // PAL_SHIFT_BYTES readable bytes behind it, as its real length is not known here.
    if (!pEntry)
        return false;
    CByteReader r(ByteSpan(pEntry, PAL_SHIFT_BYTES), 0);
    if (!r.Has(PAL_SHIFT_BYTES))
        return false;
    for (int32_t* p : {&out.lLight, &out.lHue, &out.lSat, &out.lAbsolute, &out.lKeyColor, &out.lHueRange})
        *p = static_cast<int32_t>(r.U32());
    return true;
}

}  // namespace

bool Fun_ShiftPartPalette(CPalette& palette, int32_t lResId, int32_t lShift)
{
    SPalShift shift;
    if (!ReadPalShift(g_ResLoader.GetPalShift(lResId, lShift), shift))
        return false;
    palette.ShiftHSL(shift.lLight, shift.lHue, shift.lSat, shift.lAbsolute != 0,
                     CColor16(static_cast<uint32_t>(shift.lKeyColor)), shift.lHueRange);
    return true;
}

int32_t Fun_GetPartFrameGroup(const uint8_t* pActMap, int32_t lAction, int32_t lDir)
{
    if (!pActMap || lAction < 0 || lAction >= VIEW_ACTIONS || pActMap[lAction] != 1)
        return -1;
    // Groups are stored only for actions whose map byte is 1, so held actions are counted rather
    // than the action number used. With a map starting 1, 0, 1, action 2 and direction 3, two are
    // held and the group is 3 + VIEW_DIRS.
    int32_t lHeld = 0;
    for (int32_t a = 0; a <= lAction; ++a)
        if (pActMap[a] == 1)
            ++lHeld;
    return (lDir & 7) + VIEW_DIRS * (lHeld - 1);
}

COutlineMaker::COutlineMaker(ICanvas* pTemp, COutlineCache& cache)
    : m_pTemp(pTemp), m_Cache(cache), m_lW(pTemp ? pTemp->GetWidth() : 0), m_lH(pTemp ? pTemp->GetHeight() : 0)
{
    m_Cache.m_vPending.clear();
}

void COutlineMaker::AddFrame(CAniGroup* pGroup, int32_t lGroup, int32_t lFrame, int32_t dx, int32_t dy)
{
    if (!m_pTemp || !pGroup)
        return;
    // Size and key are stored with the frame and take part in its comparison, so a pose is found
    // again only while these also match.
    m_Cache.m_vPending.push_back(COutlineCache::SPart{pGroup, pGroup->GetKey(), lGroup, lFrame, dx, dy,
                                                      pGroup->GetFrameWidth(lGroup, lFrame),
                                                      pGroup->GetFrameHeight(lGroup, lFrame)});
}

void COutlineMaker::Draw(ICanvas* pCanvas, const POINT& pt)
{
    if (!pCanvas || !m_pTemp || m_Cache.m_vPending.empty())
        return;
    COutlineCache& cache = m_Cache;
    ++cache.m_dwDraws;
    COutlineCache::SPose* pPose = nullptr;
    // Lists are compared in order: the same frames added in another sequence count as another
    // pose.
    for (COutlineCache::SPose& pose : cache.m_vPoses)
        if (pose.vParts == cache.m_vPending) {
            pPose = &pose;
            break;
        }
    if (!pPose) {
        if (cache.m_vPoses.size() < COutlineCache::MAX_POSES) {
            pPose = &cache.m_vPoses.emplace_back();
        } else {
            pPose = &*std::min_element(cache.m_vPoses.begin(), cache.m_vPoses.end(),
                                       [](const auto& a, const auto& b) { return a.dwUsed < b.dwUsed; });
        }
        pPose->vParts = cache.m_vPending;
        // A reused pose still holds the runs of its former figure, and Make only appends.
        pPose->vSpans.clear();
        Make(pPose->vSpans);
    }
    pPose->dwUsed = cache.m_dwDraws;
    if (!pPose->vSpans.empty())
        pCanvas->DrawSpans(pPose->vSpans.data(), static_cast<int>(pPose->vSpans.size()), pt.x, pt.y, OUTLINE_COLOR);
}

void COutlineMaker::Make(std::vector<SCanvasSpan>& vSpans)
{
    const int32_t lW = m_lW, lH = m_lH;
    // The box starts inside out so that the first part sets its edges: on a canvas 200 wide, a
    // part with dx -20 and w 40 turns left 200, right 0 into 80 and 120.
    RECT rcBox{lW, lH, 0, 0};
    for (const COutlineCache::SPart& part : m_Cache.m_vPending) {
        const int32_t x = lW / 2 + part.dx;
        const int32_t y = lH / 2 + part.dy;
        rcBox.left = std::min<int32_t>(rcBox.left, x);
        rcBox.top = std::min<int32_t>(rcBox.top, y);
        rcBox.right = std::max<int32_t>(rcBox.right, x + part.w);
        rcBox.bottom = std::max<int32_t>(rcBox.bottom, y + part.h);
    }
    if (rcBox.top >= rcBox.bottom || rcBox.left >= rcBox.right)
        return;
    // The scan in Make runs from one pixel before the box to its right and bottom edges inclusive,
    // so this margin keeps it on the canvas.
    rcBox.left = std::max<int32_t>(rcBox.left, 1);
    rcBox.top = std::max<int32_t>(rcBox.top, 1);
    rcBox.right = std::min<int32_t>(rcBox.right, lW - 1);
    rcBox.bottom = std::min<int32_t>(rcBox.bottom, lH - 1);
    if (rcBox.left > rcBox.right || rcBox.top > rcBox.bottom)
        return;
    IBitmap* pTarget = m_pTemp->GetTarget();
    const SBitmapInfo* pInfo = pTarget ? pTarget->GetInfo() : nullptr;
    if (!pInfo || !pInfo->pBits || pInfo->nBits != 16 || pInfo->nWidth < lW || pInfo->nHeight < lH)
        return;
    const auto* pPixels = static_cast<const uint16_t*>(pInfo->pBits);
    // The pitch is in bytes and the pixels are 16-bit, so half of it steps one row.
    const ptrdiff_t nPitch = pInfo->nPitch / 2;
    // Only what the border test reads is cleared: the box and two pixels round it.
    const RECT rcRead{std::max<LONG>(rcBox.left - 2, 0), std::max<LONG>(rcBox.top - 2, 0),
                      std::min<LONG>(rcBox.right + 2, lW), std::min<LONG>(rcBox.bottom + 2, lH)};
    // For a box from 80 to 120 the scan visits columns 79 to 120 and their neighbours 78 to 121,
    // which is what is filled. Pixels outside may still hold an earlier figure.
    m_pTemp->Fill(OUTLINE_FILL, &rcRead);
    for (const COutlineCache::SPart& part : m_Cache.m_vPending)
        part.pGroup->Draw(m_pTemp, lW / 2 + part.dx, lH / 2 + part.dy, part.lGroup, part.lFrame, 0, 0, nullptr,
                          nullptr);
    // The fill is what the figure is not: a pixel of any other colour is the figure's.
    auto isFigure = [pPixels, nPitch, lW, lH](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < lW && y < lH && pPixels[y * nPitch + x] != OUTLINE_FILL;
    };
    for (int32_t y = rcBox.top - 1; y <= rcBox.bottom; ++y) {
        bool bRun = false;
        for (int32_t x = rcBox.left - 1; x <= rcBox.right; ++x) {
            // A border pixel belongs to the figure itself and lacks at least one of its four
            // direct neighbours; diagonals do not count. Beyond the canvas counts as empty, so a
            // figure cut off there gets a border along the cut.
            const bool bBorder = isFigure(x, y) &&
                                 !(isFigure(x - 1, y) && isFigure(x + 1, y) && isFigure(x, y - 1) && isFigure(x, y + 1));
            if (bBorder && bRun) {
                ++vSpans.back().w;
            } else if (bBorder) {
                vSpans.push_back(SCanvasSpan{x - lW / 2, y - lH / 2, 1});
            }
            bRun = bBorder;
        }
    }
}
